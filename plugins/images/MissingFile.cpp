#include "plugins/images/MissingFile.h"

bool AskForMissingFile(const std::string&, const char*, const char*, std::string&)
{
    return false;
}

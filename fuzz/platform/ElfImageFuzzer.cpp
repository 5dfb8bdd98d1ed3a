// The module loader checks an image's headers before the dynamic loader trusts them; the check
// must hold for any bytes.
#include "platform/ElfImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string why;
    platform::CheckElfImage(data, size, &why);
    return 0;
}

/*
 * Creates a uniquely named folder and removes its tree on destruction.
 */
#include "tests/modules/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace test_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdusk-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Passing an error_code keeps a failed removal from throwing in the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace test_support

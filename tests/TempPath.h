#pragma once
// A temporary path of this test process alone: ctest runs tests in parallel processes, and other
// checkouts and builds run the same tests at the same time in the same temporary folder.

#include <filesystem>
#include <random>
#include <string>

namespace test_support {

inline std::string UniqueTempPath(const std::string& stem)
{
    static std::random_device random;
    const std::string tag = std::to_string(random()) + "-" + std::to_string(random());
    return (std::filesystem::temp_directory_path() / (stem + "-" + tag)).string();
}

} // namespace test_support

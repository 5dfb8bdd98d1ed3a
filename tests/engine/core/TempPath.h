#pragma once
// A temporary file name of this test process alone: ctest runs tests in parallel processes, and
// other checkouts may run the same tests at the same time.

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace Vesk::Fixture {

inline std::filesystem::path UniqueTempPath(std::string_view stem)
{
    static std::random_device random;
    const std::string tag = std::to_string(random()) + "-" + std::to_string(random());
    return std::filesystem::temp_directory_path() / (std::string(stem) + "-" + tag);
}

}  // namespace Vesk::Fixture

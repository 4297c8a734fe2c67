// What the platform file layers share beyond the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvex::detail {

// True when the test hook wants this write to fail.
bool WriteShouldFail(const std::string& path, int64_t offset, size_t len);

// True when both paths name the same existing file (however spelt).
bool IsSameFile(const std::string& source, const std::string& target);

}  // namespace morvex::detail

// What the platform file layers share beyond the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvex::detail {

// True when the test hook wants this write to fail.
bool WriteShouldFail(const std::string& path, int64_t offset, size_t len);

}  // namespace morvex::detail

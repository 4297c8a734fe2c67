// What the platform file layers share beyond the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/OsFile.h"

namespace morvex::detail {

// True when the test hooks want this write (this flush) to fail.
bool WriteShouldFail(const std::filesystem::path& path, int64_t offset, size_t len);
bool FlushShouldFail(const std::filesystem::path& path);

// The process-wide list of files held for working.
void AddHeld(const FileIdentity& identity);
void RemoveHeld(const FileIdentity& identity);

#ifndef _WIN32
// True when a failed flock's error means another holder has the file; any
// other error (a file system without locks: ENOLCK, EOPNOTSUPP, EINVAL)
// lets the file open without a lock.
bool LockErrorRefusesFile(int error);
#endif

// True when both paths name the same existing file (however spelt).
bool IsSameFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace morvex::detail

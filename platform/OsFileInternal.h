// What the platform file layers share beyond the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvex::detail {

// True when the test hook wants this write to fail.
bool WriteShouldFail(const std::string& path, int64_t offset, size_t len);

#ifndef _WIN32
// True when a failed flock's error means another holder has the file; any
// other error (a file system without locks: ENOLCK, EOPNOTSUPP, EINVAL)
// lets the file open without a lock.
bool LockErrorRefusesFile(int error);
#endif

// Makes a new empty file under exactly that name, never opening one that is there.
enum class NewFile { Created, Exists, Failed };
NewFile CreateNewFile(const std::string& path);

// True when both paths name the same existing file (however spelt).
bool IsSameFile(const std::string& source, const std::string& target);

}  // namespace morvex::detail

// The journal folder's files, shared by the journal's parts: their names,
// reading them, and the names of journals set aside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "facedata/SaveJournal.h"

namespace morvex::journal {

inline constexpr const char* kJournalFolder = "journals";
inline constexpr const char* kJournalSuffix = ".journal";
inline constexpr const char* kPartSuffix = ".part";
inline constexpr const char* kSetAsideMark = "-set-aside-";
// The local time a journal was set aside, in its name after kSetAsideMark.
inline constexpr const char* kSetAsideTimeFormat = "%Y%m%d-%H%M%S";
// The header is at most this long: magic, the directory, the files, the check.
inline constexpr size_t kMaxDirBytes = 1 << 16;
inline constexpr size_t kMaxHeaderBytes = 8 + 4 + kMaxDirBytes + kFaceFileCount * 24 + 8;

// The journal folder; empty when the system names no user data folder.
std::filesystem::path JournalFolder();

// The whole file, or its first `limit` bytes; nothing when it cannot be read
// or is larger than any journal a save writes.
std::optional<std::vector<uint8_t>> ReadJournalFile(const std::filesystem::path& path, size_t limit = SIZE_MAX);

// The header of a journal alone (its records unread), or nothing.
std::optional<SaveJournal> DecodeSaveJournalHeader(const uint8_t* data, size_t size);

// The last part of a path, as text.
std::string FileNameOf(const std::filesystem::path& path);
bool EndsWith(const std::string& text, const std::string& end);

// "<journal without .journal>-set-aside-YYYYMMDD-HHMMSS[-n].journal", a
// name not yet taken, for a journal set aside at `when`.
std::filesystem::path SetAsideName(const std::filesystem::path& path, std::time_t when);
// When a journal of that file name was set aside; nothing for a name that
// is not a set-aside journal's.
std::optional<std::time_t> SetAsideTime(const std::string& name);

}  // namespace morvex::journal

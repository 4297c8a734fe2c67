// The question before an export replaces files that are already there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"

class QWidget;

namespace morvex::app {

// The slots from first to last whose export file exists in folder.
// extension: the export's kind of file (".bmp" or ".png").
std::vector<int> ExistingExportFiles(const std::filesystem::path& folder, FaceSize size, int first, int last,
                                     const std::string& extension);
// Of the slots named, those whose export file exists in folder.
std::vector<int> ExistingExportFiles(const std::filesystem::path& folder, FaceSize size, const std::vector<int>& faces,
                                     const std::string& extension);

// Asks once when any of the files exists: true (write all) when none exists
// or the user answers Yes; false (write none) on No.
bool ConfirmExportOverwrite(QWidget* owner, const std::filesystem::path& folder, FaceSize size, int first, int last,
                            const std::string& extension);
bool ConfirmExportOverwrite(QWidget* owner, const std::filesystem::path& folder, FaceSize size, const std::vector<int>& faces,
                            const std::string& extension);

}  // namespace morvex::app

/*
 * Finds which export files are already in a folder and asks once before they are replaced. The
 * overloads taking first and last expand them with SlotRange and hand over to those taking a slot
 * list, so both forms share one check and one question.
 */
#include "app/ExportOverwrite.h"

#include "app/StatusReport.h"
#include "facedata/Batch.h"
#include "platform/OsFile.h"
#include "toolkit/Prompts.h"

namespace morvex::app {

std::vector<int> ExistingExportFiles(const std::filesystem::path& folder, FaceSize size, int first, int last,
                                     const std::string& extension) {
    return ExistingExportFiles(folder, size, SlotRange(first, last), extension);
}

std::vector<int> ExistingExportFiles(const std::filesystem::path& folder, FaceSize size, const std::vector<int>& faces,
                                     const std::string& extension) {
    std::vector<int> existing;
    for (int slot : faces)
        if (EntryExists(folder / BatchFileName(slot, size, extension))) existing.push_back(slot);  // a link too
    return existing;
}

bool ConfirmExportOverwrite(QWidget* owner, const std::filesystem::path& folder, FaceSize size, int first, int last,
                            const std::string& extension) {
    return ConfirmExportOverwrite(owner, folder, size, SlotRange(first, last), extension);
}

bool ConfirmExportOverwrite(QWidget* owner, const std::filesystem::path& folder, FaceSize size, const std::vector<int>& faces,
                            const std::string& extension) {
    const std::vector<int> existing = ExistingExportFiles(folder, size, faces, extension);
    // An empty slot list also ends here, with true and no message box.
    if (existing.empty()) return true;
    // With 10 faces of which 3 have files, the question gets 3 and 10. Any result but Yes counts
    // as a refusal of the whole export, including the files that do not exist yet.
    return tk::ShowMessage(owner, OverwriteQuestion(int(existing.size()), int(faces.size()), folder),
                           tk::MessageIcon::Question, tk::MessageButtons::YesNo) == tk::MessageResult::Yes;
}

}  // namespace morvex::app

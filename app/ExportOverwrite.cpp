/*
 * Looks for files an export would replace and asks one question for all of them.
 */
#include "app/ExportOverwrite.h"

#include "app/StatusReport.h"
#include "facedata/Batch.h"
#include "platform/OsFile.h"
#include "toolkit/Prompts.h"

namespace morvex {

std::vector<int> ExistingExportFiles(const std::string& folder, FaceSize size, int first, int last) {
    std::vector<int> existing;
    // Both ends count, so slots 10 to 12 are three files; with first above last nothing is found
    // and no question is asked.
    for (int slot = first; slot <= last; ++slot)
        if (EntryExists(folder + BatchFileName(slot, size))) existing.push_back(slot);  // a link too
    return existing;
}

bool ConfirmExportOverwrite(QWidget* owner, const std::string& folder, FaceSize size, int first, int last) {
    const std::vector<int> existing = ExistingExportFiles(folder, size, first, last);
    if (existing.empty()) return true;
    // Any answer but Yes refuses the whole export.
    return tk::ShowMessage(owner, OverwriteQuestion(int(existing.size()), last - first + 1, folder),
                           tk::MessageIcon::Question, tk::MessageButtons::YesNo) == tk::MessageResult::Yes;
}

}  // namespace morvex

// The line that follows the file check's message: the folder looked in, and
// the file that failed with its reason. Header only, for the editor and
// morvex-tool, which both link the face data.
#pragma once

#include <string>
#include <string_view>

#include "facedata/FaceStore.h"
#include "res/CheckTexts.h"

namespace morvex::text {

// The line's text for the check's failure, with %1 for the folder, %2 for
// the file and %3 for the game file it is the same file as.
inline const char* CheckDetailFormat(const CheckFailure& failure) {
    switch (failure.problem) {
    case CheckProblem::SameFile: return kCheckSameFile;
    case CheckProblem::Missing: return kCheckMissing;
    case CheckProblem::InUse: return kCheckInUse;
    case CheckProblem::Unreadable: return kCheckUnreadable;
    case CheckProblem::WrongSize: return kCheckWrongSize;
    case CheckProblem::HeaderMismatch: return kCheckHeaderMismatch;
    case CheckProblem::FolderDenied: return kCheckFolderDenied;
    case CheckProblem::LinkLoop: return kCheckLinkLoop;
    case CheckProblem::NameTooLong: return kCheckNameTooLong;
    case CheckProblem::None: break;
    }
    return kCheckFolder;
}

// The format with %1, %2 and %3 filled in one pass, so that a folder
// holding "%2" stays as it is.
inline std::string FillPlaceholders(std::string_view format, std::string_view first, std::string_view second,
                                    std::string_view third = {}) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '3') {
            out += format[i + 1] == '1' ? first : format[i + 1] == '2' ? second : third;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// "查找目录：<folder>，G_FaceL.S9 文件不存在"; only the folder when the
// check named no file. folder is the folder as text (platform/Paths.h);
// format is CheckDetailFormat's text for the problem, translated or not.
inline std::string CheckDetailLine(const std::string& folder, const CheckFailure& failure, std::string_view format) {
    const std::string_view file =
        failure.problem == CheckProblem::None ? std::string_view() : FaceFileName(failure.file);
    return FillPlaceholders(format, folder, file, FaceFileName(failure.sameAs));
}
inline std::string CheckDetailLine(const std::string& folder, const CheckFailure& failure) {
    return CheckDetailLine(folder, failure, CheckDetailFormat(failure));
}

}  // namespace morvex::text

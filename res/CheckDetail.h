// The line that follows the file check's message: the folder looked in, and
// the file that failed with its reason. Header only, for the editor and
// morvex-tool, which both link the face data.
#pragma once

#include <string>

#include "facedata/FaceStore.h"
#include "res/CheckTexts.h"

namespace morvex::text {

inline const char* CheckProblemText(CheckProblem problem) {
    switch (problem) {
    case CheckProblem::Missing: return kCheckMissing;
    case CheckProblem::InUse: return kCheckInUse;
    case CheckProblem::Unreadable: return kCheckUnreadable;
    case CheckProblem::WrongSize: return kCheckWrongSize;
    case CheckProblem::FolderDenied: return kCheckFolderDenied;
    case CheckProblem::LinkLoop: return kCheckLinkLoop;
    case CheckProblem::NameTooLong: return kCheckNameTooLong;
    case CheckProblem::None: break;
    }
    return "";
}

// "查找目录: <folder>, G_FaceL.S9 文件不存在"; only the folder when the
// check named no file. folder is a path string as the file layer takes it.
inline std::string CheckDetailLine(const std::string& folder, const CheckFailure& failure) {
    std::string line = std::string(kCheckFolder) + folder;
    if (failure.problem != CheckProblem::None)
        line += std::string(kCheckReasonSeparator) + std::string(FaceFileName(failure.file)) + " " +
                CheckProblemText(failure.problem);
    return line;
}

}  // namespace morvex::text

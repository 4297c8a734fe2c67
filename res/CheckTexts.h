// The file check's messages, shared by the editor, which shows them in the
// language in use (context "FileCheck"), and morvex-tool, which prints them
// as they stand.
#pragma once

#include <QtGlobal>  // QT_TRANSLATE_NOOP only: marks the texts for Qt Linguist

namespace morvex::text {

inline constexpr const char* kCheckContext = "FileCheck";

inline constexpr const char* kCannotOpenFiles = QT_TRANSLATE_NOOP(
    "FileCheck", "无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。");
inline constexpr const char* kFormatMismatch = QT_TRANSLATE_NOOP("FileCheck", "部分文件格式与预期不符！");

// The line under either message: the folder looked in (%1) and, when the
// check names one, the file (%2) with what is wrong with it: missing, in
// use, unreadable, wrong size, a header that does not give the file's size,
// a game directory that cannot be entered,
// links in a circle, a path too long.
inline constexpr const char* kCheckFolder = QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1");
inline constexpr const char* kCheckMissing = QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 文件不存在");
inline constexpr const char* kCheckInUse = QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 文件正被其它程序使用");
inline constexpr const char* kCheckUnreadable = QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 文件无法读取");
inline constexpr const char* kCheckWrongSize = QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 文件大小与预期不符");
inline constexpr const char* kCheckHeaderMismatch =
    QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 文件头与文件大小不符");
inline constexpr const char* kCheckFolderDenied =
    QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 无法访问：没有进入游戏目录的权限");
inline constexpr const char* kCheckLinkLoop =
    QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 无法访问：路径中的符号链接形成循环");
inline constexpr const char* kCheckNameTooLong =
    QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 无法访问：路径超出系统允许的长度");
// %2 is the same file as the game file %3: a link between game files.
inline constexpr const char* kCheckSameFile =
    QT_TRANSLATE_NOOP("FileCheck", "查找目录：%1，%2 与 %3 是同一个文件(游戏文件之间的链接)");

}  // namespace morvex::text

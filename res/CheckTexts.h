// The file check's two messages, shared by the editor and morvex-tool (no Qt here).
#pragma once

namespace morvex::text {

inline constexpr const char* kCannotOpenFiles =
    "无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。";
inline constexpr const char* kFormatMismatch = "部分文件格式与预期不符！";

// The line under either message: the folder looked in, then the file and why.
//   "查找目录: <folder>" + ", " + "<file>" + " " + reason
inline constexpr const char* kCheckFolder = "查找目录: ";
inline constexpr const char* kCheckReasonSeparator = ", ";
// By the file check's problem: missing, in use, unreadable, wrong size, a
// game directory that cannot be entered, links in a circle, a path too long.
inline constexpr const char* kCheckMissing = "文件不存在";
inline constexpr const char* kCheckInUse = "文件正被其它程序使用";
inline constexpr const char* kCheckUnreadable = "文件无法读取";
inline constexpr const char* kCheckWrongSize = "文件大小与预期不符";
inline constexpr const char* kCheckFolderDenied = "无法访问: 没有进入游戏目录的权限";
inline constexpr const char* kCheckLinkLoop = "无法访问: 路径中的符号链接形成循环";
inline constexpr const char* kCheckNameTooLong = "无法访问: 路径超出系统允许的长度";

}  // namespace morvex::text

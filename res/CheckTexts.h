// The file check's two messages, shared by the editor and morvex-tool (no Qt here).
#pragma once

namespace morvex::text {

inline constexpr const char* kCannotOpenFiles =
    "无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。";
inline constexpr const char* kFormatMismatch = "部分文件格式与预期不符！";

}  // namespace morvex::text

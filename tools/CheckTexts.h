// The file check's two messages, as the editor shows them.
#pragma once

namespace morvex::tool {

inline constexpr const char* kCannotOpenFilesText =
    "无法打开图像文件！请确认游戏目录设置正确。\n最好再关闭其它已打开头像文件的程序。";
inline constexpr const char* kFormatMismatchText = "部分文件格式与预期不符！";

}  // namespace morvex::tool

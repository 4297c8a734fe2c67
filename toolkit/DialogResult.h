// The results of modal dialogs and choosers.
#pragma once

namespace morvex {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace morvex

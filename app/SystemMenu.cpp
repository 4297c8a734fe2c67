#include "app/SystemMenu.h"

#include <QByteArray>
#include <QWidget>

#ifdef _WIN32
// Kept apart from the rest of the window code: windows.h defines the dialog
// results, LoadString, min and max as macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace morvex::app {

#ifdef _WIN32
namespace {
// The system reserves the low four bits of system-command identifiers.
constexpr WPARAM kSystemCommandMask = 0xFFF0;
}  // namespace

bool AppendSystemMenuItem(QWidget* window, const QString& text, int id) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
    if (!menu || text.isEmpty()) return false;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, UINT_PTR(id), reinterpret_cast<LPCWSTR>(text.utf16()));
    return true;
}

void SetSystemMenuItemText(QWidget* window, const QString& text, int id) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
    if (!menu || text.isEmpty()) return;
    ModifyMenuW(menu, UINT(id), MF_BYCOMMAND | MF_STRING, UINT_PTR(id), reinterpret_cast<LPCWSTR>(text.utf16()));
}

int SystemMenuCommand(const QByteArray& eventType, void* message) {
    if (eventType != "windows_generic_MSG" || !message) return 0;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND) return 0;
    return int(msg->wParam & kSystemCommandMask);
}
#else
bool AppendSystemMenuItem(QWidget*, const QString&, int) { return false; }
void SetSystemMenuItemText(QWidget*, const QString&, int) {}
int SystemMenuCommand(const QByteArray&, void*) { return 0; }
#endif

}  // namespace morvex::app

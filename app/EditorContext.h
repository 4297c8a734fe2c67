// What every command handler works with: the face document, the settings,
// the questions and messages (owned by the main window), the status line,
// and the parts of the window that the view commands arrange.
#pragma once

#include <QString>
#include <array>

#include "app/Settings.h"
#include "document/FaceDocument.h"
#include "toolkit/Prompts.h"

class QWidget;

namespace morvex::tk {
class StatusLine;
}

namespace morvex::ui {
class FaceListModel;
class FaceListView;
class FaceView;
}  // namespace morvex::ui

namespace morvex::app {

class GameFileWatch;
class OutsideEdits;
class ViewZoomControl;

struct EditorContext {
    FaceDocument& document;
    AppSettings& settings;
    // The main window: it owns every question and message.
    QWidget& window;
    tk::StatusLine& statusLine;
    ui::FaceListView& list;
    std::array<ui::FaceView*, kFaceSizeCount> views;
    // Made once the window is laid out.
    ViewZoomControl* zoom = nullptr;
    // The faces being edited outside Morvex (owned by the main window).
    OutsideEdits* outside = nullptr;
    // Made with the window; re-armed after every opening and save.
    GameFileWatch* watch = nullptr;

    ui::FaceListModel& Faces() const;
    // The size the list shows, which the batch commands and number dialogs use.
    FaceSize DisplayMode() const;
    // The faces in the list.
    int FaceCount() const;
    ui::FaceView* View(FaceSize size) const { return views[size_t(SizeIndex(size))]; }

    // What the last command did.
    void ShowStatus(const QString& text) const;
    // A message box owned by the window.
    tk::MessageResult Ask(const QString& text, tk::MessageIcon icon, tk::MessageButtons buttons) const;
    void Tell(const QString& text, tk::MessageIcon icon) const;

    // How many texts ShowStatus gave the status line: whether a step said anything.
    mutable int statusTexts = 0;
};

}  // namespace morvex::app

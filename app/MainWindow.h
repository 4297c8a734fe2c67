// The main window: the face list on the left and the three face views at the
// top right in its central widget, with the menu bar above and the status
// line below, around the one face document; it wires them to the editor's
// commands (app/Command.h). What the commands do lives in the handler files
// by menu; the window only builds, lays out and connects.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/Command.h"
#include "app/Settings.h"
#include "document/FaceDocument.h"

class QAction;
namespace morvex::tk {
class StatusLine;
}
namespace morvex::ui {
class FaceListView;
class FaceView;
class LargeFaceView;
class SmallFaceView;
class TinyFaceView;
}  // namespace morvex::ui

namespace morvex::app {

class CommandSet;
class OutsideEdits;
class ViewZoomControl;
struct EditorContext;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the store could not be set up: the window is not to be shown.
    bool IsReady() const { return m_ready; }

    // Runs the command as its menu item would.
    void RunCommand(CommandId id);
    // The action of a command (its menu item and keys).
    QAction* CommandAction(CommandId id) const;
    // How many times the commands' states were brought up to date.
    int CommandStateUpdates() const;

    FaceDocument& Document() { return m_document; }
    const FaceDocument& Document() const { return m_document; }
    FaceSize DisplayMode() const;
    int ItemCount() const;  // the face list's item count
    ui::FaceListView* FaceList() const { return m_faceList; }
    ui::FaceView* ViewFor(FaceSize size) const;
    ViewZoomControl* ZoomControl() const { return m_zoomControl; }
    OutsideEdits* Outside() const { return m_outside.get(); }
    // The status line: what the last command did.
    QString StatusText() const;

signals:
    // After each step of the user's (a command, a drop, another face, the
    // window moved): the settings may hold new values, to be written now.
    void settingsChanged();

protected:
    // The close box, Alt+F4 and "退出(&X)": asks about unsaved changes first.
    void closeEvent(QCloseEvent* event) override;
    // The about item of the system menu, where there is one.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // A new language: the menus and the about item take its texts.
    void changeEvent(QEvent* event) override;
    // A face pack dropped anywhere on the window opens the import dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window's place goes into the settings once it rests.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateMenus();
    QWidget* CreateCentralWidget();
    tk::StatusLine* CreateStatusLine();
    void WireViews();
    void DocumentChanged(const FaceChanges& changes);
    // The commands' states, and the title with its mark of pending work.
    void UpdateCommandStates();
    // Runs one step of the user's: a step that changed things (the faces,
    // the edits, the history; not a face only shown) and said nothing clears
    // what an earlier one said in the status line; once it is done the view
    // goes into the settings (settingsChanged).
    void RunStep(const std::function<void()>& step);
    // A drop returns to the drag's source before what it asks for runs: a
    // dialog or a message from inside the drop would hold the source (and
    // under Wine the whole window) until it closed.
    void RunAfterDrop(std::function<void()> step);
    void KeepSettings();
    void KeepWindowPlace();
    // Asks about unsaved work, then keeps the view's settings and closes the
    // document; false when the answer (or a save that failed) keeps the window open.
    bool FinishSession();

    AppSettings& m_settings;
    FaceDocument m_document;
    ui::FaceListView* m_faceList = nullptr;
    ui::LargeFaceView* m_largeView = nullptr;
    ui::SmallFaceView* m_smallView = nullptr;
    ui::TinyFaceView* m_tinyView = nullptr;
    tk::StatusLine* m_statusLine = nullptr;
    ViewZoomControl* m_zoomControl = nullptr;
    std::unique_ptr<EditorContext> m_context;
    std::unique_ptr<CommandSet> m_commands;
    std::unique_ptr<OutsideEdits> m_outside;
    bool m_ready = false;
    bool m_closing = false;
    bool m_aboutInSystemMenu = false;
    // The step under way: how deeply steps are nested, whether the document
    // changed and how many status texts there were when it began.
    int m_stepDepth = 0;
    bool m_changedInStep = false;
    int m_statusTextsAtStep = 0;
    QTimer m_placeTimer;
};

}  // namespace morvex::app

// The main window: the face list on the left and the three face views at the
// top right in its central widget, with the menu bar above and the status
// line below, around the one face document; it wires them to the editor's
// commands (app/Command.h). What the commands do lives in the handler files
// by menu; the window only builds, lays out and connects.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "app/Command.h"
#include "app/Settings.h"
#include "document/FaceDocument.h"

class QAction;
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

private:
    void CreateMenus();
    QWidget* CreateCentralWidget();
    void WireViews();
    void DocumentChanged(const FaceChanges& changes);
    // The commands' states and the title's mark of pending work.
    void UpdateCommandStates();
    // Asks about unsaved work, then keeps the view's settings and closes the
    // document; false when the answer (or a save that failed) keeps the window open.
    bool FinishSession();

    AppSettings& m_settings;
    FaceDocument m_document;
    ui::FaceListView* m_faceList = nullptr;
    ui::LargeFaceView* m_largeView = nullptr;
    ui::SmallFaceView* m_smallView = nullptr;
    ui::TinyFaceView* m_tinyView = nullptr;
    ViewZoomControl* m_zoomControl = nullptr;
    std::unique_ptr<EditorContext> m_context;
    std::unique_ptr<CommandSet> m_commands;
    std::unique_ptr<OutsideEdits> m_outside;
    bool m_ready = false;
    bool m_closing = false;
    bool m_aboutInSystemMenu = false;
};

}  // namespace morvex::app

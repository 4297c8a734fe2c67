// The main window: face list, the three face views, the menu bar, the one
// face document (the store and its history), and the command table every
// menu, context menu, shortcut and view double-click goes through.
#pragma once

#include <QKeySequence>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/FaceDocument.h"
#include "facedata/FaceStore.h"
#include "app/Settings.h"
#include "toolkit/ResizeDialog.h"
#include "toolkit/CommandTarget.h"

class CFaceListCtrl;
class CImageList;
class QAction;
class QMenuBar;
class QStatusBar;
class CFaceWnd;
class CLargeFaceWnd;
class CSmallFaceWnd;
class CTinyFaceWnd;
namespace morvex {
class ViewZoomControl;
}

class CFaceEditDlg : public morvex::tk::ResizeDialog, public morvex::tk::CommandTarget {
    Q_OBJECT
public:
    explicit CFaceEditDlg(morvex::AppSettings& settings, QWidget* parent = nullptr);
    ~CFaceEditDlg() override;

    // Runs the handler of a command identifier; false when none is listed.
    bool OnCommand(int id) override;
    void UpdateCommandState(int id, QAction& action) override;

    morvex::FaceStore& Store() { return m_document.Store(); }
    morvex::FaceDocument& Document() { return m_document; }
    // The action of a command (its menu item and shortcut), or null.
    QAction* CommandAction(int id) const;
    morvex::FaceSize DisplayMode() const { return m_displayMode; }
    int ItemCount() const;  // the face list's item count
    CFaceListCtrl* FaceList() const { return m_pFaceList; }
    CFaceWnd* ViewFor(morvex::FaceSize size) const;

    // The face list's thumbnails, rebuilt for the display mode / emptied so they are read again.
    void RebuildImageList();
    void ResetThumbnails();
    void LoadThumbnails(int first, int last);
    // Asks about unsaved changes, closes, checks and reopens the game files.
    // False when the user cancelled or a save the user asked for failed.
    bool RunReopenSequence();
    // Saves and shows what could not be written; true when all was written.
    bool SaveAndReport();
    // The status line: what the last command did.
    void ShowStatus(const QString& text);
    QString StatusText() const;

    // The thumbnail range (first, last); empty is (0, -1).
    std::pair<int, int> ThumbnailRange() const { return {m_thumbFirst, m_thumbLast}; }
    const CImageList* ThumbnailImages() const { return m_imageList.get(); }
    // How many thumbnails have been made since the window was built.
    int ThumbnailsMade() const { return m_thumbnailsMade; }
    QMenuBar* MainMenuBar() const;
    morvex::ViewZoomControl* ZoomControl() const { return m_pZoom; }
    // False when the store could not be set up; exec() then returns at once.
    bool IsReady() const { return m_ready; }
    int exec() override;

protected:
    // One row per command: what it does, its shortcuts, when it applies and,
    // for the display modes, when it carries a check mark.
    struct Command {
        int id;
        void (*run)(CFaceEditDlg& dlg);
        std::vector<QKeySequence> keys;
        bool (*enabled)(const CFaceEditDlg& dlg) = nullptr;  // null: always
        bool (*checked)(const CFaceEditDlg& dlg) = nullptr;  // null: no check mark
    };
    static const std::vector<Command>& CommandTable();
    static const Command* FindCommand(int id);
    bool IsEnabled(const Command& command) const;
    bool HasFace() const { return m_document.HasCurrentFace(); }
    bool HasFaces() const { return ItemCount() > 0; }

    // File menu
    void OnSetGameDir();
    void OnBackupFiles();
    void OnRestoreFiles();
    void OnReloadFiles();
    void OnSaveFiles();
    void OnImportBatch();
    void OnExportCurrent();
    void OnExportAll();
    void OnExportRange();
    void OnExit();
    // Edit menu and the views' context menus
    void OnUndo();
    void OnRedo();
    void OnOpen(morvex::FaceSize size);
    void OnReplace();
    enum class Axis { LeftToRight, TopToBottom };
    void OnFlip(morvex::FaceSize size, Axis axis);
    void OnMakeTiny();
    void OnOpenAllSizes();
    // View menu
    void OnPrevFace();
    void OnNextFace();
    void OnFirstFace();
    void OnLastFace();
    void OnGotoFace();
    void OnShowMode(morvex::FaceSize mode);
    void OnFacePointMoved();
    // 1 to 3, or fit to the window.
    void OnZoom(int mode);
    void OnShowMask();
    int ZoomMode() const;
    bool IsMaskShown() const;
    void OnAbout();

    // Shared by the open commands and the batch commands.
    void OpenBitmap(morvex::FaceSize size);
    // Opens a picture file into the current face's buffer of the size (the
    // open commands and a picture dropped on a view).
    void OpenPictureInto(morvex::FaceSize size, const QString& path);
    void ExportRange(int first, int last);

    morvex::AppSettings& m_settings;
    morvex::FaceDocument m_document;
    morvex::FaceStore& m_store;  // the document's
    morvex::FaceSize m_displayMode = morvex::FaceSize::Small;
    CFaceListCtrl* m_pFaceList = nullptr;
    CLargeFaceWnd* m_pLargeView = nullptr;
    CSmallFaceWnd* m_pSmallView = nullptr;
    CTinyFaceWnd* m_pTinyView = nullptr;

    // Esc and Enter leave the window open; closing asks about unsaved changes.
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent* event) override;
    // The about item of the system menu, where there is one.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void CreateCommands();
    void CreateMenus();
    void UpdateCommandStates();
    void LayOutChildren();
    void OnListSelectionChanged();
    void OnDocumentChanged(const morvex::FaceChange& change);
    void RemakeThumbnail(int slot);
    void InvalidateViews();
    void SelectNavigationTarget(int target);
    // Before another face becomes current: asks what to do with edits not yet
    // replaced. Yes replaces them, No drops them (both steps); false is Cancel.
    bool ConfirmLeaveFace();
    // Asks whether to save pending work first; Yes replaces edits and saves.
    // False when the user cancelled or the save failed.
    bool ConfirmSavePending();
    // An undo or redo that would show another face first settles the current face's edits.
    bool ConfirmStep(int slot);
    void EmptyFaceList();
    // Asks about unsaved changes before the window closes; false keeps it open.
    bool ConfirmClose();
    void CloseWindow();

    bool m_ready = false;
    bool m_closing = false;
    std::unique_ptr<CImageList> m_imageList;
    int m_thumbFirst = 0;
    int m_thumbLast = -1;
    int m_thumbnailsMade = 0;
    morvex::ViewZoomControl* m_pZoom = nullptr;
    std::map<int, QAction*> m_actions;
};

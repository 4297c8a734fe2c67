// The main window: face list, the three face views, the menu bar, the one
// FaceStore, and the command table every menu, context menu, accelerator
// and view double-click goes through.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "facedata/FaceStore.h"
#include "app/Settings.h"
#include "toolkit/ResizeDialog.h"
#include "toolkit/CommandTarget.h"

class CFaceListCtrl;
class CImageList;
class QMenuBar;
class QShortcut;
class CFaceWnd;
class CLargeFaceWnd;
class CSmallFaceWnd;
class CTinyFaceWnd;

class CFaceEditDlg : public morvex::tk::ResizeDialog, public morvex::tk::CommandTarget {
    Q_OBJECT
public:
    explicit CFaceEditDlg(morvex::AppSettings& settings, QWidget* parent = nullptr);
    ~CFaceEditDlg() override;

    // Runs the handler of a command identifier; false when none is listed.
    bool OnCommand(int id) override;

    morvex::FaceStore& Store() { return m_store; }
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

    // The thumbnail range (first, last); empty is (0, -1).
    std::pair<int, int> ThumbnailRange() const { return {m_thumbFirst, m_thumbLast}; }
    const CImageList* ThumbnailImages() const { return m_imageList.get(); }
    // How many thumbnails have been made since the window was built.
    int ThumbnailsMade() const { return m_thumbnailsMade; }
    QMenuBar* MainMenuBar() const;
    // False when the store could not be set up; exec() then returns at once.
    bool IsReady() const { return m_ready; }
    int exec() override;

protected:
    using Handler = void (CFaceEditDlg::*)();
    static const std::map<int, Handler>& CommandTable();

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
    void OnOpenLarge();
    void OnOpenSmall();
    void OnOpenTiny();
    void OnReplace();
    void OnFlipLargeH();
    void OnFlipLargeV();
    void OnFlipSmallH();
    void OnFlipSmallV();
    void OnFlipTinyH();
    void OnFlipTinyV();
    void OnMakeTiny();
    void OnOpenAllSizes();
    // View menu
    void OnPrevFace();
    void OnNextFace();
    void OnFirstFace();
    void OnLastFace();
    void OnGotoFace();
    void OnShowLarge();
    void OnShowSmall();
    void OnShowTiny();
    void OnFacePointMoved();
    void OnAbout();

    // Shared by the open commands and the batch commands.
    void OpenBitmap(morvex::FaceSize size);
    // Opens a picture file into the current face's buffer of the size (the
    // open commands and a picture dropped on a view).
    void OpenPictureInto(morvex::FaceSize size, const QString& path);
    void ExportRange(int first, int last);

    morvex::AppSettings& m_settings;
    morvex::FaceStore m_store;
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
    void CreateMenus();
    void LayOutChildren();
    void OnListSelectionChanged();
    void AimLargeViewAtCurrentFace();
    void InvalidateViews();
    void SelectNavigationTarget(int target, bool storeAsCurrent);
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
    QShortcut* m_replaceShortcut = nullptr;
};

#include "app/CFaceEditDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>

#include "app/AppIcon.h"
#include "facedata/Bitmap.h"
#include "app/CAboutDlg.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"
#include "ui/CGotoDlg.h"
#include "toolkit/DialogResult.h"
#include "app/FolderChooser.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Prompts.h"
#include "app/SaveReport.h"
#include "res/Strings.h"
#include "app/SystemMenu.h"
#include "res/resource.h"

using morvex::FaceSize;
using morvex::tk::MessageButtons;
using morvex::tk::MessageIcon;
using morvex::tk::MessageResult;

namespace {
// The main window's template: client size in dialog units and font size.
constexpr int kMainWidthUnits = 378;
constexpr int kMainHeightUnits = 246;
constexpr int kMainPointSize = 9;
// Client layout in pixels.
constexpr int kMargin = 4;
constexpr int kViewGap = 20;       // between the large view and the small one
constexpr int kListToViewGap = 10;  // between the list and the large view
constexpr int kEdge = CFaceWnd::kClientEdge;

// Initial capacity of the thumbnail list per display mode.
constexpr int kThumbnailCapacity[morvex::kFaceSizeCount] = {4, 16, 32};
}  // namespace

const std::map<int, CFaceEditDlg::Handler>& CFaceEditDlg::CommandTable() {
    static const std::map<int, Handler> table = {
        {ID_SET_GAME_DIR, &CFaceEditDlg::OnSetGameDir},
        {ID_BACKUP_FILES, &CFaceEditDlg::OnBackupFiles},
        {ID_RESTORE_FILES, &CFaceEditDlg::OnRestoreFiles},
        {ID_RELOAD_FILES, &CFaceEditDlg::OnReloadFiles},
        {ID_SAVE_FILES, &CFaceEditDlg::OnSaveFiles},
        {ID_IMPORT_BATCH, &CFaceEditDlg::OnImportBatch},
        {ID_EXPORT_CURRENT, &CFaceEditDlg::OnExportCurrent},
        {ID_EXPORT_ALL, &CFaceEditDlg::OnExportAll},
        {ID_EXPORT_RANGE, &CFaceEditDlg::OnExportRange},
        {ID_EXIT, &CFaceEditDlg::OnExit},
        {ID_OPEN_LARGE, &CFaceEditDlg::OnOpenLarge},
        {ID_OPEN_SMALL, &CFaceEditDlg::OnOpenSmall},
        {ID_OPEN_TINY, &CFaceEditDlg::OnOpenTiny},
        {ID_REPLACE, &CFaceEditDlg::OnReplace},
        {ID_FLIP_LARGE_V, &CFaceEditDlg::OnFlipLargeV},
        {ID_FLIP_LARGE_H, &CFaceEditDlg::OnFlipLargeH},
        {ID_FLIP_SMALL_V, &CFaceEditDlg::OnFlipSmallV},
        {ID_FLIP_SMALL_H, &CFaceEditDlg::OnFlipSmallH},
        {ID_FLIP_TINY_V, &CFaceEditDlg::OnFlipTinyV},
        {ID_FLIP_TINY_H, &CFaceEditDlg::OnFlipTinyH},
        {ID_MAKE_TINY, &CFaceEditDlg::OnMakeTiny},
        {ID_OPEN_ALL_SIZES, &CFaceEditDlg::OnOpenAllSizes},
        {ID_PREV_FACE, &CFaceEditDlg::OnPrevFace},
        {ID_NEXT_FACE, &CFaceEditDlg::OnNextFace},
        {ID_FIRST_FACE, &CFaceEditDlg::OnFirstFace},
        {ID_LAST_FACE, &CFaceEditDlg::OnLastFace},
        {ID_GOTO_FACE, &CFaceEditDlg::OnGotoFace},
        {ID_SHOW_LARGE, &CFaceEditDlg::OnShowLarge},
        {ID_SHOW_SMALL, &CFaceEditDlg::OnShowSmall},
        {ID_SHOW_TINY, &CFaceEditDlg::OnShowTiny},
        {ID_FACE_POINT_MOVED, &CFaceEditDlg::OnFacePointMoved},
        {IDM_ABOUTBOX, &CFaceEditDlg::OnAbout},
    };
    return table;
}

CFaceEditDlg::CFaceEditDlg(morvex::AppSettings& settings, QWidget* parent)
    : ResizeDialog(parent), m_settings(settings) {
    setWindowTitle(QString::fromUtf8(morvex::text::kMainCaption));
    setWindowIcon(morvex::AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(morvex::tk::DialogFont(kMainPointSize));

    m_pLargeView = new CLargeFaceWnd(this, Client());
    m_pSmallView = new CSmallFaceWnd(this, Client());
    m_pTinyView = new CTinyFaceWnd(this, Client());
    m_pFaceList = new CFaceListCtrl(this, Client());
    CreateMenus();

    if (!m_store.Initialize()) return;  // exec() ends at once
    m_ready = true;

    for (CFaceWnd* view : {static_cast<CFaceWnd*>(m_pLargeView), static_cast<CFaceWnd*>(m_pSmallView),
                           static_cast<CFaceWnd*>(m_pTinyView)}) {
        view->m_pPalette = m_store.Palette();
        view->m_pImage = m_store.CurrentImage(view->Size());
        view->m_dropHandler = [this](FaceSize size, const QString& path) { OpenPictureInto(size, path); };
    }
    AimLargeViewAtCurrentFace();

    m_pFaceList->SetDispInfoHandler([this](int item, const char*& label, int& image) {
        label = m_store.Label(item);
        image = item - m_thumbFirst;
    });
    m_pFaceList->SetCacheHintHandler([this](int first, int last) { LoadThumbnails(first, last); });
    m_pFaceList->SetSelectionHandler([this] { OnListSelectionChanged(); });

    // Ctrl+R commits the current face wherever the keyboard focus is in the window.
    m_replaceShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    m_replaceShortcut->setContext(Qt::WindowShortcut);
    connect(m_replaceShortcut, &QShortcut::activated, this, [this] { OnCommand(ID_REPLACE); });

    const QSize client = morvex::tk::MapDialogSize(font(), QSize(kMainWidthUnits, kMainHeightUnits));
    resize(client.width(), client.height() + MenuBar()->sizeHint().height());
    layout()->activate();
    LayOutChildren();
    SetAnchor(m_pFaceList, {0, 0, 1, 1});
    SetAnchor(m_pLargeView, {1, 0, 1, 0});
    SetAnchor(m_pSmallView, {1, 0, 1, 0});
    SetAnchor(m_pTinyView, {1, 0, 1, 0});
    FinishLayout();

    RunReopenSequence();
}

CFaceEditDlg::~CFaceEditDlg() {
    // The list never owns its image list; take it out before it goes.
    m_pFaceList->SetImageList(nullptr);
    m_pFaceList->SetItemCount(0);
    m_store.ReleaseAll();
}

int CFaceEditDlg::exec() {
    if (!m_ready) return QDialog::Rejected;
    return ResizeDialog::exec();
}

void CFaceEditDlg::CreateMenus() {
    auto* bar = new QMenuBar(this);
    morvex::tk::FillMenuBar(bar, morvex::res::MainMenu(), this);
    SetMenuBar(bar);
    // The about item goes to the system menu; without one it gets a menu of its own.
    if (!morvex::AppendSystemMenuItem(this, morvex::LoadString(IDS_ABOUTBOX), IDM_ABOUTBOX))
        morvex::tk::FillMenuBar(bar, {morvex::res::HelpMenu()}, this);
}

bool CFaceEditDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (morvex::SystemMenuCommand(eventType, message) == IDM_ABOUTBOX) {
        OnCommand(IDM_ABOUTBOX);
        *result = 0;
        return true;
    }
    return ResizeDialog::nativeEvent(eventType, message, result);
}

QMenuBar* CFaceEditDlg::MainMenuBar() const { return MenuBar(); }

void CFaceEditDlg::LayOutChildren() {
    const QSize client = ClientSize();
    const int W = client.width(), H = client.height();
    const QSize large = m_pLargeView->WindowSize();
    const QSize small = m_pSmallView->WindowSize();
    const QSize tiny = m_pTinyView->WindowSize();
    const int viewLeft = W - kMargin - large.width();
    m_pLargeView->setGeometry(viewLeft, kMargin, large.width(), large.height());
    const int smallTop = kMargin + large.height() + kViewGap;
    m_pSmallView->setGeometry(viewLeft, smallTop, small.width(), small.height());
    m_pTinyView->setGeometry(viewLeft + small.width() + kMargin, smallTop, tiny.width(), tiny.height());
    m_pFaceList->setGeometry(kMargin, kMargin, viewLeft - kListToViewGap - kMargin, H - 2 * kMargin);
    static_assert(kMargin + kListToViewGap + kMargin + 240 + 2 * kEdge == 258 + 2 * kEdge);
}

bool CFaceEditDlg::OnCommand(int id) {
    const auto& table = CommandTable();
    auto it = table.find(id);
    if (it == table.end()) return false;
    (this->*(it->second))();
    return true;
}

int CFaceEditDlg::ItemCount() const { return m_pFaceList->ItemCount(); }

CFaceWnd* CFaceEditDlg::ViewFor(FaceSize size) const {
    switch (size) {
    case FaceSize::Large: return m_pLargeView;
    case FaceSize::Small: return m_pSmallView;
    case FaceSize::Tiny: return m_pTinyView;
    }
    return nullptr;
}

// --- thumbnails ------------------------------------------------------------------

void CFaceEditDlg::RebuildImageList() {
    m_pFaceList->SetImageList(nullptr);
    const FaceSize mode = m_displayMode;
    m_imageList = std::make_unique<CImageList>(QSize(morvex::FaceWidth(mode), morvex::FaceHeight(mode)),
                                               kThumbnailCapacity[morvex::SizeIndex(mode)]);
    m_thumbFirst = 0;
    m_thumbLast = -1;
    m_pFaceList->SetImageList(m_imageList.get());
    m_pFaceList->SetItemCount(m_store.FaceCount());
}

void CFaceEditDlg::ResetThumbnails() {
    if (m_imageList) m_imageList->RemoveAll();
    m_thumbFirst = 0;
    m_thumbLast = -1;
    m_pFaceList->viewport()->update();
}

void CFaceEditDlg::LoadThumbnails(int first, int last) {
    if (!m_imageList) return;
    if (first >= m_thumbFirst && last <= m_thumbLast) return;
    m_imageList->RemoveAll();
    m_store.RefillCache(first, last);
    m_thumbFirst = first;
    const FaceSize mode = m_displayMode;
    const int width = morvex::FaceWidth(mode), height = morvex::FaceHeight(mode);
    for (int slot = first; slot <= last; ++slot) {
        QImage thumbnail(width, height, QImage::Format_RGB32);
        if (const uint8_t* pixels = m_store.CachedImage(slot, mode))
            morvex::ImageToRgb32(pixels, m_store.Palette(), width, height,
                                 reinterpret_cast<uint32_t*>(thumbnail.bits()));
        else
            thumbnail.fill(Qt::gray);  // the record could not be read
        m_imageList->Add(std::move(thumbnail));
        ++m_thumbnailsMade;
    }
    m_thumbLast = last;
}

void CFaceEditDlg::EmptyFaceList() {
    m_pFaceList->SetItemCount(0);
    m_pFaceList->SetImageList(nullptr);
    m_imageList.reset();
    m_thumbFirst = 0;
    m_thumbLast = -1;
}

// --- current face -----------------------------------------------------------------

void CFaceEditDlg::AimLargeViewAtCurrentFace() {
    const int slot = std::max(0, m_store.CurrentSlot());
    morvex::FacePoint* point = m_store.FacePointOf(slot);
    m_pLargeView->m_pPointX = point ? &point->x : nullptr;
    m_pLargeView->m_pPointY = point ? &point->y : nullptr;
}

void CFaceEditDlg::InvalidateViews() {
    m_pLargeView->update();
    m_pSmallView->update();
    m_pTinyView->update();
}

void CFaceEditDlg::OnListSelectionChanged() {
    const int item = m_pFaceList->FirstSelected();
    if (item < 0) return;  // the views keep the current face
    m_store.SelectFace(item);
    AimLargeViewAtCurrentFace();
    InvalidateViews();
}

void CFaceEditDlg::SelectNavigationTarget(int target, bool storeAsCurrent) {
    if (storeAsCurrent) m_store.SetCurrentSlot(target);
    m_pFaceList->SelectAndShow(target);
}

void CFaceEditDlg::OnPrevFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(std::max(0, std::min(m_store.CurrentSlot() - 1, n - 1)), true);
}

void CFaceEditDlg::OnNextFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(std::max(0, std::min(m_store.CurrentSlot() + 1, n - 1)), true);
}

void CFaceEditDlg::OnFirstFace() {
    if (ItemCount() <= 0) return;
    SelectNavigationTarget(0, true);
}

void CFaceEditDlg::OnLastFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(n - 1, false);
}

void CFaceEditDlg::OnGotoFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    const int selected = m_pFaceList->FirstSelected();
    CGotoDlg dialog(0, n - 1, m_displayMode, selected < 0 ? 0 : selected, this);
    if (dialog.DoModal() == morvex::IDOK) SelectNavigationTarget(dialog.GetNumber(), true);
    InvalidateViews();
}

void CFaceEditDlg::OnShowLarge() {
    if (m_displayMode == FaceSize::Large) return;
    m_displayMode = FaceSize::Large;
    RebuildImageList();
}

void CFaceEditDlg::OnShowSmall() {
    if (m_displayMode == FaceSize::Small) return;
    m_displayMode = FaceSize::Small;
    RebuildImageList();
}

void CFaceEditDlg::OnShowTiny() {
    if (m_displayMode == FaceSize::Tiny) return;
    m_displayMode = FaceSize::Tiny;
    RebuildImageList();
}

void CFaceEditDlg::OnFacePointMoved() { m_store.MarkFacePointChanged(); }

// --- files ------------------------------------------------------------------------

bool CFaceEditDlg::SaveAndReport() {
    const morvex::SaveResult result = m_store.Save();
    if (result.Ok()) return true;
    morvex::tk::ShowMessage(this, morvex::DescribeSaveFailures(m_store, result), MessageIcon::Error);
    return false;
}

bool CFaceEditDlg::RunReopenSequence() {
    if (m_store.IsModified()) {
        const MessageResult answer =
            morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kSaveChangesQuestion),
                                    MessageIcon::Information, MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel) return false;
        // A save that failed stops here: the files stay open and the changes flagged.
        if (answer == MessageResult::Yes && !SaveAndReport()) return false;
    }
    m_store.CloseFiles();
    EmptyFaceList();
    m_store.DiscardChanges();
    const morvex::CheckResult check = m_store.CheckFiles(m_settings.gamePath);
    if (!check.baseOpened) {
        morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kCannotOpenFiles), MessageIcon::Error);
        return true;
    }
    if (check.formatMismatch)
        morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kFormatMismatch), MessageIcon::Warning);
    m_store.OpenFiles(m_settings.gamePath);
    RebuildImageList();
    m_store.SetCurrentSlot(0);
    m_pFaceList->SelectAndShow(0);
    return true;
}

void CFaceEditDlg::OnReloadFiles() { RunReopenSequence(); }
void CFaceEditDlg::OnSaveFiles() { SaveAndReport(); }
void CFaceEditDlg::OnSetGameDir() { morvex::ChooseFolder(IDS_CHOOSE_GAME_DIR, m_settings.gamePath); }
void CFaceEditDlg::OnAbout() { CAboutDlg(this).exec(); }

// --- closing ----------------------------------------------------------------------

bool CFaceEditDlg::ConfirmClose() {
    if (!m_store.IsInitialized() || !m_store.IsModified()) return true;
    const MessageResult answer = morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kSaveChangesQuestion),
                                                         MessageIcon::Information, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) return false;
    if (answer == MessageResult::Yes) return SaveAndReport();
    return true;
}

void CFaceEditDlg::CloseWindow() {
    m_closing = true;
    done(QDialog::Accepted);
    // Nothing may paint from the store once it is released.
    EmptyFaceList();
    for (CFaceWnd* view : {static_cast<CFaceWnd*>(m_pLargeView), static_cast<CFaceWnd*>(m_pSmallView),
                           static_cast<CFaceWnd*>(m_pTinyView)}) {
        view->m_pImage = nullptr;
        view->m_pPalette = nullptr;
    }
    m_pLargeView->m_pPointX = m_pLargeView->m_pPointY = nullptr;
    m_store.ReleaseAll();
}

void CFaceEditDlg::OnExit() {
    if (m_closing || !ConfirmClose()) return;
    CloseWindow();
}

void CFaceEditDlg::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 go the way of "退出(&X)"; the window closes only through it.
    event->ignore();
    if (!m_closing) OnExit();
}

void CFaceEditDlg::reject() {}
void CFaceEditDlg::accept() {}

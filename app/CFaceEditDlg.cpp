#include "app/CFaceEditDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <functional>
#include <algorithm>

#include "app/AppIcon.h"
#include "facedata/Bitmap.h"
#include "app/CAboutDlg.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"
#include "ui/CGotoDlg.h"
#include "toolkit/DialogResult.h"
#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "facedata/GameDirectory.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Prompts.h"
#include "app/SaveReport.h"
#include "app/StatusReport.h"
#include "res/Strings.h"
#include "app/SystemMenu.h"
#include "app/ViewZoomControl.h"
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

namespace {
using Dlg = CFaceEditDlg;
}  // namespace

// Every command of the window, whichever menu, popup, key or view sends it.
const std::vector<CFaceEditDlg::Command>& CFaceEditDlg::CommandTable() {
    using K = QKeySequence;
    auto face = [](const Dlg& d) { return d.HasFace(); };
    auto faces = [](const Dlg& d) { return d.HasFaces(); };
    static const std::vector<Command> table = {
        {ID_SET_GAME_DIR, [](Dlg& d) { d.OnSetGameDir(); }, {}},
        {ID_BACKUP_FILES, [](Dlg& d) { d.OnBackupFiles(); }, {}},
        {ID_RESTORE_FILES, [](Dlg& d) { d.OnRestoreFiles(); }, {}},
        {ID_RELOAD_FILES, [](Dlg& d) { d.OnReloadFiles(); }, {K(Qt::Key_F5)}},
        {ID_SAVE_FILES, [](Dlg& d) { d.OnSaveFiles(); }, {K(K::Save)}, [](const Dlg& d) { return d.m_document.IsModified(); }},
        {ID_IMPORT_BATCH, [](Dlg& d) { d.OnImportBatch(); }, {}, faces},
        {ID_EXPORT_CURRENT, [](Dlg& d) { d.OnExportCurrent(); }, {}, face},
        {ID_EXPORT_ALL, [](Dlg& d) { d.OnExportAll(); }, {}, faces},
        {ID_EXPORT_RANGE, [](Dlg& d) { d.OnExportRange(); }, {}, faces},
        {ID_EXIT, [](Dlg& d) { d.OnExit(); }, {}},
        {ID_UNDO, [](Dlg& d) { d.OnUndo(); }, {K(K::Undo)}, [](const Dlg& d) { return d.m_document.CanUndo(); }},
        {ID_REDO, [](Dlg& d) { d.OnRedo(); }, {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         [](const Dlg& d) { return d.m_document.CanRedo(); }},
        {ID_OPEN_LARGE, [](Dlg& d) { d.OnOpen(FaceSize::Large); }, {}, face},
        {ID_OPEN_SMALL, [](Dlg& d) { d.OnOpen(FaceSize::Small); }, {}, face},
        {ID_OPEN_TINY, [](Dlg& d) { d.OnOpen(FaceSize::Tiny); }, {}, face},
        {ID_REPLACE, [](Dlg& d) { d.OnReplace(); }, {K(Qt::CTRL | Qt::Key_R)}, face},
        {ID_FLIP_LARGE_V, [](Dlg& d) { d.OnFlip(FaceSize::Large, Axis::TopToBottom); }, {}, face},
        {ID_FLIP_LARGE_H, [](Dlg& d) { d.OnFlip(FaceSize::Large, Axis::LeftToRight); }, {}, face},
        {ID_FLIP_SMALL_V, [](Dlg& d) { d.OnFlip(FaceSize::Small, Axis::TopToBottom); }, {}, face},
        {ID_FLIP_SMALL_H, [](Dlg& d) { d.OnFlip(FaceSize::Small, Axis::LeftToRight); }, {}, face},
        {ID_FLIP_TINY_V, [](Dlg& d) { d.OnFlip(FaceSize::Tiny, Axis::TopToBottom); }, {}, face},
        {ID_FLIP_TINY_H, [](Dlg& d) { d.OnFlip(FaceSize::Tiny, Axis::LeftToRight); }, {}, face},
        {ID_MAKE_TINY, [](Dlg& d) { d.OnMakeTiny(); }, {}, face},
        {ID_OPEN_ALL_SIZES, [](Dlg& d) { d.OnOpenAllSizes(); }, {}, face},
        {ID_PREV_FACE, [](Dlg& d) { d.OnPrevFace(); }, {}, faces},
        {ID_NEXT_FACE, [](Dlg& d) { d.OnNextFace(); }, {}, faces},
        {ID_FIRST_FACE, [](Dlg& d) { d.OnFirstFace(); }, {}, faces},
        {ID_LAST_FACE, [](Dlg& d) { d.OnLastFace(); }, {}, faces},
        {ID_GOTO_FACE, [](Dlg& d) { d.OnGotoFace(); }, {K(Qt::CTRL | Qt::Key_G)}, faces},
        {ID_SHOW_LARGE, [](Dlg& d) { d.OnShowMode(FaceSize::Large); }, {}, nullptr,
         [](const Dlg& d) { return d.m_displayMode == FaceSize::Large; }},
        {ID_SHOW_SMALL, [](Dlg& d) { d.OnShowMode(FaceSize::Small); }, {}, nullptr,
         [](const Dlg& d) { return d.m_displayMode == FaceSize::Small; }},
        {ID_SHOW_TINY, [](Dlg& d) { d.OnShowMode(FaceSize::Tiny); }, {}, nullptr,
         [](const Dlg& d) { return d.m_displayMode == FaceSize::Tiny; }},
        {ID_FACE_POINT_MOVED, [](Dlg& d) { d.OnFacePointMoved(); }, {}},
        {ID_ZOOM_1, [](Dlg& d) { d.OnZoom(1); }, {}, nullptr, [](const Dlg& d) { return d.ZoomMode() == 1; }},
        {ID_ZOOM_2, [](Dlg& d) { d.OnZoom(2); }, {}, nullptr, [](const Dlg& d) { return d.ZoomMode() == 2; }},
        {ID_ZOOM_3, [](Dlg& d) { d.OnZoom(3); }, {}, nullptr, [](const Dlg& d) { return d.ZoomMode() == 3; }},
        {ID_ZOOM_FIT, [](Dlg& d) { d.OnZoom(morvex::view::kZoomFit); }, {}, nullptr,
         [](const Dlg& d) { return d.ZoomMode() == morvex::view::kZoomFit; }},
        {ID_SHOW_MASK, [](Dlg& d) { d.OnShowMask(); }, {}, nullptr, [](const Dlg& d) { return d.IsMaskShown(); }},
        {IDM_ABOUTBOX, [](Dlg& d) { d.OnAbout(); }, {}},
    };
    return table;
}

const CFaceEditDlg::Command* CFaceEditDlg::FindCommand(int id) {
    for (const Command& command : CommandTable())
        if (command.id == id) return &command;
    return nullptr;
}

bool CFaceEditDlg::IsEnabled(const Command& command) const {
    return m_ready && !m_closing && (!command.enabled || command.enabled(*this));
}

CFaceEditDlg::CFaceEditDlg(morvex::AppSettings& settings, QWidget* parent)
    : ResizeDialog(parent), m_settings(settings), m_store(m_document.Store()) {
    // The title marks pending work: "Morvex 1.0 beta*".
    setWindowTitle(QString::fromUtf8(morvex::text::kMainCaption) + QStringLiteral("[*]"));
    setWindowIcon(morvex::AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(morvex::tk::DialogFont(kMainPointSize));

    m_pLargeView = new CLargeFaceWnd(this, Client());
    m_pSmallView = new CSmallFaceWnd(this, Client());
    m_pTinyView = new CTinyFaceWnd(this, Client());
    m_pFaceList = new CFaceListCtrl(this, Client());
    CreateCommands();
    CreateMenus();
    SetStatusBar(new QStatusBar(this));

    if (!m_document.Initialize()) return;  // exec() ends at once
    m_ready = true;

    for (CFaceWnd* view : {static_cast<CFaceWnd*>(m_pLargeView), static_cast<CFaceWnd*>(m_pSmallView),
                           static_cast<CFaceWnd*>(m_pTinyView)}) {
        view->SetDocument(&m_document);
        view->m_dropHandler = [this](FaceSize size, const QString& path) { OpenPictureInto(size, path); };
    }
    connect(&m_document, &morvex::FaceDocument::changed, this,
            [this](const morvex::FaceChange& change) { OnDocumentChanged(change); });
    connect(&m_document, &morvex::FaceDocument::historyChanged, this, [this] { UpdateCommandStates(); });

    m_pFaceList->SetDispInfoHandler([this](int item, const char*& label, int& image) {
        label = m_store.Label(item);
        image = item - m_thumbFirst;
    });
    m_pFaceList->SetPendingHandler([this](int item) { return m_document.IsFacePending(item); });
    m_pFaceList->SetCacheHintHandler([this](int first, int last) { LoadThumbnails(first, last); });
    m_pFaceList->SetSelectionHandler([this] { OnListSelectionChanged(); });

    const QSize client = morvex::tk::MapDialogSize(font(), QSize(kMainWidthUnits, kMainHeightUnits));
    resize(SizeForClient(client));
    layout()->activate();
    LayOutChildren();
    SetAnchor(m_pFaceList, {0, 0, 1, 1});
    SetAnchor(m_pLargeView, {1, 0, 1, 0});
    SetAnchor(m_pSmallView, {1, 0, 1, 0});
    SetAnchor(m_pTinyView, {1, 0, 1, 0});
    FinishLayout();
    m_pZoom = new morvex::ViewZoomControl(
        *this, m_pLargeView, m_pSmallView, m_pTinyView,
        {kMargin, kListToViewGap, kViewGap, kEdge, m_pFaceList->width()}, [this] { LayOutChildren(); });

    RunReopenSequence();
    UpdateCommandStates();
}

CFaceEditDlg::~CFaceEditDlg() {
    m_document.disconnect(this);
    // The list never owns its image list; take it out before it goes.
    m_pFaceList->SetImageList(nullptr);
    m_pFaceList->SetItemCount(0);
    m_store.ReleaseAll();
}

int CFaceEditDlg::exec() {
    if (!m_ready) return QDialog::Rejected;
    return ResizeDialog::exec();
}

// One action per command: its text is the main menu's item (or, for the
// views' commands, the context menu's), its shortcuts work wherever the
// focus is in the window.
void CFaceEditDlg::CreateCommands() {
    std::map<int, QString> texts;
    std::function<void(const std::vector<morvex::res::MenuEntry>&)> collect =
        [&](const std::vector<morvex::res::MenuEntry>& entries) {
            for (const morvex::res::MenuEntry& entry : entries) {
                if (entry.kind == morvex::res::MenuEntry::Kind::Popup) collect(entry.children);
                else if (entry.id) texts.emplace(entry.id, entry.text);
            }
        };
    collect(morvex::res::MainMenu());
    collect(morvex::res::HelpMenu().children);
    for (int popup : {morvex::res::kLargeViewPopup, morvex::res::kSmallViewPopup, morvex::res::kTinyViewPopup})
        collect(morvex::res::ContextPopup(popup).children);
    for (const Command& command : CommandTable()) {
        auto it = texts.find(command.id);
        if (it == texts.end() && command.keys.empty()) continue;  // sent by the views only
        auto* action = new QAction(it == texts.end() ? QString() : it->second, this);
        action->setData(command.id);
        action->setShortcuts(QList<QKeySequence>(command.keys.begin(), command.keys.end()));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(command.checked != nullptr);
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        addAction(action);
        m_actions[command.id] = action;
    }
}

QAction* CFaceEditDlg::CommandAction(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CFaceEditDlg::UpdateCommandState(int id, QAction& action) {
    const Command* command = FindCommand(id);
    if (!command) return;
    action.setEnabled(IsEnabled(*command));
    if (command->checked) {
        action.setCheckable(true);
        action.setChecked(command->checked(*this));
    }
}

void CFaceEditDlg::UpdateCommandStates() {
    for (const auto& [id, action] : m_actions) UpdateCommandState(id, *action);
    if (QAction* undo = CommandAction(ID_UNDO))
        undo->setText(m_document.CanUndo()
                          ? QString::fromUtf8(morvex::text::kUndoStepItem).arg(m_document.UndoText())
                          : QString::fromUtf8(morvex::text::kUndoItem));
    if (QAction* redo = CommandAction(ID_REDO))
        redo->setText(m_document.CanRedo()
                          ? QString::fromUtf8(morvex::text::kRedoStepItem).arg(m_document.RedoText())
                          : QString::fromUtf8(morvex::text::kRedoItem));
    setWindowModified(m_ready && !m_closing && m_document.HasPendingWork());
}

void CFaceEditDlg::CreateMenus() {
    auto* bar = new QMenuBar(this);
    morvex::tk::FillMenuBar(bar, morvex::res::MainMenu(),
                            [this](const morvex::res::MenuEntry& entry) { return CommandAction(entry.id); });
    SetMenuBar(bar);
    // The about item goes to the system menu; without one it gets a menu of its own.
    if (!morvex::AppendSystemMenuItem(this, morvex::LoadString(IDS_ABOUTBOX), IDM_ABOUTBOX))
        morvex::tk::FillMenuBar(bar, {morvex::res::HelpMenu()},
                                [this](const morvex::res::MenuEntry& entry) { return CommandAction(entry.id); });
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
    const Command* command = FindCommand(id);
    if (!command) return false;
    // A command that does not apply now is known but does nothing.
    if (IsEnabled(*command)) command->run(*this);
    UpdateCommandStates();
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

void CFaceEditDlg::RemakeThumbnail(int slot) {
    if (!m_imageList || slot < m_thumbFirst || slot > m_thumbLast) return;
    const FaceSize mode = m_displayMode;
    const int width = morvex::FaceWidth(mode), height = morvex::FaceHeight(mode);
    QImage thumbnail(width, height, QImage::Format_RGB32);
    std::vector<uint8_t> pixels(size_t(morvex::FacePixelBytes(mode)));
    m_store.StoredImage(slot, mode, pixels.data());
    morvex::ImageToRgb32(pixels.data(), m_store.Palette(), width, height, reinterpret_cast<uint32_t*>(thumbnail.bits()));
    m_imageList->Set(slot - m_thumbFirst, std::move(thumbnail));
    ++m_thumbnailsMade;
}

void CFaceEditDlg::EmptyFaceList() {
    m_pFaceList->SetItemCount(0);
    m_pFaceList->SetImageList(nullptr);
    m_imageList.reset();
    m_thumbFirst = 0;
    m_thumbLast = -1;
}

// --- current face -----------------------------------------------------------------

// Only the faces a change names are drawn again; a change of every face
// (reopen, restore) reads the thumbnails afresh.
void CFaceEditDlg::OnDocumentChanged(const morvex::FaceChange& change) {
    if (change.slot == morvex::FaceChange::kEveryFace) {
        ResetThumbnails();
    } else {
        if (change.Touches(morvex::FaceChange::StoredImage(m_displayMode))) RemakeThumbnail(change.slot);
        if (change.Touches(morvex::FaceChange::StoredImage(m_displayMode) | morvex::FaceChange::kPending))
            m_pFaceList->UpdateItem(change.slot);
        // An undo that works on another face shows it: the list follows.
        if (change.Touches(morvex::FaceChange::kCurrentFace) && change.slot < ItemCount())
            m_pFaceList->SelectWithoutNotice(change.slot);
    }
    if (change.Touches(morvex::FaceChange::kPending | morvex::FaceChange::kCurrentFace)) UpdateCommandStates();
}

void CFaceEditDlg::InvalidateViews() {
    m_pLargeView->update();
    m_pSmallView->update();
    m_pTinyView->update();
}

bool CFaceEditDlg::ConfirmLeaveFace() {
    if (!m_document.HasUnreplacedEdits()) return true;
    const MessageResult answer = morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kReplaceEditsQuestion),
                                                         MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) return false;
    if (answer == MessageResult::Yes) {
        m_document.Replace();
    } else {
        m_document.DropEdits();  // a step too: Ctrl+Z brings the edits back
    }
    return true;
}

void CFaceEditDlg::OnListSelectionChanged() {
    const int item = m_pFaceList->FirstSelected();
    if (item < 0) return;  // the views keep the current face
    // Selecting the face already shown keeps its edits.
    if (item == m_document.CurrentSlot() && m_document.HasUnreplacedEdits()) return;
    if (item != m_document.CurrentSlot() && !ConfirmLeaveFace()) {
        // Cancel: the list goes back to the face with the edits.
        if (m_document.CurrentSlot() >= 0) m_pFaceList->SelectWithoutNotice(m_document.CurrentSlot());
        return;
    }
    m_document.ShowFace(item);
}

void CFaceEditDlg::SelectNavigationTarget(int target) {
    if (target != m_document.CurrentSlot()) {
        if (!ConfirmLeaveFace()) return;
        m_document.ShowFace(target);
    }
    m_pFaceList->SelectWithoutNotice(target);
}

void CFaceEditDlg::OnPrevFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(std::max(0, std::min(m_store.CurrentSlot() - 1, n - 1)));
}

void CFaceEditDlg::OnNextFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(std::max(0, std::min(m_store.CurrentSlot() + 1, n - 1)));
}

void CFaceEditDlg::OnFirstFace() {
    if (ItemCount() <= 0) return;
    SelectNavigationTarget(0);
}

void CFaceEditDlg::OnLastFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    SelectNavigationTarget(n - 1);
}

void CFaceEditDlg::OnGotoFace() {
    const int n = ItemCount();
    if (n <= 0) return;
    const int selected = m_pFaceList->FirstSelected();
    CGotoDlg dialog(0, n - 1, m_displayMode, selected < 0 ? 0 : selected, this);
    if (dialog.DoModal() == morvex::IDOK) SelectNavigationTarget(dialog.GetNumber());
    InvalidateViews();
}

void CFaceEditDlg::OnShowMode(FaceSize mode) {
    if (m_displayMode == mode) return;
    m_displayMode = mode;
    RebuildImageList();
}

void CFaceEditDlg::OnFacePointMoved() { m_document.MarkFacePointChanged(); }

// --- history ------------------------------------------------------------------------

bool CFaceEditDlg::ConfirmStep(int slot) {
    // A step on another face shows that face, which must not drop edits here.
    if (slot < 0 || slot == m_document.CurrentSlot() || !m_document.HasUnreplacedEdits()) return true;
    ConfirmLeaveFace();
    return false;  // the answer made a step of its own; the next undo is that one
}

void CFaceEditDlg::OnUndo() {
    if (ConfirmStep(m_document.UndoSlot())) m_document.Undo();
}

void CFaceEditDlg::OnRedo() {
    if (ConfirmStep(m_document.RedoSlot())) m_document.Redo();
}

void CFaceEditDlg::OnZoom(int mode) { m_pZoom->SetMode(mode); }
void CFaceEditDlg::OnShowMask() { m_pZoom->SetMaskShown(!m_pZoom->IsMaskShown()); }
int CFaceEditDlg::ZoomMode() const { return m_pZoom ? m_pZoom->Mode() : 1; }
bool CFaceEditDlg::IsMaskShown() const { return m_pZoom ? m_pZoom->IsMaskShown() : true; }

// --- files ------------------------------------------------------------------------

void CFaceEditDlg::ShowStatus(const QString& text) { StatusBar()->showMessage(text); }
QString CFaceEditDlg::StatusText() const { return StatusBar()->currentMessage(); }

bool CFaceEditDlg::SaveAndReport() {
    const int changed = morvex::ChangedFaceCount(m_store);
    const morvex::SaveResult result = m_document.Save();
    const int failed = int(result.failures.size());
    ShowStatus(morvex::SavedStatus(changed - failed, failed, m_settings.gamePath));
    if (result.Ok()) return true;
    morvex::tk::ShowMessage(this, morvex::DescribeSaveFailures(m_store, result), MessageIcon::Error);
    return false;
}

bool CFaceEditDlg::ConfirmSavePending() {
    if (!m_store.IsInitialized() || !m_document.HasPendingWork()) return true;
    const MessageResult answer = morvex::tk::ShowMessage(this, QString::fromUtf8(morvex::text::kSaveChangesQuestion),
                                                         MessageIcon::Information, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) return false;
    if (answer == MessageResult::No) return true;
    // Yes saves what is shown, edits not yet replaced included.
    if (m_document.HasUnreplacedEdits()) m_document.Replace();
    // A save that failed stops here: the files stay open and the changes flagged.
    return SaveAndReport();
}

bool CFaceEditDlg::RunReopenSequence() {
    if (!ConfirmSavePending()) return false;
    // Nothing may paint from the store while it lets go of the old files.
    EmptyFaceList();
    // Under the directory's lock a save cut off last time is completed
    // before anything is read, then the files are checked and opened.
    const morvex::OpenReport opened = morvex::OpenGameDirectory(m_store, m_settings.gamePath);
    m_document.Reset();
    const morvex::JournalOutcome& journal = opened.journal;
    if (journal.state != morvex::JournalState::None)
        morvex::tk::ShowMessage(this, morvex::JournalMessage(journal),
                                journal.state == morvex::JournalState::Completed ? MessageIcon::Information : MessageIcon::Warning);
    const morvex::CheckResult& check = opened.check;
    if (!check.baseOpened) {
        morvex::tk::ShowMessage(this, morvex::CheckMessage(morvex::text::kCannotOpenFiles, check, m_settings.gamePath),
                                MessageIcon::Error);
        return true;
    }
    if (check.formatMismatch)
        morvex::tk::ShowMessage(this, morvex::CheckMessage(morvex::text::kFormatMismatch, check, m_settings.gamePath),
                                MessageIcon::Warning);
    ShowStatus(morvex::OpenedStatus(m_store.BaseCount(), m_store.ExpansionCount(), m_settings.gamePath));
    RebuildImageList();
    m_document.ShowFace(0);
    m_pFaceList->SelectWithoutNotice(0);
    return true;
}

void CFaceEditDlg::OnReloadFiles() { RunReopenSequence(); }
void CFaceEditDlg::OnSaveFiles() { SaveAndReport(); }
void CFaceEditDlg::OnSetGameDir() { morvex::ChooseFolder(IDS_CHOOSE_GAME_DIR, m_settings.gamePath); }
void CFaceEditDlg::OnAbout() { CAboutDlg(this).exec(); }

// --- closing ----------------------------------------------------------------------

bool CFaceEditDlg::ConfirmClose() { return ConfirmSavePending(); }

void CFaceEditDlg::CloseWindow() {
    m_closing = true;
    done(QDialog::Accepted);
    // Nothing may paint from the store once it is released.
    EmptyFaceList();
    for (CFaceWnd* view : {static_cast<CFaceWnd*>(m_pLargeView), static_cast<CFaceWnd*>(m_pSmallView),
                           static_cast<CFaceWnd*>(m_pTinyView)})
        view->SetDocument(nullptr);
    m_document.Reset();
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

#include "app/CFaceEditDlg.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>

#include "app/AppIcon.h"
#include "app/Command.h"
#include "app/CommandSet.h"
#include "app/EditCommands.h"
#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/FileCommands.h"
#include "app/GameFileWatch.h"
#include "app/PackCommands.h"
#include "app/SystemMenu.h"
#include "app/ViewState.h"
#include "app/ViewZoomControl.h"
#include "res/Strings.h"
#include "ui/CFaceListCtrl.h"
#include "ui/CFaceWnd.h"
#include "ui/DroppedFile.h"

using morvex::FaceSize;
using morvex::Menu;

namespace {
// The main window's template: client size in dialog units and font size.
constexpr int kMainWidthUnits = 378;
constexpr int kMainHeightUnits = 246;
constexpr int kMainPointSize = 9;
// Client layout in pixels.
constexpr int kMargin = 4;
constexpr int kViewGap = 20;        // between the large view and the small one
constexpr int kListToViewGap = 10;  // between the list and the large view
constexpr int kEdge = CFaceWnd::kClientEdge;

// What a view's double-click runs, and which context menu it shows.
const char* OpenCommandOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return "OpenLarge";
    case FaceSize::Small: return "OpenSmall";
    case FaceSize::Tiny: return "OpenTiny";
    }
    return "OpenSmall";
}

QString AboutText() { return morvex::TranslatedText(morvex::FindCommand("About")->text); }

Menu ContextMenuOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return Menu::LargeView;
    case FaceSize::Small: return Menu::SmallView;
    case FaceSize::Tiny: return Menu::TinyView;
    }
    return Menu::SmallView;
}
}  // namespace

CFaceEditDlg::CFaceEditDlg(morvex::AppSettings& settings, QWidget* parent) : ResizeDialog(parent), m_settings(settings) {
    // The title marks pending work: "Morvex 1.0 beta*".
    setWindowTitle(QString::fromUtf8(morvex::text::kMainCaption) + QStringLiteral("[*]"));
    setWindowIcon(morvex::AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(morvex::tk::DialogFont(kMainPointSize));

    m_pLargeView = new CLargeFaceWnd(Client());
    m_pSmallView = new CSmallFaceWnd(Client());
    m_pTinyView = new CTinyFaceWnd(Client());
    m_pFaceList = new CFaceListCtrl(m_document, Client());
    SetStatusBar(new QStatusBar(this));
    m_context.reset(new morvex::EditorContext{m_document, m_settings, *this, *StatusBar(), *m_pFaceList,
                                              {m_pLargeView, m_pSmallView, m_pTinyView}});
    m_commands = std::make_unique<morvex::CommandSet>(*m_context, *this);
    CreateMenus();

    if (!m_document.Initialize()) return;  // exec() ends at once
    m_ready = true;
    m_commands->SetAvailable(true);
    WireViews();
    connect(&m_document, &morvex::FaceDocument::changed, this,
            [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });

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
    m_context->zoom = m_pZoom;

    m_pFaceList->SetEmptyText(morvex::file::EmptyListText());
    m_context->watch = new morvex::GameFileWatch(*m_context, *this);
    // The view as the last session left it, then the game and the face it showed.
    morvex::ApplyViewSettings(*m_context);
    morvex::file::OpenGame(*m_context, m_settings.gamePath);
    morvex::ShowRememberedFace(*m_context);
    UpdateCommandStates();
}

CFaceEditDlg::~CFaceEditDlg() {
    m_document.disconnect(this);
    // The list and the views read the document: they go before it does.
    delete m_pFaceList;
    delete m_pLargeView;
    delete m_pSmallView;
    delete m_pTinyView;
}

int CFaceEditDlg::exec() {
    if (!m_ready) return QDialog::Rejected;
    return ResizeDialog::exec();
}

// The views and the list announce what the user asks of them; the window
// turns it into commands.
void CFaceEditDlg::WireViews() {
    for (CFaceWnd* view : m_context->views) {
        view->SetDocument(&m_document);
        connect(view, &CFaceWnd::openRequested, this,
                [this](FaceSize size) { RunCommand(QString::fromUtf8(OpenCommandOf(size))); });
        connect(view, &CFaceWnd::contextMenuRequested, this, [this, view](FaceSize size, const QPoint& at) {
            m_commands->Popup(ContextMenuOf(size), at, view);
        });
        connect(view, &CFaceWnd::fileDropped, this, [this](FaceSize size, const QString& path) {
            if (!m_closing) morvex::edit::OpenPictureInto(*m_context, size, path);
        });
    }
    connect(m_pFaceList, &CFaceListCtrl::faceChosen, this,
            [this](int item) { morvex::FaceChosenInList(*m_context, item); });
    connect(m_pFaceList, &CFaceListCtrl::contextMenuRequested, this,
            [this](const QPoint& at) { m_commands->Popup(Menu::FaceList, at, m_pFaceList); });
    // The commands on the list's selection follow it.
    connect(m_pFaceList, &CFaceListCtrl::selectedItemsChanged, this, [this] { m_commands->UpdateStates(); });
    setAcceptDrops(true);
}

void CFaceEditDlg::CreateMenus() {
    auto* bar = new QMenuBar(this);
    // The about item goes to the system menu; without one it gets a menu of its own.
    m_aboutInSystemMenu = morvex::AppendSystemMenuItem(this, AboutText(), morvex::kAboutSystemCommand);
    m_commands->FillMenuBar(*bar, !m_aboutInSystemMenu);
    SetMenuBar(bar);
}

void CFaceEditDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_commands && MenuBar()) {
        m_commands->Retranslate(*MenuBar());
        m_pFaceList->SetEmptyText(morvex::file::EmptyListText());
        if (m_aboutInSystemMenu) morvex::SetSystemMenuItemText(this, AboutText(), morvex::kAboutSystemCommand);
    }
    ResizeDialog::changeEvent(event);
}

bool CFaceEditDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (morvex::SystemMenuCommand(eventType, message) == morvex::kAboutSystemCommand) {
        RunCommand(QStringLiteral("About"));
        *result = 0;
        return true;
    }
    return ResizeDialog::nativeEvent(eventType, message, result);
}

void CFaceEditDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (morvex::IsFacePackFile(morvex::DraggedFile(event->mimeData()))) event->acceptProposedAction();
}

void CFaceEditDlg::dropEvent(QDropEvent* event) {
    const QString path = morvex::DraggedFile(event->mimeData());
    if (m_closing || !morvex::IsFacePackFile(path)) return;
    event->acceptProposedAction();
    morvex::pack::ImportPackFile(*m_context, path);
}

bool CFaceEditDlg::RunCommand(const QString& name) { return m_commands->Run(name); }
QAction* CFaceEditDlg::CommandAction(const QString& name) const { return m_commands->Action(name); }
int CFaceEditDlg::CommandStateUpdates() const { return m_commands->StateUpdates(); }
QMenuBar* CFaceEditDlg::MainMenuBar() const { return MenuBar(); }
QString CFaceEditDlg::StatusText() const { return StatusBar()->currentMessage(); }
FaceSize CFaceEditDlg::DisplayMode() const { return m_pFaceList->Model()->DisplayMode(); }
int CFaceEditDlg::ItemCount() const { return m_pFaceList->ItemCount(); }
CFaceWnd* CFaceEditDlg::ViewFor(FaceSize size) const { return m_context->View(size); }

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

// The commands' states follow what a step changed: pending work (Save, the
// title's mark), the current face and the history. A mask move changes the
// face point only and leaves them alone.
void CFaceEditDlg::DocumentChanged(const morvex::FaceChanges& changes) {
    if (changes.HistoryChanged() || changes.Any(morvex::FaceChange::kPending | morvex::FaceChange::kCurrentFace))
        UpdateCommandStates();
}

void CFaceEditDlg::UpdateCommandStates() {
    m_commands->UpdateStates();
    setWindowModified(m_ready && !m_closing && m_document.HasPendingWork());
}

// --- closing ----------------------------------------------------------------------

void CFaceEditDlg::Exit() {
    if (m_closing || !morvex::file::ConfirmSavePending(*m_context)) return;
    m_closing = true;
    morvex::KeepViewSettings(*m_context);
    m_commands->SetAvailable(false);
    done(QDialog::Accepted);
    // Nothing paints from the store once it is released: the list and the views follow the notice.
    m_document.Close();
}

void CFaceEditDlg::closeEvent(QCloseEvent* event) {
    // The close box, Alt+F4 and "退出(&X)" all come here; the window closes only through Exit.
    event->ignore();
    if (!m_closing) Exit();
}

void CFaceEditDlg::reject() {}
void CFaceEditDlg::accept() {}

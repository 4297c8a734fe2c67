#include "app/MainWindow.h"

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
#include "app/PackCommands.h"
#include "app/SystemMenu.h"
#include "app/ViewState.h"
#include "app/ViewZoomControl.h"
#include "res/Strings.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/DroppedFile.h"

using morvex::FaceSize;

namespace morvex::app {

namespace {
// The main window's template: client size in dialog units and font size.
constexpr int kMainWidthUnits = 378;
constexpr int kMainHeightUnits = 246;
constexpr int kMainPointSize = 9;
// Client layout in pixels.
constexpr int kMargin = 4;
constexpr int kViewGap = 20;        // between the large view and the small one
constexpr int kListToViewGap = 10;  // between the list and the large view
constexpr int kEdge = ui::FaceView::kClientEdge;

// What a view's double-click runs, and which context menu it shows.
const char* OpenCommandOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return "OpenLarge";
    case FaceSize::Small: return "OpenSmall";
    case FaceSize::Tiny: return "OpenTiny";
    }
    return "OpenSmall";
}

QString AboutText() { return TranslatedText(FindCommand("About")->text); }

Menu ContextMenuOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return Menu::LargeView;
    case FaceSize::Small: return Menu::SmallView;
    case FaceSize::Tiny: return Menu::TinyView;
    }
    return Menu::SmallView;
}
}  // namespace

MainWindow::MainWindow(AppSettings& settings, QWidget* parent) : ResizeDialog(parent), m_settings(settings) {
    // The title marks pending work: "Morvex 1.0 beta*".
    setWindowTitle(QString::fromUtf8(morvex::text::kMainCaption) + QStringLiteral("[*]"));
    setWindowIcon(AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(morvex::tk::DialogFont(kMainPointSize));

    m_largeView = new ui::LargeFaceView(Client());
    m_smallView = new ui::SmallFaceView(Client());
    m_tinyView = new ui::TinyFaceView(Client());
    m_faceList = new ui::FaceListView(m_document, Client());
    SetStatusBar(new QStatusBar(this));
    m_context.reset(new EditorContext{m_document, m_settings, *this, *StatusBar(), *m_faceList,
                                              {m_largeView, m_smallView, m_tinyView}});
    m_commands = std::make_unique<CommandSet>(*m_context, *this);
    CreateMenus();

    if (!m_document.Initialize()) return;  // exec() ends at once
    m_ready = true;
    m_commands->SetAvailable(true);
    WireViews();
    connect(&m_document, &FaceDocument::changed, this,
            [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });

    const QSize client = morvex::tk::MapDialogSize(font(), QSize(kMainWidthUnits, kMainHeightUnits));
    resize(SizeForClient(client));
    layout()->activate();
    LayOutChildren();
    SetAnchor(m_faceList, {0, 0, 1, 1});
    SetAnchor(m_largeView, {1, 0, 1, 0});
    SetAnchor(m_smallView, {1, 0, 1, 0});
    SetAnchor(m_tinyView, {1, 0, 1, 0});
    FinishLayout();
    m_zoomControl = new ViewZoomControl(
        *this, m_largeView, m_smallView, m_tinyView,
        {kMargin, kListToViewGap, kViewGap, kEdge, m_faceList->width()}, [this] { LayOutChildren(); });
    m_context->zoom = m_zoomControl;

    m_faceList->SetEmptyText(file::EmptyListText());
    // The view as the last session left it, then the game and the face it showed.
    ApplyViewSettings(*m_context);
    file::OpenGame(*m_context, m_settings.gamePath);
    ShowRememberedFace(*m_context);
    UpdateCommandStates();
}

MainWindow::~MainWindow() {
    m_document.disconnect(this);
    // The list and the views read the document: they go before it does.
    delete m_faceList;
    delete m_largeView;
    delete m_smallView;
    delete m_tinyView;
}

int MainWindow::exec() {
    if (!m_ready) return QDialog::Rejected;
    return ResizeDialog::exec();
}

// The views and the list announce what the user asks of them; the window
// turns it into commands.
void MainWindow::WireViews() {
    for (ui::FaceView* view : m_context->views) {
        view->SetDocument(&m_document);
        connect(view, &ui::FaceView::openRequested, this,
                [this](FaceSize size) { RunCommand(QString::fromUtf8(OpenCommandOf(size))); });
        connect(view, &ui::FaceView::contextMenuRequested, this, [this, view](FaceSize size, const QPoint& at) {
            m_commands->Popup(ContextMenuOf(size), at, view);
        });
        connect(view, &ui::FaceView::fileDropped, this, [this](FaceSize size, const QString& path) {
            if (!m_closing) edit::OpenPictureInto(*m_context, size, path);
        });
    }
    connect(m_faceList, &ui::FaceListView::faceChosen, this,
            [this](int item) { FaceChosenInList(*m_context, item); });
    connect(m_faceList, &ui::FaceListView::contextMenuRequested, this,
            [this](const QPoint& at) { m_commands->Popup(Menu::FaceList, at, m_faceList); });
    // The commands on the list's selection follow it.
    connect(m_faceList, &ui::FaceListView::selectedItemsChanged, this, [this] { m_commands->UpdateStates(); });
    setAcceptDrops(true);
}

void MainWindow::CreateMenus() {
    auto* bar = new QMenuBar(this);
    // The about item goes to the system menu; without one it gets a menu of its own.
    m_aboutInSystemMenu = AppendSystemMenuItem(this, AboutText(), kAboutSystemCommand);
    m_commands->FillMenuBar(*bar, !m_aboutInSystemMenu);
    SetMenuBar(bar);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_commands && MenuBar()) {
        m_commands->Retranslate(*MenuBar());
        m_faceList->SetEmptyText(file::EmptyListText());
        if (m_aboutInSystemMenu) SetSystemMenuItemText(this, AboutText(), kAboutSystemCommand);
    }
    ResizeDialog::changeEvent(event);
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (SystemMenuCommand(eventType, message) == kAboutSystemCommand) {
        RunCommand(QStringLiteral("About"));
        *result = 0;
        return true;
    }
    return ResizeDialog::nativeEvent(eventType, message, result);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (ui::IsFacePackFile(ui::DraggedFile(event->mimeData()))) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = ui::DraggedFile(event->mimeData());
    if (m_closing || !ui::IsFacePackFile(path)) return;
    event->acceptProposedAction();
    pack::ImportPackFile(*m_context, path);
}

bool MainWindow::RunCommand(const QString& name) { return m_commands->Run(name); }
QAction* MainWindow::CommandAction(const QString& name) const { return m_commands->Action(name); }
int MainWindow::CommandStateUpdates() const { return m_commands->StateUpdates(); }
QMenuBar* MainWindow::MainMenuBar() const { return MenuBar(); }
QString MainWindow::StatusText() const { return StatusBar()->currentMessage(); }
FaceSize MainWindow::DisplayMode() const { return m_faceList->Model()->DisplayMode(); }
int MainWindow::ItemCount() const { return m_faceList->ItemCount(); }
ui::FaceView* MainWindow::ViewFor(FaceSize size) const { return m_context->View(size); }

void MainWindow::LayOutChildren() {
    const QSize client = ClientSize();
    const int W = client.width(), H = client.height();
    const QSize large = m_largeView->WindowSize();
    const QSize small = m_smallView->WindowSize();
    const QSize tiny = m_tinyView->WindowSize();
    const int viewLeft = W - kMargin - large.width();
    m_largeView->setGeometry(viewLeft, kMargin, large.width(), large.height());
    const int smallTop = kMargin + large.height() + kViewGap;
    m_smallView->setGeometry(viewLeft, smallTop, small.width(), small.height());
    m_tinyView->setGeometry(viewLeft + small.width() + kMargin, smallTop, tiny.width(), tiny.height());
    m_faceList->setGeometry(kMargin, kMargin, viewLeft - kListToViewGap - kMargin, H - 2 * kMargin);
    static_assert(kMargin + kListToViewGap + kMargin + 240 + 2 * kEdge == 258 + 2 * kEdge);
}

// The commands' states follow what a step changed: pending work (Save, the
// title's mark), the current face and the history. A mask move changes the
// face point only and leaves them alone.
void MainWindow::DocumentChanged(const morvex::FaceChanges& changes) {
    if (changes.HistoryChanged() || changes.Any(morvex::FaceChange::kPending | morvex::FaceChange::kCurrentFace))
        UpdateCommandStates();
}

void MainWindow::UpdateCommandStates() {
    m_commands->UpdateStates();
    setWindowModified(m_ready && !m_closing && m_document.HasPendingWork());
}

// --- closing ----------------------------------------------------------------------

void MainWindow::Exit() {
    if (m_closing || !file::ConfirmSavePending(*m_context)) return;
    m_closing = true;
    KeepViewSettings(*m_context);
    m_commands->SetAvailable(false);
    done(QDialog::Accepted);
    // Nothing paints from the store once it is released: the list and the views follow the notice.
    m_document.Close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box, Alt+F4 and "退出(&X)" all come here; the window closes only through Exit.
    event->ignore();
    if (!m_closing) Exit();
}

void MainWindow::reject() {}
void MainWindow::accept() {}

}  // namespace morvex::app

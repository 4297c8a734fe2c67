#include "app/MainWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDropEvent>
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
#include "app/OutsideEdits.h"
#include "app/PackCommands.h"
#include "app/SystemMenu.h"
#include "app/ViewState.h"
#include "app/Version.h"
#include "app/ViewZoomControl.h"
#include "app/WindowPlace.h"
#include "res/Strings.h"
#include "toolkit/DialogUnits.h"
#include "ui/FaceListModel.h"
#include "toolkit/StatusLine.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/DroppedFile.h"

using morvex::FaceSize;

namespace morvex::app {

namespace {
// The window's smallest client area in dialog units of its font, and the font's size.
constexpr int kMainWidthUnits = 378;
constexpr int kMainHeightUnits = 246;
constexpr int kMainPointSize = 9;
// The client area's layout in pixels.
constexpr int kMargin = 4;          // at the edges, and between the small and the tiny view
constexpr int kViewGap = 20;        // between the large view and the small one
constexpr int kListToViewGap = 10;  // between the list and the large view
// How long the window's place must rest before it goes into the settings:
// a drag or a resize by the mouse is one change, not hundreds.
constexpr int kPlaceSettleMs = 500;

// What a view's double-click runs, and which context menu it shows.
CommandId OpenCommandOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return CommandId::OpenLarge;
    case FaceSize::Small: return CommandId::OpenSmall;
    case FaceSize::Tiny: return CommandId::OpenTiny;
    }
    return CommandId::OpenSmall;
}

// Whether a notice tells of a change to the game's faces, the edits or the
// history; a face only shown (its images and point loaded) is none: what
// the status line said stays true.
bool ChangesThings(const FaceChanges& changes) {
    if (changes.HistoryChanged() || changes.EveryFace()) return true;
    constexpr unsigned kShown = FaceChange::kCurrentFace | FaceChange::kWorkingImages | FaceChange::kFacePoint;
    for (const FaceChange& face : changes.Faces())
        if (face.what & ~(face.Touches(FaceChange::kCurrentFace) ? kShown : 0u)) return true;
    return false;
}

QString AboutText() { return TranslatedText(FindCommand(CommandId::About).text); }

Menu ContextMenuOf(FaceSize size) {
    switch (size) {
    case FaceSize::Large: return Menu::LargeView;
    case FaceSize::Small: return Menu::SmallView;
    case FaceSize::Tiny: return Menu::TinyView;
    }
    return Menu::SmallView;
}
}  // namespace

MainWindow::MainWindow(AppSettings& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings) {
    setWindowTitle(MainWindowTitle(false, {}));
    setWindowIcon(AppIcon());
    setFont(tk::DialogFont(kMainPointSize));

    QWidget* client = CreateCentralWidget();
    setCentralWidget(client);
    m_statusLine = CreateStatusLine();
    m_context.reset(new EditorContext{m_document, m_settings, *this, *m_statusLine, *m_faceList,
                                      {m_largeView, m_smallView, m_tinyView}});
    m_commands = std::make_unique<CommandSet>(*m_context, *this,
                                              [this](const std::function<void()>& step) { RunStep(step); });
    m_outside = std::make_unique<OutsideEdits>(*m_context);
    m_context->outside = m_outside.get();
    connect(m_outside.get(), &OutsideEdits::facesChanged, this,
            [this] { m_faceList->Model()->SetOutsideFaces(m_outside->Faces()); });
    CreateMenus();

    if (!m_document.Initialize()) return;  // the window is not shown
    m_ready = true;
    m_commands->SetAvailable(true);
    WireViews();
    connect(&m_document, &FaceDocument::changed, this,
            [this](const FaceChanges& changes) { DocumentChanged(changes); });

    // The smallest window is the first one; the list takes what the views leave.
    client->setMinimumSize(tk::DialogUnits(font()).Size(kMainWidthUnits, kMainHeightUnits));
    layout()->activate();
    resize(minimumSize());
    const int listWidth = client->minimumWidth() - 2 * kMargin - kListToViewGap - m_largeView->width();
    m_zoomControl = new ViewZoomControl(*this, *client, m_largeView, m_smallView, m_tinyView,
                                        {kMargin, kListToViewGap, kViewGap, ui::FaceView::kClientEdge, listWidth});
    m_context->zoom = m_zoomControl;
    connect(m_statusLine, &tk::StatusLine::extraHeightChanged, m_zoomControl, &ViewZoomControl::SetStatusExtraHeight);

    m_faceList->SetEmptyText(file::EmptyListText());
    m_placeTimer.setSingleShot(true);
    m_placeTimer.setInterval(kPlaceSettleMs);
    connect(&m_placeTimer, &QTimer::timeout, this, [this] { KeepWindowPlace(); });
    m_context->watch = new GameFileWatch(*m_context, *this);
    // The view as the last session left it, then the game and the face it showed.
    RunStep([this] {
        ApplyViewSettings(*m_context);
        file::OpenGameAtStart(*m_context);
        ShowRememberedFace(*m_context);
        UpdateCommandStates();
    });
}

MainWindow::~MainWindow() {
    m_document.disconnect(this);
    m_outside.reset();
    // The list and the views read the document: they go before it does.
    delete takeCentralWidget();
}

// The list grows with the window; the views keep their sizes at the top
// right, the small and the tiny one side by side under the large one.
QWidget* MainWindow::CreateCentralWidget() {
    auto* client = new QWidget(this);
    m_faceList = new ui::FaceListView(m_document, client);
    m_largeView = new ui::LargeFaceView(client);
    m_smallView = new ui::SmallFaceView(client);
    m_tinyView = new ui::TinyFaceView(client);

    auto* smallRow = new QHBoxLayout;
    smallRow->setSpacing(kMargin);
    smallRow->addWidget(m_smallView, 0, Qt::AlignTop);
    smallRow->addWidget(m_tinyView, 0, Qt::AlignTop);
    smallRow->addStretch(1);
    auto* views = new QVBoxLayout;
    views->setSpacing(kViewGap);
    views->addWidget(m_largeView);
    views->addLayout(smallRow);
    views->addStretch(1);
    auto* columns = new QHBoxLayout(client);
    columns->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    columns->setSpacing(kListToViewGap);
    columns->addWidget(m_faceList, 1);
    columns->addLayout(views);
    return client;
}

// The status line at the bottom, beside the size grip.
tk::StatusLine* MainWindow::CreateStatusLine() {
    auto* line = new tk::StatusLine(statusBar());
    statusBar()->addWidget(line, 1);
    return line;
}

// The views and the list announce what the user asks of them; the window
// turns it into commands.
void MainWindow::WireViews() {
    for (ui::FaceView* view : m_context->views) {
        view->SetDocument(&m_document);
        connect(view, &ui::FaceView::openRequested, this,
                [this](FaceSize size) { RunCommand(OpenCommandOf(size)); });
        connect(view, &ui::FaceView::contextMenuRequested, this, [this, view](FaceSize size, const QPoint& at) {
            m_commands->Popup(ContextMenuOf(size), at, view);
        });
        connect(view, &ui::FaceView::fileDropped, this, [this](FaceSize size, const QString& path) {
            RunAfterDrop([this, size, path] { edit::OpenPictureInto(*m_context, size, path); });
        });
    }
    connect(m_faceList, &ui::FaceListView::faceChosen, this,
            [this](int item) { RunStep([this, item] { FaceChosenInList(*m_context, item); }); });
    connect(m_faceList, &ui::FaceListView::contextMenuRequested, this,
            [this](const QPoint& at) { m_commands->Popup(Menu::FaceList, at, m_faceList); });
    // The commands on the list's selection follow it.
    connect(m_faceList, &ui::FaceListView::selectedItemsChanged, this, [this] { m_commands->UpdateStates(); });
    setAcceptDrops(true);
}

void MainWindow::CreateMenus() {
    // The about item goes to the system menu; without one it gets a menu of its own.
    m_aboutInSystemMenu = AppendSystemMenuItem(this, AboutText(), kAboutSystemCommand);
    m_commands->FillMenuBar(*menuBar(), !m_aboutInSystemMenu);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_commands) {
        m_commands->Retranslate(*menuBar());
        m_faceList->SetEmptyText(file::EmptyListText());
        if (m_aboutInSystemMenu) SetSystemMenuItemText(this, AboutText(), kAboutSystemCommand);
    }
    QMainWindow::changeEvent(event);
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (SystemMenuCommand(eventType, message) == kAboutSystemCommand) {
        RunCommand(CommandId::About);
        *result = 0;
        return true;
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (ui::IsFacePackFile(ui::DraggedFile(event->mimeData()))) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = ui::DraggedFile(event->mimeData());
    if (m_closing || !ui::IsFacePackFile(path)) return;
    event->acceptProposedAction();
    RunAfterDrop([this, path] { pack::ImportPackFile(*m_context, path); });
}

void MainWindow::RunAfterDrop(std::function<void()> step) {
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            if (!m_closing) RunStep(step);
        },
        Qt::QueuedConnection);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (isVisible()) m_placeTimer.start();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isVisible()) m_placeTimer.start();
}

void MainWindow::RunCommand(CommandId id) { m_commands->Run(id); }
QAction* MainWindow::CommandAction(CommandId id) const { return m_commands->Action(id); }
int MainWindow::CommandStateUpdates() const { return m_commands->StateUpdates(); }
QString MainWindow::StatusText() const { return m_statusLine->text(); }
FaceSize MainWindow::DisplayMode() const { return m_faceList->Model()->DisplayMode(); }
int MainWindow::ItemCount() const { return m_faceList->ItemCount(); }
ui::FaceView* MainWindow::ViewFor(FaceSize size) const { return m_context->View(size); }

// The commands' states follow what a step changed: pending work (Save, the
// title's mark), the current face and the history. A mask move changes the
// face point only and leaves them alone. A change outside any step (a drag
// of the mask) is a step of its own.
void MainWindow::DocumentChanged(const FaceChanges& changes) {
    if (changes.HistoryChanged() || changes.Any(FaceChange::kPending | FaceChange::kCurrentFace))
        UpdateCommandStates();
    if (m_stepDepth > 0) {
        m_changedInStep = m_changedInStep || ChangesThings(changes);
    } else {
        if (ChangesThings(changes)) m_statusLine->Show(QString());
        KeepSettings();
    }
}

void MainWindow::UpdateCommandStates() {
    m_commands->UpdateStates();
    setWindowTitle(MainWindowTitle(m_ready && !m_closing && m_document.FaceCount() > 0, m_document.GameDir()));
    setWindowModified(m_ready && !m_closing && m_document.HasPendingWork());
}

void MainWindow::RunStep(const std::function<void()>& step) {
    if (m_stepDepth++ == 0) {
        m_changedInStep = false;
        m_statusTextsAtStep = m_context->statusTexts;
    }
    step();
    if (--m_stepDepth > 0) return;
    if (m_changedInStep && m_context->statusTexts == m_statusTextsAtStep) m_statusLine->Show(QString());
    KeepSettings();
}

void MainWindow::KeepSettings() {
    if (!m_ready) return;
    if (!m_closing) KeepViewSettings(*m_context);
    emit settingsChanged();
}

void MainWindow::KeepWindowPlace() {
    if (!isVisible() || isMinimized()) return;
    m_settings.windowGeometry = DescribeWindowPlace(*this).toStdString();
    emit settingsChanged();
}

// --- closing ----------------------------------------------------------------------

bool MainWindow::FinishSession() {
    if (!file::ConfirmSavePending(*m_context)) return false;
    m_closing = true;
    KeepViewSettings(*m_context);
    m_commands->SetAvailable(false);
    // No program's save is taken any more; the working files stay.
    m_outside->Stop();
    // Nothing paints from the store once it is released: the list and the views follow the notice.
    m_document.Close();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box, Alt+F4 and "退出(&X)" all come here.
    if (m_closing || FinishSession()) event->accept();
    else event->ignore();
}

}  // namespace morvex::app

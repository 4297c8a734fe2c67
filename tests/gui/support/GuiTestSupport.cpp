/*
 * Lets window tests run the real main window without a person at the screen. Settings are first
 * redirected to a temporary folder, then scripted handlers take the place of the prompts, and the
 * window opens on a synthetic game folder. A test queues its answers before it triggers a menu
 * command, since the handlers take them from the front of the queues while the command runs, and
 * reads the recorded requests afterwards. Range dialogs are answered by a timer that looks for the
 * active modal widget.
 */
#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "app/MainWindow.h"
#include "ui/RangeDialog.h"
#include "toolkit/PopupMenu.h"

namespace morvex::guitest {

namespace {
// The function-local static is created on the first call and kept until the process ends, so every
// caller gets the same folder; QTemporaryDir then deletes it.
QTemporaryDir& SettingsDir() {
    static QTemporaryDir settingsDir;
    return settingsDir;
}
}  // namespace

void UseTemporarySettings() { UseSettingsFolder(SettingsDir().path()); }

// QSettings::setPath does not affect QSettings objects that already exist, so this has to run
// before the first one is made.
void UseSettingsFolder(const QString& folder) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString TemporarySettingsFolder() { return SettingsDir().path(); }

GameDir::GameDir(const test::GameDirOptions& options) { test::MakeGameDir(m_dir.Path(), options); }

// --- scripted prompts ---------------------------------------------------------------

namespace {

// The first queued answer, or none; a cancelled dialog is queued as none too.
// (Read through a plain string: GCC 12 warns falsely when an optional<QString>
// is copied out of a container.)
std::optional<QString> TakeFront(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    const bool given = answers.front().has_value();
    QString text = given ? *answers.front() : QString();
    // The text was copied out above because popping destroys the element that front() refers to.
    answers.pop_front();
    if (!given) return std::nullopt;
    return text;
}

// Appends depth first, so a sub-menu's entries stand between its "text>" and a closing "<". A menu
// of Open, a separator and Edit holding Cut gives five strings: "Open=...", "-", "Edit>",
// "Cut=...", "<".
void Describe(const QMenu& menu, QStringList& out) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("-");
        } else if (action->menu()) {
            out << action->text() + QStringLiteral(">");
            Describe(*action->menu(), out);
            out << QStringLiteral("<");
        } else {
            const std::optional<int> command = tk::CommandOf(action);
            // An action without a command keeps its equals sign, with nothing after it.
            out << QStringLiteral("%1=%2").arg(action->text(), command ? app::CommandName(CommandId(*command)) : QString());
        }
    }
}
}  // namespace

QStringList DescribeMenu(const QMenu& menu) {
    QStringList out;
    Describe(menu, out);
    return out;
}

ScriptedPrompts::ScriptedPrompts() {
    app::SetRestoreListHandler([this](const std::vector<app::ListedBackup>& listed,
                                      std::optional<int> preselected) -> std::optional<int> {
        std::vector<std::filesystem::path> folders;
        for (const app::ListedBackup& backup : listed) folders.push_back(backup.folder);
        restoreLists.push_back(folders);
        restoreListings.push_back(listed);
        restorePreselected.push_back(preselected);
        if (m_restoreListAnswers.empty()) return app::kOtherFolder;
        // A queued nullopt is a cancelled list, unlike the empty queue above, which goes on to the
        // folder browser.
        std::optional<int> choice = m_restoreListAnswers.front();
        m_restoreListAnswers.pop_front();
        return choice;
    });
    tk::SetMessageHandler([this](const tk::MessageRequest& request) {
        messages.push_back(request);
        if (!m_messageAnswers.empty()) {
            tk::MessageResult answer = m_messageAnswers.front();
            m_messageAnswers.pop_front();
            return answer;
        }
        if (request.buttons == tk::MessageButtons::Ok) return tk::MessageResult::Ok;
        // Cancel lets the test run on instead of blocking; the count is what makes
        // WindowTest::cleanup fail it later.
        ++unexpectedQuestions;
        return tk::MessageResult::Cancel;
    });
    tk::SetFolderHandler([this](const QString& prompt, const QString& initial) -> std::optional<QString> {
        folderPrompts << prompt;
        folderStarts << initial;
        return TakeFront(m_folderAnswers);
    });
    tk::SetOpenFileHandler([this](const QStringList&, const QString& startFolder) -> std::optional<QString> {
        ++openFileRequests;
        openStarts << startFolder;
        return TakeFront(m_fileAnswers);
    });
    tk::SetSaveFileHandler([this](const QString& suggested) -> std::optional<QString> {
        saveSuggestions << suggested;
        return TakeFront(m_saveAnswers);
    });
    tk::SetPopupHandler([this](QMenu& menu, const QPoint&) -> std::optional<int> {
        // Described before an answer is looked for, so a popup that gets dismissed is recorded
        // too.
        popups.push_back(DescribeMenu(menu));
        if (m_popupAnswers.empty()) return std::nullopt;
        const std::optional<CommandId> command = m_popupAnswers.front();
        m_popupAnswers.pop_front();
        if (!command) return std::nullopt;
        return int(*command);
    });
}

// The handlers capture this, so they must be gone before the members are. They are cleared whoever
// set them last, so keep only one of these objects alive at a time.
ScriptedPrompts::~ScriptedPrompts() {
    app::SetRestoreListHandler({});
    tk::SetMessageHandler({});
    tk::SetFolderHandler({});
    tk::SetOpenFileHandler({});
    tk::SetSaveFileHandler({});
    tk::SetPopupHandler({});
}

QStringList ScriptedPrompts::messageTexts() const {
    QStringList texts;
    for (const tk::MessageRequest& m : messages) texts << m.text;
    return texts;
}

// Drops unused answers as well as the records, and resets the count of unexpected questions: a
// test that cares about those has to check before calling this.
void ScriptedPrompts::Clear() {
    messages.clear();
    folderPrompts.clear();
    folderStarts.clear();
    openFileRequests = 0;
    openStarts.clear();
    saveSuggestions.clear();
    popups.clear();
    restoreLists.clear();
    restoreListings.clear();
    restorePreselected.clear();
    unexpectedQuestions = 0;
    m_messageAnswers.clear();
    m_folderAnswers.clear();
    m_fileAnswers.clear();
    m_saveAnswers.clear();
    m_popupAnswers.clear();
    m_restoreListAnswers.clear();
}

// --- the main window -------------------------------------------------------------------

GameWindow::GameWindow(const std::filesystem::path& gameFolder) {
    // The path has to be in place before the window is built from the settings. As settings is
    // declared before m_dlg, it also outlives the window.
    settings.gamePath = gameFolder;
    m_dlg = std::make_unique<MainWindow>(settings);
    m_dlg->show();
    if (!QTest::qWaitForWindowExposed(m_dlg.get())) qWarning("main window not exposed");
    QCoreApplication::processEvents();
}

// Defined here because unique_ptr needs the complete MainWindow to delete it, and the header only
// declares that class.
GameWindow::~GameWindow() = default;

RangeAnswer::RangeAnswer(std::optional<ui::FaceRange> range) : m_range(range) {
    // A modal dialog's exec() holds up the test but still runs an event loop, so a timer started
    // beforehand can reach the dialog from inside it.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(10);
}

void RangeAnswer::Answer() {
    auto* dlg = qobject_cast<ui::RangeDialog*>(QApplication::activeModalWidget());
    // Until a range dialog is the active modal widget, the timer keeps polling; seen limits the
    // object to one answer.
    if (!dlg || seen) return;
    m_timer.stop();
    seen = true;
    caption = dlg->windowTitle();
    prompt = dlg->Prompt()->text();
    if (!m_range) {
        dlg->reject();
        return;
    }
    // Positions, typed as the labels the dialog reads.
    dlg->FromEdit()->setText(dlg->LabelText(m_range->from));
    dlg->ToEdit()->setText(dlg->LabelText(m_range->to));
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
}

// Placeholders such as %1 stay in the result, ready for arg() or FillsFormat; %n is replaced only
// when n is not negative.
QString Translated(const char* context, const char* source, int n) {
    return QCoreApplication::translate(context, source, nullptr, n);
}

bool FillsFormat(const QString& text, const QString& format) {
    // %n is not a placeholder here and would be compared literally, so the format must have its
    // count filled in already.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    const QStringList words = format.split(placeholder);
    if (!text.startsWith(words.front()) || !text.endsWith(words.back())) return false;
    qsizetype at = words.front().size();
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        // Taking the earliest match leaves the most text for the words still to come, so no
        // possible fit is missed.
        at = text.indexOf(words[i], at);
        if (at < 0) return false;
        at += words[i].size();
    }
    // Keeps the last words from overlapping those already matched. For the format "ab%1ba" the
    // text "aba" passes both end checks, but at is 2 and 3 - 2 is 1, so it is refused.
    return at <= text.size() - words.back().size();
}

QAction* MenuAction(MainWindow& dlg, CommandId command) {
    QMenuBar* bar = dlg.menuBar();
    return bar ? tk::FindCommand(bar, int(command)) : nullptr;
}

// trigger() runs directly connected slots before it returns, so answers to any prompts must be
// queued first. True means the item was found, not that its command succeeded.
bool TriggerMenuCommand(MainWindow& dlg, CommandId command) {
    QAction* action = MenuAction(dlg, command);
    if (!action) return false;
    action->trigger();
    return true;
}

void WindowTest::initTestCase() { UseTemporarySettings(); }

void WindowTest::init() {
    // A fresh folder per test: many of them write into the game files.
    m_game = std::make_unique<GameDir>();
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void WindowTest::cleanup() {
    // An unscripted question was answered with Cancel when it came up, so the test's own checks
    // may have passed; this catches it.
    QCOMPARE(m_prompts->unexpectedQuestions, 0);
    m_prompts.reset();
    m_game.reset();
}

}  // namespace morvex::guitest

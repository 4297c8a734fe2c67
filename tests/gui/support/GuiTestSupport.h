// Helpers for the window tests: settings in a temporary place, synthetic game
// folders, the main window on a folder, scripted answers to every prompt,
// and menu commands triggered through the real menu actions.
#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Prompts.h"
#include "app/Command.h"
#include "app/RestoreChooser.h"
#include "app/Settings.h"
#include "ui/RangeDialog.h"
#include "TestGameDir.h"

class QAction;
class QMenu;

namespace morvex::app {
class MainWindow;
}

namespace morvex::guitest {

using app::AppSettings;
using app::CommandId;
using app::MainWindow;

// Points the per-user settings at a fresh temporary folder for this process.
// Call once, before anything reads settings (initTestCase).
void UseTemporarySettings();
// Points them at a folder given (another process's temporary settings).
void UseSettingsFolder(const QString& folder);
// The folder UseTemporarySettings chose (on Windows the settings live in the
// registry under the program's name whatever the folder).
QString TemporarySettingsFolder();

// A synthetic game folder in a temporary folder. Complete: all eight files
// at their expected sizes (no message on opening). With fewer base records
// the check warns about the format, which ScriptedPrompts acknowledges.
class GameDir {
public:
    explicit GameDir(const test::GameDirOptions& options = {});
    // The folder as the settings keep it.
    std::filesystem::path Folder() const { return m_dir.Folder(); }
    std::filesystem::path Path() const { return m_dir.Path(); }

private:
    test::TempDir m_dir;
};

// Answers message boxes, the folder browser, the open- and save-file dialogs
// and popup menus from queues while alive, and records what was asked. A message box
// with an empty queue gets Ok (Ok-only boxes) or Cancel, and counts as
// unexpected when it offered a choice; an empty folder / file / popup queue
// cancels.
class ScriptedPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void AnswerMessage(tk::MessageResult answer) { m_messageAnswers.push_back(answer); }
    void AnswerFolder(std::optional<QString> folder) { m_folderAnswers.push_back(std::move(folder)); }
    void AnswerOpenFile(std::optional<QString> path) { m_fileAnswers.push_back(std::move(path)); }
    void AnswerSaveFile(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
    // The command to pick from the next popup menu (nothing dismisses it).
    void AnswerPopup(std::optional<CommandId> command) { m_popupAnswers.push_back(command); }
    // The row to pick from the next list of backups (kOtherFolder goes on to
    // the folder browser, nothing cancels); unscripted lists go on to the browser.
    void AnswerRestoreList(std::optional<int> choice) { m_restoreListAnswers.push_back(choice); }

    // What was shown, in order.
    std::vector<tk::MessageRequest> messages;
    QStringList messageTexts() const;
    QStringList folderPrompts;
    QStringList folderStarts;  // initial folder handed to each browser
    int openFileRequests = 0;
    QStringList openStarts;  // the folder each open dialog started in
    QStringList saveSuggestions;  // the path each save dialog started with
    // Each popup's entries as "text=command" (the command's name), sub-menus as
    // "text>" then their entries, separators as "-".
    std::vector<QStringList> popups;
    // The backup folders each restore list offered, in its order; the same
    // with the game each came from; and the one each list started on.
    std::vector<std::vector<std::filesystem::path>> restoreLists;
    std::vector<std::vector<app::ListedBackup>> restoreListings;
    std::vector<std::optional<int>> restorePreselected;
    // Message boxes with a choice that had no scripted answer.
    int unexpectedQuestions = 0;

    void Clear();

private:
    std::deque<tk::MessageResult> m_messageAnswers;
    std::deque<std::optional<QString>> m_folderAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::deque<std::optional<QString>> m_saveAnswers;
    std::deque<std::optional<CommandId>> m_popupAnswers;
    std::deque<std::optional<int>> m_restoreListAnswers;
};

// The entries of a menu in the notation of ScriptedPrompts::popups.
QStringList DescribeMenu(const QMenu& menu);

// The main window on a game folder, shown, with its first paint done.
class GameWindow {
public:
    explicit GameWindow(const std::filesystem::path& gameFolder);
    ~GameWindow();
    MainWindow& operator*() const { return *m_dlg; }
    MainWindow* operator->() const { return m_dlg.get(); }
    MainWindow* get() const { return m_dlg.get(); }
    AppSettings settings;

private:
    std::unique_ptr<MainWindow> m_dlg;
};

// Answers the next range dialog while alive: types the labels of the
// positions from and to into its edits and presses OK, or cancels it when no range is given; records what
// the dialog showed.
class RangeAnswer {
public:
    explicit RangeAnswer(std::optional<ui::FaceRange> range);
    bool seen = false;
    QString caption;
    QString prompt;

private:
    void Answer();
    std::optional<ui::FaceRange> m_range;
    QTimer m_timer;
};

// Runs the action on the modal dialog of that class once it is shown and
// running (the dialog's exec() has begun); ran says whether it did.
template <class Dialog>
class WhenShown {
public:
    explicit WhenShown(std::function<void(Dialog&)> action) : m_action(std::move(action)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            m_timer.stop();
            ran = true;
            m_action(*dialog);
        });
        m_timer.start(10);
    }
    bool ran = false;

private:
    std::function<void(Dialog&)> m_action;
    QTimer m_timer;
};

// A window test whose every test function gets a fresh game folder and
// scripted prompts, and must leave no question unanswered.
class WindowTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<GameDir> m_game;
    std::unique_ptr<ScriptedPrompts> m_prompts;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// A text of the editor in the language in use: tr() of the same source in
// the same context (with the count for a text with %n).
QString Translated(const char* context, const char* source, int n = -1);
// Whether text is format with its placeholders (%1 to %9) filled in: the
// format's own words appear in order, the first at the start of the text
// and the last at its end.
bool FillsFormat(const QString& text, const QString& format);

// The main menu's action of that command, or null.
QAction* MenuAction(MainWindow& dlg, CommandId command);
// Triggers the main menu item of that command; false when there is none.
bool TriggerMenuCommand(MainWindow& dlg, CommandId command);

}  // namespace morvex::guitest

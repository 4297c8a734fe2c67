#include "app/FileCommands.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/ConflictQuestion.h"
#include "app/EditorContext.h"
#include "app/FolderChooser.h"
#include "app/GameFileWatch.h"
#include "app/OutsideChangeTexts.h"
#include "app/PathText.h"
#include "app/SaveReport.h"
#include "app/StatusReport.h"
#include "facedata/GameDirectory.h"
#include "res/CheckTexts.h"
#include "res/Strings.h"

namespace morvex::app::file {

using tk::MessageButtons;
using tk::MessageIcon;
using tk::MessageResult;

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(FileCommands)
};
}  // namespace

QString EmptyListText() {
    return Texts::tr("没有读入头像。\n\n请用“文件 → 指定游戏目录”选择游戏所在的目录，然后按 F5 重读文件。\n"
                     "没有游戏时，可以用 morvex-tool demo 目录名 生成一个演示用的游戏目录，再选择它。");
}

// The directory chosen is used by the next reopen, or read at once.
void SetGameDir(EditorContext& c) {
    const std::optional<std::filesystem::path> folder = ChooseFolder(FolderPurpose::Game, c.settings.gamePath);
    if (!folder) return;
    c.settings.gamePath = *folder;
    if (c.Ask(Texts::tr("游戏目录已设为 %1\n要现在读入这个目录中的头像文件吗？").arg(ShownFolder(c.settings.gamePath)),
              MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes)
        return;
    ReloadFiles(c);
}

void ReloadFiles(EditorContext& c) {
    // The question comes before opening, since false means that the user cancelled or the save
    // failed, and the files now open must then stay.
    if (!ConfirmSavePending(c)) return;
    OpenGame(c, c.settings.gamePath);
}

// As closing's Yes: what is shown is saved, edits not yet replaced included.
void SaveFiles(EditorContext& c) {
    c.document.Replace();
    SaveAndReport(c);
}

void Exit(EditorContext& c) { c.window.close(); }

void TellOpened(EditorContext& c, const OpenReport& report) {
    const JournalOutcome& journal = report.journal;
    // The journal's outcome is told first, even when the files then fail to open.
    if (journal.state != JournalState::None)
        c.Tell(JournalMessage(journal),
               journal.state == JournalState::Completed ? MessageIcon::Information : MessageIcon::Warning);
    // Without the base files the status line is left alone; a format mismatch only warns and still
    // goes on to it.
    if (!report.check.baseOpened) {
        c.Tell(CheckMessage(text::kCannotOpenFiles, report.check, report.gameDir), MessageIcon::Error);
        return;
    }
    if (report.check.formatMismatch)
        c.Tell(CheckMessage(text::kFormatMismatch, report.check, report.gameDir), MessageIcon::Warning);
    c.ShowStatus(OpenedStatus(report.baseFaces, report.expansionFaces, report.gameDir));
}

namespace {
// A journal or a file of the wrong size met while the files were read again.
void TellReadAgain(EditorContext& c, const ReloadReport& reload) {
    const OpenReport& open = reload.reopen.open;
    // A journal this window's own failed save left was set aside: its changes are still pending.
    if (open.journal.state != JournalState::None && !reload.reopen.keptJournalSetAside)
        c.Tell(JournalMessage(open.journal),
               open.journal.state == JournalState::Completed ? MessageIcon::Information : MessageIcon::Warning);
    if (open.check.formatMismatch)
        c.Tell(CheckMessage(text::kFormatMismatch, open.check, open.gameDir), MessageIcon::Warning);
}
}  // namespace

void TellReloaded(EditorContext& c, const ReloadReport& reload) {
    if (reload.Reopened()) TellReadAgain(c, reload);
    c.ShowStatus(ReloadedStatus(reload));
}

void OpenGame(EditorContext& c, const std::filesystem::path& gameDir) {
    TellOpened(c, c.document.Open(gameDir));
    if (c.watch) c.watch->Rearm();
}

void OpenGameAtStart(EditorContext& c) {
    const std::filesystem::path& gameDir = c.settings.gamePath;
    const OpenReport report = c.document.Open(gameDir);
    if (c.watch) c.watch->Rearm();
    if (!report.check.baseOpened && gameDir.empty() && !HoldsAnyGameFile(gameDir)) return;
    TellOpened(c, report);
}

bool SaveAndReport(EditorContext& c) {
    const SaveReport report = c.document.Save(AskAboutConflicts(c));
    if (report.reload) {
        if (c.watch) c.watch->Rearm();  // the files now at the paths
        if (report.reload->Reopened()) TellReadAgain(c, *report.reload);
    }
    if (report.cancelled) {
        c.ShowStatus(Texts::tr("没有保存：两边都改过的头像还未决定取舍。"));
        return false;
    }
    if (const QString refused = SaveRefusedText(c.document.Store(), report); !refused.isEmpty()) {
        c.ShowStatus(Texts::tr("没有保存：其它程序改动了游戏文件。"));
        c.Tell(refused, MessageIcon::Error);
        return false;
    }
    QString status = SavedStatus(report.savedFaces, report.failedFaces, c.settings.gamePath);
    if (report.reload) status = ReadAgainBeforeSaveStatus(*report.reload) + QLatin1Char(' ') + status;
    c.ShowStatus(status);
    if (report.Ok()) return true;
    c.Tell(DescribeSaveFailures(c.document.Store(), report.result), MessageIcon::Error);
    return false;
}

bool ConfirmSavePending(EditorContext& c) {
    if (!c.document.HasPendingWork()) return true;
    const MessageResult answer =
        c.Ask(text::SaveChangesQuestion(), MessageIcon::Information, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) return false;
    // No lets the caller go on without saving, and nothing is dropped here.
    if (answer == MessageResult::No) return true;
    // Yes saves what is shown, edits not yet replaced included.
    c.document.Replace();
    // A save that failed stops here: the files stay open and the changes flagged.
    return SaveAndReport(c);
}

}  // namespace morvex::app::file

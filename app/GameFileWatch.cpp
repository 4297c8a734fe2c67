/*
 * Brings file notices and window activation together in one delayed check, which compares the open
 * game with the disk and either reads it again or reports the change in the status line. The check
 * ends by arming the watch again, and the last change told is remembered so that repeated notices
 * stay quiet.
 */
#include "app/GameFileWatch.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

#include "app/EditorContext.h"
#include "app/FileCommands.h"
#include "app/OutsideChangeTexts.h"
#include "app/PathText.h"

namespace morvex::app {

GameFileWatch::GameFileWatch(EditorContext& context, QObject& window)
    : QObject(&window), m_context(context), m_watch(kSettleMilliseconds, this) {
    connect(&m_watch, &PathWatch::settled, this, [this] { Check(); });
    window.installEventFilter(this);
}

bool GameFileWatch::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base class's result lets it go on to the window.
    if (event->type() == QEvent::WindowActivate) m_watch.SettleIn(0);  // once the activation is through
    return QObject::eventFilter(watched, event);
}

void GameFileWatch::Rearm() {
    const std::filesystem::path& gameDir = m_context.document.GameDir();
    if (!m_context.document.Store().IsFileOpen(FaceFileId::BaseLarge)) {
        m_watch.Clear();
        return;
    }
    // An empty game directory means the working folder, so it is watched as "." made absolute.
    QStringList paths{QFileInfo(gameDir.empty() ? QStringLiteral(".") : QStringOf(gameDir)).absoluteFilePath()};
    for (std::string_view name : kFaceFileNames)
        paths << QFileInfo(QStringOf(ResolveNoCase(gameDir, std::string(name)))).absoluteFilePath();
    m_watch.Watch(paths);
}

void GameFileWatch::Check() {
    FaceDocument& document = m_context.document;
    // A question or a step under way (an import showing its progress) is
    // not interrupted: the files are looked at once it is done.
    if (QApplication::activeModalWidget() || document.IsInStep()) {
        // The check puts itself off by another 150 ms each time until the dialog or step has
        // ended.
        m_watch.SettleIn(kSettleMilliseconds);
        return;
    }
    if (!document.Store().IsFileOpen(FaceFileId::BaseLarge)) return;
    const GameFilesChange change = document.ChangedOnDisk();
    if (!change.Any()) {
        // Forgetting the told change lets the same one be reported again if it comes back later.
        m_told = {};
    } else if (document.HasPendingWork()) {
        if (change != m_told) m_context.ShowStatus(ChangedWhilePendingStatus(change));
        m_told = change;
    } else {
        const ReloadReport reload = document.ReadChangedFiles();
        if (reload.Reopened()) {
            ++m_reloads;
            m_told = {};
            file::TellReloaded(m_context, reload);
        } else if (change != m_told) {
            // The files were not reopened, so the change can still be there at the next check; it
            // is told once.
            m_context.ShowStatus(ReloadedStatus(reload));
            m_told = change;
        }
    }
    Rearm();
}

}  // namespace morvex::app

/*
 * Turns bursts of file system notices into single settled signals by a single-shot timer, and
 * replaces the watched paths as a whole.
 */
#include "app/PathWatch.h"

#include <QFileInfo>

namespace morvex::app {

PathWatch::PathWatch(int settleMilliseconds, QObject* parent)
    : QObject(parent), m_settleMilliseconds(settleMilliseconds) {
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &PathWatch::settled);
    // The first notice of a burst starts the wait; later ones join it.
    const auto noticed = [this] {
        // A running wait is not restarted, so a steady stream of notices cannot keep putting
        // settled off.
        if (!m_settle.isActive()) m_settle.start(m_settleMilliseconds);
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, noticed);
}

void PathWatch::Watch(const QStringList& paths) {
    // Without this the new paths would join the old ones. A wait already running goes on.
    Clear();
    QStringList existing;
    for (const QString& path : paths)
        if (QFileInfo::exists(path)) existing << path;
    if (!existing.isEmpty()) m_watcher.addPaths(existing);
}

void PathWatch::Clear() {
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty()) m_watcher.removePaths(watched);
}

}  // namespace morvex::app

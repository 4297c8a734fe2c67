// Watching files and folders by their paths for another program's changes.
// QFileSystemWatcher loses a file that is replaced by a rename (it watched
// the file, not the name), so the paths are armed again by whoever reads
// them after each notice. A burst of notices (a program writing a file in
// pieces, or several files) is gathered: the first one starts a wait, later
// ones join it, and `settled` is sent once the wait is over.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace morvex::app {

class PathWatch : public QObject {
    Q_OBJECT
public:
    PathWatch(int settleMilliseconds, QObject* parent = nullptr);

    // Watches these paths (those that exist) and nothing else.
    void Watch(const QStringList& paths);
    void Clear();
    // Sends `settled` after this long, whether or not a notice came.
    void SettleIn(int milliseconds) { m_settle.start(milliseconds); }
    void StopWaiting() { m_settle.stop(); }

signals:
    void settled();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    int m_settleMilliseconds;
};

}  // namespace morvex::app

// Watching the open game's files for another program's changes, as a text
// editor watches a file: a file watcher's notice (re-armed after each, as it
// loses a file replaced by a rename), the window becoming active, and every
// save (the document checks itself there). With nothing pending the game is
// read again at once, the current face and the view kept; with changes
// pending the status line says so once, and the next save takes it up.
#pragma once

#include <QObject>

#include "app/PathWatch.h"
#include "facedata/OutsideChanges.h"

namespace morvex::app {

struct EditorContext;

class GameFileWatch : public QObject {
    Q_OBJECT
public:
    // Notices are gathered this long before the files are looked at: a
    // program saving several files, or one in pieces, is looked at once.
    static constexpr int kSettleMilliseconds = 150;

    // Watches the files of the document's game; checks whenever window becomes active.
    GameFileWatch(EditorContext& context, QObject& window);

    // Looks at the files now (and watches the files now at their paths).
    void Check();
    // Watches the files now at the game's paths and its folder.
    void Rearm();
    // How many times the files were read again by themselves (tests, benchmark).
    int Reloads() const { return m_reloads; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorContext& m_context;
    PathWatch m_watch;
    // The change last told while changes were pending: told once.
    GameFilesChange m_told;
    int m_reloads = 0;
};

}  // namespace morvex::app

// Writes the settings as they change, so that a session cut off (a crash, a
// kill) keeps them: each write holds only what differs from what the store
// holds. A change is written at once when nothing was written for a moment,
// else when the moment is over, so a face list stepped through with a key
// held down costs a write or two, not one a face.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "app/Settings.h"

namespace morvex::app {

class SettingsKeeper : public QObject {
    Q_OBJECT
public:
    // settings: the values in use, which it reads at every change; stored:
    // what the store holds now.
    SettingsKeeper(const AppSettings& settings, AppSettings stored);
    // The values in use may differ from the store's.
    void Changed();

private:
    void Write();

    const AppSettings& m_settings;
    AppSettings m_stored;
    QTimer m_pending;
    QElapsedTimer m_sinceWrite;
};

}  // namespace morvex::app

/*
 * Limits how often changed settings reach the store: a change is written at once or left to a
 * single-shot timer, which writes whatever the values are by then.
 */
#include "app/SettingsKeeper.h"

namespace morvex::app {

namespace {
// The least time between two writes.
constexpr int kWritePauseMs = 250;
}  // namespace

SettingsKeeper::SettingsKeeper(const AppSettings& settings, AppSettings stored)
    : m_settings(settings), m_stored(std::move(stored)) {
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, [this] { Write(); });
}

void SettingsKeeper::Changed() {
    if (m_pending.isActive()) return;
    // No write yet counts as a full pause; 100 ms after one, the timer gets 150 ms.
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : kWritePauseMs;
    if (since >= kWritePauseMs)
        Write();
    else
        m_pending.start(int(kWritePauseMs - since));
}

void SettingsKeeper::Write() {
    if (WriteChangedSettings(m_settings, m_stored)) m_sinceWrite.restart();
    m_stored = m_settings;
}

}  // namespace morvex::app

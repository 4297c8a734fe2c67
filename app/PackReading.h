// Reading a face pack for the editor on a thread of its own, so that the
// window stays responsive while a large pack is checked: a progress dialog
// (shown once the reading takes a moment) counts the members checked, and
// its Cancel stops the reading.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "facepack/PackReader.h"

namespace morvex::app {

struct EditorContext;

namespace pack {

// The pack at path, read and checked whole; nothing when the user stopped
// the reading. A thread that cannot be started refuses the pack (as memory
// running short does), by the reader's problems.
std::optional<facepack::PackReadResult> ReadPackWithProgress(EditorContext& context, const QString& path,
                                                             const QString& shown);

// Tests only: the progress dialog shows after this many milliseconds, and
// the hook runs on the reading thread before the pack is read, with the
// flag that asks the reading to stop.
void SetPackReadProgressDelayForTesting(int milliseconds);
void SetPackReadHookForTesting(std::function<void(const std::atomic<bool>& stop)> hook);

}  // namespace pack
}  // namespace morvex::app

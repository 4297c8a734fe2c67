/*
 * Pushes and pops Qt's stack of override cursors, so nested WaitCursor objects unwind correctly.
 */
#include "toolkit/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace morvex::tk {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace morvex::tk

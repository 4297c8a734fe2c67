/*
 * Diverts Qt's messages into the innermost living QuietQt of the calling thread, through one
 * handler installed once for the whole process.
 */
#include "facepack/QuietQt.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace morvex::facepack {
namespace {

thread_local std::vector<std::string>* t_kept = nullptr;
QtMessageHandler g_previous = nullptr;

void KeepOrPass(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Fatal messages pass on, since Qt aborts after them and the reason would be lost.
    if (t_kept && type != QtFatalMsg) {
        t_kept->push_back(message.toStdString());
        return;
    }
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

QuietQt::QuietQt() : m_outer(t_kept) {
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(KeepOrPass); });
    t_kept = &m_warnings;
}

QuietQt::~QuietQt() { t_kept = m_outer; }

}  // namespace morvex::facepack

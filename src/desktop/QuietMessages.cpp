// SPDX-License-Identifier: MIT
#include "QuietMessages.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace receiver_selector::desktop {
namespace {

// The platform plugin's warnings say why Qt could not start (no display, a missing library);
// they are kept back and shown only if Qt then gives up, so that a person learns the reason.
QList<QByteArray>& heldBackPlatformWarnings()
{
    static QList<QByteArray> warnings;
    return warnings;
}

// Qt logs from whichever thread has something to say (the Wayland plugin's event thread, say).
std::mutex heldBackLock;

// Held while stdio's standard error goes nowhere.
std::mutex quietLock;

ssize_t writeNowhere(void* /*unused*/, const char* /*unused*/, std::size_t size)
{
    return static_cast<ssize_t>(size);
}

int fatalStatus = 1;

void quietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromPlatformPlugin = context.category != nullptr && qstrncmp(context.category, "qt.qpa.", 7) == 0;
    const std::lock_guard held(heldBackLock);
    if (type == QtFatalMsg) {
        const std::lock_guard heard(quietLock);
        for (const QByteArray& warning : heldBackPlatformWarnings())
            std::fprintf(stderr, "%s\n", warning.constData());
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        // Qt is half started and another thread may be at work: no destructor may run now.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(fatalStatus);
    }
    if (fromPlatformPlugin && type != QtDebugMsg && type != QtInfoMsg && heldBackPlatformWarnings().size() < 8)
        heldBackPlatformWarnings().append(message.toLocal8Bit());
}

} // namespace

QuietStandardError::QuietStandardError() : held_(quietLock), host_(stderr)
{
    nowhere_ = fopencookie(
        nullptr, "w", cookie_io_functions_t{.read = nullptr, .write = writeNowhere, .seek = nullptr, .close = nullptr});
    if (nowhere_ != nullptr)
        stderr = nowhere_;
}

QuietStandardError::~QuietStandardError()
{
    stderr = host_;
    if (nowhere_ != nullptr)
        std::fclose(nowhere_);
}

void installQuietMessageHandler(int fatalExitStatus)
{
    fatalStatus = fatalExitStatus;
    qInstallMessageHandler(quietMessageHandler);
}

} // namespace receiver_selector::desktop

#include "QuietMessages.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>

namespace selector::platform {
namespace {

// The platform plugin's warnings say why Qt could not start (no display, a missing library);
// they are kept back and shown only if Qt then gives up, so that a person learns the reason.
QList<QByteArray>& heldBackPlatformWarnings()
{
    static QList<QByteArray> warnings;
    return warnings;
}

void quietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromPlatformPlugin = context.category != nullptr && qstrncmp(context.category, "qt.qpa.", 7) == 0;
    if (type == QtFatalMsg) {
        for (const QByteArray& warning : heldBackPlatformWarnings())
            std::fprintf(stderr, "%s\n", warning.constData());
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return; // Qt aborts after a fatal message
    }
    if (fromPlatformPlugin && type != QtDebugMsg && type != QtInfoMsg && heldBackPlatformWarnings().size() < 8)
        heldBackPlatformWarnings().append(message.toLocal8Bit());
}

} // namespace

void installQuietMessageHandler()
{
    qInstallMessageHandler(quietMessageHandler);
}

} // namespace selector::platform

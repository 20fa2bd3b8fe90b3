#include "platform/ui/html/shared_gl_context.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt GUI's setter of the context every new context shares with: exported for the browser
// engine, which declares it the same way, and otherwise declared only in Qt's private headers.
// The application sets it itself only when asked to share before it is made.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace platform {

namespace {

QOpenGLContext* g_sharedContext = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Qt warns that the sharing flag belongs before the application is made; set later it is read
// all the same (the engine sets it this way itself when it makes the context), so that one
// warning is dropped and every other message goes on as before.
void DropLateFlagWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("AA_ShareOpenGLContexts"))) return;
    if (g_previousHandler) g_previousHandler(type, context, text);
}

// Runs as the application ends, after the engine's own tidy-up (registered later, so run
// earlier) and while the display connection the context belongs to is still open.
void DeleteSharedContext() {
    if (QOpenGLContext::globalShareContext() == g_sharedContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_sharedContext;
    g_sharedContext = nullptr;
}

} // namespace

void ShareGlContextsFromNowOn() {
    if (QOpenGLContext::globalShareContext()) return;
    // As the application makes it when asked to at start-up: the default format, and set even
    // where it cannot be made (no GL at all), where the engine then draws without GL.
    g_sharedContext = new QOpenGLContext;
    g_sharedContext->setFormat(QSurfaceFormat::defaultFormat());
    g_sharedContext->create();
    qt_gl_set_global_share_context(g_sharedContext);
    qAddPostRoutine(DeleteSharedContext);
    // What the application sets with the context; the toolkit's GL widgets look at the flag.
    g_previousHandler = qInstallMessageHandler(DropLateFlagWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_previousHandler);
}

} // namespace platform

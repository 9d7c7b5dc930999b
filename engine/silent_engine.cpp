/*
 * Turns each open into a stored error text and a queued EngineError.
 */
#include "engine/silent_engine.h"

#include <QMetaObject>

void SilentEngine::SetFileName(const QString &path)
{
    m_fileName = path;
    m_error = QStringLiteral("Cannot play %1: no sound output is available.").arg(path);
    // Queued, so handlers run from this object's event loop, not inside the caller's
    // SetFileName().
    QMetaObject::invokeMethod(this, [this] { emit EngineError(); }, Qt::QueuedConnection);
}

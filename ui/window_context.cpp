/*
 * Forwards error reports and busy-cursor changes to the services in the Platform copy taken at
 * construction.
 */
#include "ui/window_context.h"

#include "core/names/names.h"
#include "platform/busy_cursor.h"
#include "platform/message_boxes.h"

WindowContext::WindowContext(MediaEngine *engine, const Platform &platform)
    : m_engine(engine)
    , m_platform(platform)
{}

WindowContext::~WindowContext() = default;

void WindowContext::StandardErrorReport(const QString &description)
{
    // Comes before the message so that the box doesn't open under a busy cursor.
    setBusy(false);
    m_platform.messages->show(errorPrefix() + description, MessageBoxes::Icon::Critical, kProgramName);
}

void WindowContext::setBusy(bool busy)
{
    m_platform.cursor->setBusy(busy);
}

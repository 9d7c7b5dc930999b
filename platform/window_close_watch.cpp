/*
 * Picks the close request for one window out of the raw X11 events and closes that window when a
 * modal one blocks it. forWindowSystem() creates a watch only on an xcb connection; the
 * constructor hooks it into the application and the destructor takes it out. nativeEventFilter()
 * lets every other event pass.
 */
#include "platform/window_close_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#ifdef VARNOLA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>

namespace {
quint32 internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    // xcb allocates the reply with malloc and leaves it to the caller; free() accepts the null of
    // a failed request.
    std::free(reply);
    return atom;
}
} // namespace
#endif

std::unique_ptr<WindowCloseWatch> WindowCloseWatch::forWindowSystem(QWidget *window)
{
#ifdef VARNOLA_HAVE_XCB
    auto *x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        return std::make_unique<WindowCloseWatch>(window, internAtom(connection, "WM_PROTOCOLS"),
                                                  internAtom(connection, "WM_DELETE_WINDOW"));
#else
    Q_UNUSED(window);
#endif
    return nullptr;
}

WindowCloseWatch::WindowCloseWatch(QWidget *window, quint32 protocolsAtom, quint32 deleteWindowAtom)
    : m_window(window)
    , m_protocols(protocolsAtom)
    , m_deleteWindow(deleteWindowAtom)
{
    // The application object must exist before a watch is constructed.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowCloseWatch::~WindowCloseWatch()
{
    // The application may already be gone when the watch is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WindowCloseWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef VARNOLA_HAVE_XCB
    if (!m_window || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // WM_PROTOCOLS also carries other messages, such as pings, so the first data word must name
    // the close request. internalWinId() does not create a native window, as winId() would.
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow
        || client->window != m_window->internalWinId())
        return false;
    // Unblocked, Qt delivers the close itself.
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || modal == m_window->windowHandle())
        return false;
    // Queued, so that close() and its handlers run from the event loop and not inside this filter.
    QMetaObject::invokeMethod(m_window.data(), &QWidget::close, Qt::QueuedConnection);
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

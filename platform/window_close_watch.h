#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <memory>

// Closing a window from the window manager (its close box, Alt+F4, the task bar) while a modal
// window is up: Qt drops the request, since the window is blocked. The program must end whatever
// else is open, so this watches the window system's close requests for one window and closes it
// itself. Only X11 is watched; elsewhere Qt's own handling stays.
class WindowCloseWatch : public QAbstractNativeEventFilter
{
public:
    // Watches window on the running X11 connection; null on any other window system.
    static std::unique_ptr<WindowCloseWatch> forWindowSystem(QWidget *window);
    // The X11 atoms WM_PROTOCOLS and WM_DELETE_WINDOW as the connection names them.
    WindowCloseWatch(QWidget *window, quint32 protocolsAtom, quint32 deleteWindowAtom);
    ~WindowCloseWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
    quint32 m_protocols;
    quint32 m_deleteWindow;
};

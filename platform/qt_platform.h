#pragma once

#include "platform/platform.h"

#include <memory>

class QWidget;

// The real services: Qt dialogs and menus, QSettings, a lock file, QProcess.
class QtPlatform
{
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    Platform platform() const { return m_platform; }
    // The window whose pointer the busy cursor changes, and the parent of message boxes.
    void setMainWindow(QWidget *window);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Platform m_platform;
};

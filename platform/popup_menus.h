#pragma once

#include <QPoint>

class QMenu;

class PopupMenus
{
public:
    virtual ~PopupMenus() = default;
    // Modal: the chosen item's action has been triggered when this returns.
    virtual void popup(QMenu *menu, const QPoint &globalPos) = 0;
};

#pragma once

#include <QString>

class MessageBoxes
{
public:
    enum class Icon { None, Critical, Exclamation, Information };

    virtual ~MessageBoxes() = default;
    // Modal: returns when the user has dismissed the box (an OK button only).
    virtual void show(const QString &text, Icon icon, const QString &title) = 0;
};

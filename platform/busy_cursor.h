#pragma once

// The main window's mouse pointer: the hourglass or the default pointer.
class BusyCursor
{
public:
    virtual ~BusyCursor() = default;
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;
};

#pragma once

class QLabel;
class QWidget;

// What screen readers (AT-SPI on Linux) are told beyond Qt's own accessible interfaces: the
// program's windows with their open popup menus, plain containers as what they are, and list rows
// that can be activated as a double-click activates them.
namespace accessibility {

// Installs the program's accessible interfaces; later calls do nothing. A widget a screen reader
// has already asked about keeps the interface it was given, so this runs before widgets are made
// (describeWindow and the lists below call it).
void install();

enum class WindowRole { Frame, Dialog };

// Shows window as a frame (a main window) or a dialog, with its popup menus among its children
// while they are open. Called in the window's constructor.
void describeWindow(QWidget *window, WindowRole role);

// Offers label's text to a screen reader as text it can step through line by line; the text is
// the label's own, line breaks and all. Called before the label is shown.
void describeLines(QLabel *label);

// A list whose rows a screen reader can activate; its constructor calls install().
class ActivatableRows
{
public:
    virtual ~ActivatableRows() = default;
    // Does to row what a double-click on it does.
    virtual void activateRow(int row) = 0;
};

} // namespace accessibility

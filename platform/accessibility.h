#pragma once

class QLabel;
class QWidget;

// What screen readers (AT-SPI on Linux) are told beyond Qt's own accessible interfaces: open
// popup menus among the application's windows, the program's windows and plain containers as what
// they are, list rows that can be activated as a double-click activates them, and text by lines.
namespace accessibility {

// Installs the program's accessible interfaces; later calls do nothing. A widget a screen reader
// has already asked about keeps the interface it was given, so this runs before widgets are made
// (describeWindow and the lists below call it).
void install();

enum class WindowRole { Frame, Dialog };

// Shows window as a frame (a main window) or a dialog: Qt calls a plain widget's window a filler.
// Called in the window's constructor.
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

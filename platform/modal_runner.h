#pragma once

class QDialog;

// Shows one of the program's own windows modally; returns when it has closed.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    virtual void runModal(QDialog *dialog) = 0;
};

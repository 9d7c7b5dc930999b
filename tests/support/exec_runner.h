#pragma once

#include "platform/modal_runner.h"

#include <QDialog>
#include <QTimer>

#include <functional>

// Runs the real modal loop, scripted from inside it: script gets the dialog once its loop runs.
class ExecRunner : public ModalRunner
{
public:
    std::function<void(QDialog *)> script;
    void runModal(QDialog *dialog) override
    {
        QTimer::singleShot(0, dialog, [this, dialog] { script(dialog); });
        dialog->exec();
    }
};

#pragma once

#include <QString>

#include <stdexcept>

// A step of a handler that failed; the handler reports description() and goes on with the next
// step, as the standard error report asks.
class StepError : public std::runtime_error
{
public:
    explicit StepError(const QString &description)
        : std::runtime_error(description.toStdString())
        , m_description(description)
    {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

// Runs one step of a handler; a failing step goes to report(description) and the handler goes on.
template <typename Step, typename Report>
bool runStep(Step &&step, Report &&report)
{
    try {
        step();
        return true;
    } catch (const StepError &e) {
        report(e.description());
        return false;
    }
}

#pragma once
// The prompter of the tests: installed as the process-wide one while it lives,
// it records every message box and answers it at once, with the next queued
// answer or else the box's default button. What the box's loop would run
// meanwhile (a disconnect, say) can be run while it is asked.

#include <deque>
#include <functional>
#include <vector>

#include "platform/windowing/Prompter.h"

namespace testsupport
{
class AnsweringPrompter : public platform::IPrompter
{
public:
    AnsweringPrompter();
    ~AnsweringPrompter() override;

    int Prompt(const platform::MessageBoxRequest& request) override;

    // Answers given to the next boxes, oldest first.
    std::deque<int> answers;
    // Every box asked for, in order.
    std::vector<platform::MessageBoxRequest> asked;
    // Runs once, while the next box is asked (before its answer).
    std::function<void()> whileAsked;

private:
    platform::IPrompter* m_previous;
};
}

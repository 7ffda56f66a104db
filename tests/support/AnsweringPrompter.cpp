#include "tests/support/AnsweringPrompter.h"

#include <utility>

namespace testsupport
{
AnsweringPrompter::AnsweringPrompter() : m_previous(platform::SetPrompter(this)) {}

AnsweringPrompter::~AnsweringPrompter() { platform::SetPrompter(m_previous); }

int AnsweringPrompter::Prompt(const platform::MessageBoxRequest& request)
{
    asked.push_back(request);
    if (whileAsked)
        std::exchange(whileAsked, nullptr)();
    if (!answers.empty())
    {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return platform::DefaultAnswerOf(request.flags);
}
}

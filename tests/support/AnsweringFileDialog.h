#pragma once
// The file chooser of the tests: installed as the process-wide one while it
// lives, it records every request and answers with the next queued name (an
// empty name, or none left, cancels).

#include <deque>
#include <string>
#include <vector>

#include "platform/windowing/FileDialog.h"

namespace testsupport
{
class AnsweringFileDialog : public platform::IFileDialog
{
public:
    AnsweringFileDialog() { m_previous = platform::SetFileDialog(this); }
    ~AnsweringFileDialog() override { platform::SetFileDialog(m_previous); }
    AnsweringFileDialog(const AnsweringFileDialog&) = delete;
    AnsweringFileDialog& operator=(const AnsweringFileDialog&) = delete;

    bool PromptFileName(platform::FileDialogRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty() || answers.front().empty())
        {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        request.fileName = answers.front();
        answers.pop_front();
        return true;
    }

    std::deque<std::wstring> answers;
    std::vector<platform::FileDialogRequest> asked;

private:
    platform::IFileDialog* m_previous = nullptr;
};
}

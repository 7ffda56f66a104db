#pragma once
// The file chooser of the tests: installed as the process-wide one while it
// lives, it records every request and answers with the next queued name (an
// empty name, or none left, cancels). Where several files may be chosen, an
// answer names them separated by line feeds.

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
        request.fileNames.clear();
        if (request.multiSelect)
        {
            for (size_t begin = 0; begin <= request.fileName.size();)
            {
                size_t end = request.fileName.find(L'\n', begin);
                if (end == std::wstring::npos)
                    end = request.fileName.size();
                request.fileNames.push_back(request.fileName.substr(begin, end - begin));
                begin = end + 1;
            }
            request.fileName = request.fileNames.front();
        }
        return true;
    }

    std::deque<std::wstring> answers;
    std::vector<platform::FileDialogRequest> asked;

private:
    platform::IFileDialog* m_previous = nullptr;
};
}

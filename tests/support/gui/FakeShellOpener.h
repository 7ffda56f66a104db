#pragma once
// The shell opener of the tests: installed while it lives, it records every
// target and answers with the result given (above 32 for an opened target).

#include <string>
#include <vector>

#include "platform/gui/ShellOpen.h"

namespace testsupport
{
class FakeShellOpener : public gui::IShellOpener
{
public:
    explicit FakeShellOpener(int result = 42) : result(result), m_previous(gui::SetShellOpener(this)) {}
    ~FakeShellOpener() override { gui::SetShellOpener(m_previous); }

    int Open(const std::wstring& target) override
    {
        opened.push_back(target);
        return result;
    }

    int result;
    std::vector<std::wstring> opened;

private:
    gui::IShellOpener* m_previous;
};
}

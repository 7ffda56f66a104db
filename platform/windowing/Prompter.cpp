#include "platform/windowing/Prompter.h"

#include <atomic>
#include <cstdio>

#include "platform/text/Text.h"
#include "platform/threads/NestedLoop.h"

namespace platform
{
namespace
{
std::atomic<IPrompter*> g_prompter{nullptr};
}

IPrompter* SetPrompter(IPrompter* prompter) { return g_prompter.exchange(prompter); }

IPrompter* GetPrompter() { return g_prompter.load(); }

int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags, void* owner)
{
    if (IPrompter* prompter = GetPrompter())
    {
        // A box runs a loop of its own, whoever answers it.
        const CNestedLoop nested;
        return prompter->Prompt(MessageBoxRequest{text, caption, flags, owner});
    }
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    return 0;
}

int ButtonsOf(uint32_t flags, int (&buttons)[3])
{
    switch (flags & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons[0] = IDOK, buttons[1] = IDCANCEL;
        return 2;
    case MB_ABORTRETRYIGNORE:
        buttons[0] = IDABORT, buttons[1] = IDRETRY, buttons[2] = IDIGNORE;
        return 3;
    case MB_YESNOCANCEL:
        buttons[0] = IDYES, buttons[1] = IDNO, buttons[2] = IDCANCEL;
        return 3;
    case MB_YESNO:
        buttons[0] = IDYES, buttons[1] = IDNO;
        return 2;
    case MB_RETRYCANCEL:
        buttons[0] = IDRETRY, buttons[1] = IDCANCEL;
        return 2;
    default:
        buttons[0] = IDOK;
        return 1;
    }
}

int DefaultAnswerOf(uint32_t flags)
{
    int buttons[3] = {};
    const int count = ButtonsOf(flags, buttons);
    int index = 0;
    if ((flags & MB_DEFMASK) == MB_DEFBUTTON2)
        index = 1;
    else if ((flags & MB_DEFMASK) == MB_DEFBUTTON3)
        index = 2;
    return buttons[index < count ? index : 0];
}
}

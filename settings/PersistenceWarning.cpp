#include "settings/PersistenceWarning.h"

#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "settings/PersistableDispatch.h"

std::wstring GetApplicationTitle() { return platform::GetApplicationTitle(); }

void ShowPersistenceWarning(const std::wstring& text)
{
    platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
}

std::wstring ReadFailureText(const std::wstring& path, const std::wstring& cause, const std::wstring& kept)
{
    const size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring text = cause;
    if (name.empty() || cause.find(name) == std::wstring::npos)
        text = L"The settings file \"" + path + L"\" could not be read:\n" + cause;
    if (!kept.empty())
        text += L"\nThe unreadable file was kept as \"" + kept + L"\".";
    return text;
}

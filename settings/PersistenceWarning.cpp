#include "settings/PersistenceWarning.h"

#include "platform/Prompter.h"
#include "settings/PersistableDispatch.h"

std::wstring GetApplicationTitle()
{
    std::wstring title = L"Zentry8";
    TryLoadStringResource(kApplicationTitleId, title);
    return title;
}

void ShowPersistenceWarning(const std::wstring& text)
{
    platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
}

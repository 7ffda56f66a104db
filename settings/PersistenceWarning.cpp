#include "settings/PersistenceWarning.h"

#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "settings/PersistableDispatch.h"

std::wstring GetApplicationTitle() { return platform::GetApplicationTitle(); }

void ShowPersistenceWarning(const std::wstring& text)
{
    platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
}

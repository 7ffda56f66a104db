#include "settings/PersistenceWarning.h"

#include "platform/Prompter.h"
#include "platform/ResourcePackage.h"
#include "settings/PersistableDispatch.h"

std::wstring GetApplicationTitle() { return platform::GetApplicationTitle(); }

void ShowPersistenceWarning(const std::wstring& text)
{
    platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
}

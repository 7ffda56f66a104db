#include "app/accounts/AccountTexts.h"

#include "settings/PersistableDispatch.h"

namespace Accounts
{
std::wstring LoadAccountText(uint32_t id)
{
    std::wstring text;
    if (!TryLoadStringResource(id, text))
        text = L"String " + std::to_wstring(id);
    return text;
}
}

#pragma once
// The resource texts of the accounts' messages and menus.

#include <cstdint>
#include <string>

namespace Accounts
{
// The string of the resource library; "String <id>" when it is missing.
std::wstring LoadAccountText(uint32_t id);
}

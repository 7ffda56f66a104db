#include "ui/WindowException.h"

bool CWindowException::BuildMessage(std::wstring& message) const
{
    switch (GetKind())
    {
    case General: message = L"General Exception"; break;
    case WindowCreation: message = L"Unable to create the window"; break;
    default: return false;
    }
    if (!GetDescription().empty())
        message += L" " + GetDescription();
    if (GetLastError() != 0)
        message += L" Last Error - " + std::to_wstring(GetLastError());
    return true;
}

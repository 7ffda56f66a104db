#include "platform/framework/CommandLineInfo.h"

#include <cwctype>

namespace platform
{
bool CCommandLineInfo::SameSwitch(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

bool CCommandLineInfo::IsKnownSwitch(const std::wstring& name) const
{
    if (SameSwitch(name, L"dde") || SameSwitch(name, L"p") || SameSwitch(name, L"pt"))
        return true;
    constexpr const wchar_t* kDrone = L"DRONE:";
    constexpr size_t kDroneLength = 6;
    return name.size() > kDroneLength && SameSwitch(name.substr(0, kDroneLength), kDrone);
}

void CCommandLineInfo::ParseParam(const std::wstring& param, bool isSwitch, bool /*isLast*/)
{
    if (isSwitch)
    {
        m_printToArguments = 0;
        if (SameSwitch(param, L"dde"))
            m_nShellCommand = FileDDE;
        else if (SameSwitch(param, L"p"))
            m_nShellCommand = FilePrint;
        else if (SameSwitch(param, L"pt"))
        {
            m_nShellCommand = FilePrintTo;
            m_printToArguments = 3;
        }
        return;
    }
    if (m_strFileName.empty())
    {
        m_strFileName = param;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    switch (m_printToArguments)
    {
    case 3: m_strPrinterName = param; break;
    case 2: m_strDriverName = param; break;
    case 1: m_strPortName = param; break;
    default: return;
    }
    --m_printToArguments;
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::wstring>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::wstring& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        const bool isSwitch =
            !argument.empty() && (argument[0] == L'-' || (argument[0] == L'/' && info.IsKnownSwitch(argument.substr(1))));
        if (isSwitch)
            info.ParseParam(argument.substr(1), true, last);
        else
            info.ParseParam(argument, false, last);
    }
}
}

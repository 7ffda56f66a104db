#include "app/shell/ZentryCommandLineInfo.h"

bool CZentryCommandLineInfo::IsKnownSwitch(const std::wstring& name) const
{
    return SameSwitch(name, L"FilePath") || SameSwitch(name, L"NoSplash") ||
           SameSwitch(name, L"NamedConfigDirectory") || CCommandLineInfo::IsKnownSwitch(name);
}

void CZentryCommandLineInfo::ParseParam(const std::wstring& param, bool isSwitch, bool isLast)
{
    if (isSwitch)
    {
        m_pending = None;
        if (SameSwitch(param, L"FilePath"))
            m_pending = FilePath;
        else if (SameSwitch(param, L"NoSplash"))
            m_bShowSplash = false;
        else if (SameSwitch(param, L"NamedConfigDirectory"))
            m_pending = NamedConfigDirectory;
        else
            CCommandLineInfo::ParseParam(param, isSwitch, isLast);
        return;
    }
    switch (m_pending)
    {
    case FilePath:
        m_filePathGiven = true;
        m_filePath = param;
        break;
    case NamedConfigDirectory: m_namedConfigDirectory = param; break;
    default: CCommandLineInfo::ParseParam(param, isSwitch, isLast); return;
    }
    m_pending = None;
}

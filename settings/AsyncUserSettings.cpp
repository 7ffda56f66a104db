#include "settings/AsyncUserSettings.h"

namespace
{
IOcoPricesSessions* g_sessions = nullptr;
}

IOcoPricesSessions* GetOcoPricesSessions() noexcept
{
    return g_sessions;
}

IOcoPricesSessions* SetOcoPricesSessions(IOcoPricesSessions* sessions) noexcept
{
    IOcoPricesSessions* previous = g_sessions;
    g_sessions = sessions;
    return previous;
}

CAsyncUserSettings* CAsyncUserSettings::Create(IUserSettingsRequestWindow& window, int32_t userId, bool enabled)
{
    return new CAsyncUserSettings(window, userId, enabled);
}

CAsyncUserSettings::CAsyncUserSettings(IUserSettingsRequestWindow& window, int32_t userId, bool enabled)
    : m_window(window), m_package(userId, enabled)
{
    m_window.BeginRequest();
}

CAsyncUserSettings::~CAsyncUserSettings() = default;

void CAsyncUserSettings::OnQuerySucceeded()
{
    m_window.EndRequest();
    delete this;
}

void CAsyncUserSettings::OnQueryFailed()
{
    m_window.PostMessage(kFailedMessage, m_package.GetFlag() ? 1 : 0, 0);
    m_window.EndRequest();
    delete this;
}

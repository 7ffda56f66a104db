#include "settings/SessionSettingsSource.h"

CSessionSettingsSource::~CSessionSettingsSource()
{
    for (const auto& [key, forwarder] : m_forwarders)
        m_options.RemoveListener(key.first, *forwarder);
}

void CSessionSettingsSource::AddListener(int32_t kind, Zentry::ServerConnection::ISessionSettingsListener& listener)
{
    std::unique_ptr<CForwarder>& forwarder = m_forwarders[Key(kind, &listener)];
    if (!forwarder)
        forwarder = std::make_unique<CForwarder>(listener);
    // Again: the registration moves to the end of the kind's order.
    m_options.AddListener(kind, *forwarder);
}

void CSessionSettingsSource::RemoveListener(int32_t kind, Zentry::ServerConnection::ISessionSettingsListener& listener)
{
    const auto found = m_forwarders.find(Key(kind, &listener));
    if (found == m_forwarders.end())
        return;
    m_options.RemoveListener(kind, *found->second);
    m_forwarders.erase(found);
}

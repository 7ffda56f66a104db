#include "grid/views/DynamicInstLinkRegistry.h"

#include <algorithm>
#include <vector>

#include "grid/views/DynamicInstLink.h"
#include "session/OrdoCollection.h"
#include "session/PriceInterestSelectNotification.h"

CDynamicInstLinkRegistry::CDynamicInstLinkRegistry(Zentry::ServerConnection::COrdoCollection* sessions,
                                                   platform::IWindowThreadLoop& loop,
                                                   const platform::IMonotonicClock& clock)
    : m_sessions(sessions), m_publisher(std::make_unique<CDelayedDynamicInstSelectionPublisher>(*this, loop, clock))
{
    if (m_sessions)
        m_sessions->Subscribe(this);
}

CDynamicInstLinkRegistry::~CDynamicInstLinkRegistry()
{
    if (m_sessions)
        m_sessions->Unsubscribe(this);
    m_publisher.reset();
    m_links.clear();
    m_current.clear();
}

void CDynamicInstLinkRegistry::Register(CDynamicInstLink& link)
{
    m_links.emplace(link.GetChannel(), &link);
}

void CDynamicInstLinkRegistry::Unregister(CDynamicInstLink& link)
{
    auto [first, last] = m_links.equal_range(link.GetChannel());
    for (; first != last; ++first)
        if (first->second == &link)
        {
            m_links.erase(first);
            return;
        }
}

void CDynamicInstLinkRegistry::MoveToChannel(CDynamicInstLinkRegistry* links, CDynamicInstLink& link,
                                             bool& registered, nsDynamicInstLink::CChannelId channel)
{
    if (channel == link.GetChannel())
        return;
    if (registered)
    {
        if (links && link.GetChannel() != nsDynamicInstLink::kNoChannel)
            links->Unregister(link);
        registered = false;
    }
    link.CDynamicInstLink::SetChannel(channel);
    if (channel != nsDynamicInstLink::kNoChannel && links)
    {
        links->Register(link);
        registered = true;
    }
}

bool CDynamicInstLinkRegistry::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                                      const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() == CZentryInternalNotification::PriceInterestSelected)
        if (const auto* selection = dynamic_cast<const CPriceInterestSelectNotification*>(&notification))
            m_publisher->Publish(*selection);
    return true;
}

bool CDynamicInstLinkRegistry::IsRegisteredOn(const CDynamicInstLink* link,
                                              nsDynamicInstLink::CChannelId channel) const
{
    const auto [first, last] = m_links.equal_range(channel);
    return std::any_of(first, last, [link](const auto& entry) { return entry.second == link; });
}

void CDynamicInstLinkRegistry::OnInstSelection(const CPriceInterestSelectNotification& notification)
{
    const nsDynamicInstLink::CChannelId channel = notification.GetChannel();
    const CInstLocator& locator = notification.GetInstLocator();
    const int32_t account = notification.GetAccountId();
    CInstLocator& current = m_current[{channel, account}];
    if (locator == current)
        return;

    // A copy: windows may register, leave or change channel while they are
    // told. Each is told once, and only while it is still entered under the
    // channel, so a window that left (or was destroyed, which makes it
    // leave) is never reached through its old address.
    const auto [first, last] = m_links.equal_range(channel);
    std::vector<CDynamicInstLink*> windows;
    for (auto it = first; it != last; ++it)
        if (std::find(windows.begin(), windows.end(), it->second) == windows.end())
            windows.push_back(it->second);
    for (CDynamicInstLink* window : windows)
        if (IsRegisteredOn(window, channel) && window->GetChannel() == channel)
        {
            // An instrument id of another account's server names another
            // instrument here, or none.
            const int32_t own = window->GetLinkAccountId();
            if (own == 0 || own == account)
                window->OnLinkedInstrumentSelected(locator);
        }

    current = locator;
}

#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"

#include <algorithm>

void CInstLocSubscriptionsUpdatedProvider::AddObserver(CInstLocSubscriptionsUpdatedSubscriber& observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void CInstLocSubscriptionsUpdatedProvider::RemoveObserver(CInstLocSubscriptionsUpdatedSubscriber& observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}

template <typename Call> void CInstLocSubscriptionsUpdatedProvider::Notify(const Call& call)
{
    const auto snapshot = m_observers;
    for (CInstLocSubscriptionsUpdatedSubscriber* observer : snapshot)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            call(*observer);
}

void CInstLocSubscriptionsUpdatedProvider::NotifySubscriptionsUpdated(const CLocators& removed, const CLocators& added)
{
    Notify([&](CInstLocSubscriptionsUpdatedSubscriber& observer) { observer.OnSubscriptionsUpdated(removed, added); });
}

void CInstLocSubscriptionsUpdatedProvider::NotifyAllPricesGranted()
{
    Notify([](CInstLocSubscriptionsUpdatedSubscriber& observer) { observer.OnAllPricesGranted(); });
}

void CInstLocSubscriptionsUpdatedProvider::NotifyStarted()
{
    Notify([](CInstLocSubscriptionsUpdatedSubscriber& observer) { observer.OnStarted(); });
}

void CInstLocSubscriptionsUpdatedProvider::NotifyStopped()
{
    Notify([](CInstLocSubscriptionsUpdatedSubscriber& observer) { observer.OnStopped(); });
}

CInstLocSubscriptionsUpdatedSubscriber::CInstLocSubscriptionsUpdatedSubscriber(
    CInstLocSubscriptionsUpdatedProvider& provider)
    : m_provider(provider)
{
    m_provider.AddObserver(*this);
}

CInstLocSubscriptionsUpdatedSubscriber::~CInstLocSubscriptionsUpdatedSubscriber()
{
    m_provider.RemoveObserver(*this);
}

void CInstLocSubscriptionsUpdatedSubscriber::OnSubscriptionsUpdated(const CLocators&, const CLocators&) {}
void CInstLocSubscriptionsUpdatedSubscriber::OnAllPricesGranted() {}
void CInstLocSubscriptionsUpdatedSubscriber::OnStarted() {}
void CInstLocSubscriptionsUpdatedSubscriber::OnStopped() {}

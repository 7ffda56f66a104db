#include "prices/registry/SubscribedInstLoc.h"

#include "prices/registry/ClientInstLocSubscriptions.h"

CSubscribedInstLoc::CSubscribedInstLoc(const CInstLocator& locator)
{
    Hold(locator);
}

CSubscribedInstLoc::CSubscribedInstLoc(const CSubscribedInstLoc& other)
{
    Hold(other.m_locator);
}

CSubscribedInstLoc& CSubscribedInstLoc::operator=(const CSubscribedInstLoc& other)
{
    return *this = other.m_locator;
}

CSubscribedInstLoc& CSubscribedInstLoc::operator=(const CInstLocator& locator)
{
    // An equal locator (the copy of the sequence id is not compared) keeps
    // its reference and its fields.
    if (locator == m_locator)
        return *this;
    // Subscribe first, so that a locator still in use never drops to no
    // reference in between.
    const CInstLocator old = m_locator;
    const bool held = m_held;
    Hold(locator);
    if (held)
        if (CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions())
            subscriptions->Unsubscribe(old);
    return *this;
}

CSubscribedInstLoc::~CSubscribedInstLoc()
{
    Release();
}

void CSubscribedInstLoc::Hold(const CInstLocator& locator)
{
    m_locator = locator;
    m_held = false;
    if (CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions())
    {
        subscriptions->Subscribe(locator);
        m_held = true;
    }
}

void CSubscribedInstLoc::Release() noexcept
{
    if (!m_held)
        return;
    m_held = false;
    if (CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions())
        subscriptions->Unsubscribe(m_locator);
}

bool CSubscribedInstLoc::WouldExceedSubscriptionLimit(const CInstLocator& locator)
{
    const CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions();
    return subscriptions && subscriptions->WouldExceedLimit(locator);
}

#include "records/Probe.h"

#include "foundation/DiagnosticsRegistry.h"
#include "foundation/Locker.h"

namespace Diagnostics
{
using Locker = Locking::CLocker<Locking::CCriticalSection>;

void CProbe<int64_t>::CImpl::Read(DataValue& value)
{
    if (!IsActive())
    {
        value.emplace<0>(0);
        return;
    }
    Locker lock(m_lock);
    value.emplace<3>(m_total);
}

void CProbe<int64_t>::CImpl::Subscribe(std::shared_ptr<IProbeSubscriber<int64_t>> subscriber)
{
    Locker lock(m_lock);
    m_subscribers.push_back(std::move(subscriber));
}

void CProbe<int64_t>::CImpl::Add(int64_t amount)
{
    int64_t total = 0;
    std::vector<std::shared_ptr<IProbeSubscriber<int64_t>>> subscribers;
    {
        Locker lock(m_lock);
        m_total += amount;
        total = m_total;
        subscribers = m_subscribers;
    }
    // Subscribers hear the new total after the lock is released.
    for (const auto& subscriber : subscribers)
        subscriber->OnValue(total);
}

CProbe<int64_t>::CProbe(const std::wstring& name, IRegistry* registry)
    : m_impl(std::make_shared<CImpl>()), m_delta(std::make_shared<CDeltaSinceLast<int64_t>>(m_impl))
{
    m_impl->Subscribe(m_delta);
    if (registry)
    {
        registry->Register(name, m_impl);
        registry->Register(name + L".Delta", m_delta);
    }
}

void CDeltaSinceLast<int64_t>::OnValue(int64_t value)
{
    Locker lock(m_lock);
    m_latest = value;
}

void CDeltaSinceLast<int64_t>::Read(DataValue& value)
{
    Locker lock(m_lock);
    const int64_t delta = m_readBefore ? m_latest - m_previous : 0;
    m_previous = m_latest;
    m_readBefore = true;
    value.emplace<3>(delta);
}

void CDeltaSinceLast<int64_t>::Activate()
{
    if (const auto probe = m_probe.lock())
        probe->Activate();
}
}

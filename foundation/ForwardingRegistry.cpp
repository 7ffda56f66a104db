#include "foundation/ForwardingRegistry.h"

#include "foundation/Locker.h"

namespace Diagnostics
{
CForwardingRegistry::~CForwardingRegistry() = default;

bool CForwardingRegistry::Register(const std::wstring& name, std::shared_ptr<IDataSource> source)
{
    std::shared_ptr<IRegistry> target;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        target = m_target.lock();
        if (!target)
        {
            m_pending.push_back(Registration{name, std::move(source)});
            return true;
        }
    }
    return target->Register(name, std::move(source));
}

void CForwardingRegistry::SetPollInterval(uint32_t milliseconds)
{
    std::shared_ptr<IRegistry> target;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        target = m_target.lock();
    }
    if (target)
        target->SetPollInterval(milliseconds);
}

void CForwardingRegistry::ActivateAll()
{
    std::shared_ptr<IRegistry> target;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        target = m_target.lock();
        if (!target)
        {
            m_activateAllRequested = true;
            return;
        }
    }
    target->ActivateAll();
}

void CForwardingRegistry::SetTarget(const std::shared_ptr<IRegistry>& target)
{
    if (!target)
    {
        // Nothing to hand over to: keep the queue for the next target.
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        m_target.reset();
        return;
    }
    std::vector<Registration> handedOver;
    bool activateAll = false;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        handedOver.swap(m_pending);
        activateAll = m_activateAllRequested;
        m_target = target;
    }
    for (Registration& registration : handedOver)
        target->Register(registration.name, std::move(registration.source));
    if (activateAll)
        target->ActivateAll();
}
}

Diagnostics::CForwardingRegistry* GetDiagnosticsRegistry()
{
    static Diagnostics::CForwardingRegistry registry;
    return &registry;
}

void SetDiagnosticsTarget(const std::shared_ptr<Diagnostics::IRegistry>& target)
{
    GetDiagnosticsRegistry()->SetTarget(target);
}

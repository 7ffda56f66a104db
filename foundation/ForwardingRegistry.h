#pragma once
// The program's diagnostics registry: a forwarder that queues registrations
// until a real registry is attached as its target, hands the queue over then,
// and forwards every later call. Calls into the target are made outside the
// forwarder's lock, so a target may call back into it.

#include "foundation/CriticalSection.h"
#include "foundation/DiagnosticsRegistry.h"

#include <vector>

namespace Diagnostics
{
class CForwardingRegistry : public IRegistry
{
public:
    CForwardingRegistry() = default;
    ~CForwardingRegistry() override;
    CForwardingRegistry(const CForwardingRegistry&) = delete;
    CForwardingRegistry& operator=(const CForwardingRegistry&) = delete;

    // With a target, its answer; without one the registration is queued and
    // the answer is true.
    bool Register(const std::wstring& name, std::shared_ptr<IDataSource> source) override;
    // Forwarded to the target; dropped while there is none.
    void SetPollInterval(uint32_t milliseconds) override;
    // Forwarded to the target; without one, remembered for every later target.
    void ActivateAll() override;

    // Attaches target (not owned; it is dropped when it is destroyed), hands
    // it the queued registrations in the order they were made, then the
    // remembered ActivateAll request. A null target detaches and keeps the
    // queue.
    void SetTarget(const std::shared_ptr<IRegistry>& target);

private:
    struct Registration
    {
        std::wstring name;
        std::shared_ptr<IDataSource> source;
    };

    std::vector<Registration> m_pending;
    bool m_activateAllRequested = false;
    std::weak_ptr<IRegistry> m_target;
    Locking::CCriticalSection m_lock;
};
}

// The process-wide forwarding registry, made on the first call.
Diagnostics::CForwardingRegistry* GetDiagnosticsRegistry();
// Attaches target to the process-wide registry.
void SetDiagnosticsTarget(const std::shared_ptr<Diagnostics::IRegistry>& target);

#pragma once
// Probes: named 64-bit counters that a component bumps on a hot path and a
// diagnostics consumer reads through the diagnostics registry. A probe counts
// only once a consumer has activated it, so an unobserved probe costs one
// flag test per event. Each probe publishes its running total under its name
// and the increase since the previous reading under the name + ".Delta".

#include "foundation/CriticalSection.h"
#include "foundation/DataSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Diagnostics
{
class IRegistry;

template <typename T> class IProbeSubscriber
{
public:
    virtual ~IProbeSubscriber() = default;
    virtual void OnValue(T value) = 0;
};

template <typename T> class CProbe;

// The increase of a probe's total between two readings.
template <typename T> class CDeltaSinceLast;

template <> class CProbe<int64_t>
{
public:
    class CImpl : public IDataSource
    {
    public:
        void Read(DataValue& value) override;
        void Activate() override { m_active.store(true, std::memory_order_release); }
        bool IsActive() const noexcept { return m_active.load(std::memory_order_acquire); }
        void Subscribe(std::shared_ptr<IProbeSubscriber<int64_t>> subscriber);
        void Add(int64_t amount);

    private:
        Locking::CCriticalSection m_lock{0};
        int64_t m_total = 0;
        std::vector<std::shared_ptr<IProbeSubscriber<int64_t>>> m_subscribers;
        std::atomic<bool> m_active{false};
    };

    // Registers the total under name and the delta under name + ".Delta";
    // registration results are ignored.
    CProbe(const std::wstring& name, IRegistry* registry);

    void Increment() { Add(1); }
    void Add(int64_t amount)
    {
        if (m_impl->IsActive())
            m_impl->Add(amount);
    }

    const std::shared_ptr<CImpl>& GetImpl() const noexcept { return m_impl; }
    const std::shared_ptr<CDeltaSinceLast<int64_t>>& GetDelta() const noexcept { return m_delta; }

private:
    std::shared_ptr<CImpl> m_impl;
    std::shared_ptr<CDeltaSinceLast<int64_t>> m_delta;
};

template <> class CDeltaSinceLast<int64_t> : public IProbeSubscriber<int64_t>, public IDataSource
{
public:
    explicit CDeltaSinceLast(std::weak_ptr<CProbe<int64_t>::CImpl> probe) : m_probe(std::move(probe)) {}

    void OnValue(int64_t value) override;
    // The increase since the previous reading; 0 at the first reading.
    void Read(DataValue& value) override;
    // Activates the probe's counting while the probe exists.
    void Activate() override;

private:
    int64_t m_previous = 0;
    int64_t m_latest = 0;
    bool m_readBefore = false;
    Locking::CCriticalSection m_lock{0};
    std::weak_ptr<CProbe<int64_t>::CImpl> m_probe;
};
}

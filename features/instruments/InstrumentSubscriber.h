#pragma once
// The face a sourced grid object turns towards the instrument sources: it
// owns the object's specifier, knows the registry that serves it, and
// remembers the account and the instrument locator its source last gave,
// holding that instrument's price subscription.
// Window thread only.

#include "prices/registry/SubscribedInstLoc.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <memory>

namespace platform
{
class Archive;
}
class CInstrumentSourceRegistry;
class CInstrumentSpecifier;
class CRollingTrigger;
class CSerializationContext;
class IAccountRelocator;

class CInstrumentSubscriber
{
public:
    // With the process-wide registry (throws std::logic_error while there is
    // none) or the given one: a clone of its default specifier; neither
    // refreshed nor subscribed.
    CInstrumentSubscriber();
    explicit CInstrumentSubscriber(CInstrumentSourceRegistry& registry);
    // A clone of the specifier; refreshed, then subscribed.
    CInstrumentSubscriber(CInstrumentSourceRegistry& registry, const CInstrumentSpecifier& specifier);
    // The other's registry and a clone of its specifier; refreshed, then
    // subscribed.
    CInstrumentSubscriber(const CInstrumentSubscriber& other);
    // The process-wide registry's standard specifier of the account and the
    // locator with a cleared trigger; refreshed, then subscribed.
    CInstrumentSubscriber(int32_t accountId, const CInstLocator& locator);
    CInstrumentSubscriber& operator=(const CInstrumentSubscriber&) = delete;
    // Unsubscribes when subscribed.
    virtual ~CInstrumentSubscriber();

    // What the source tells; derived objects override both to react.
    virtual void SetInstrument(int32_t accountId, const CInstLocator& locator);
    virtual void ClearInstrument();

    // When not subscribed, asks the registry; the subscribed flag.
    bool Subscribe();
    // When subscribed, asks the registry; true when no longer subscribed.
    bool Unsubscribe();
    // Has the source tell the current instrument; its answer.
    bool Refresh();
    // Refresh, then Subscribe when not subscribed.
    void Resubscribe();
    // A clone of the registry's default specifier takes the specifier's
    // place. A subscribed object stays subscribed, with the new specifier.
    void ResetSpecifier();
    // A new standard specifier with these values takes its place, likewise.
    void SetStandardSpecifier(int32_t accountId, const CInstLocator& locator, const CRollingTrigger& trigger);

    // The class header "CInstrumentSubscriber", 100, the specifier's source
    // id and its record. Reading makes a specifier of the stored source and
    // keeps it only when its record reads; false (having read no more) when
    // the registry has no such source. Reading neither refreshes nor
    // subscribes.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive, const CSerializationContext& context);

    CInstrumentSpecifier& GetSpecifier() const noexcept { return *m_specifier; }
    CInstrumentSourceRegistry& GetRegistry() const noexcept { return m_registry; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator.Get(); }
    bool IsSubscribed() const noexcept { return m_subscribed; }

private:
    static CInstrumentSourceRegistry& ProcessWideRegistry();
    static std::unique_ptr<CInstrumentSpecifier> CloneDefault(CInstrumentSourceRegistry& registry);
    void ReplaceSpecifier(std::unique_ptr<CInstrumentSpecifier> specifier);

    int32_t m_accountId = 0;
    // Holds the instrument's subscription while the object shows it.
    CSubscribedInstLoc m_locator;
    CInstrumentSourceRegistry& m_registry;
    std::unique_ptr<CInstrumentSpecifier> m_specifier;
    bool m_subscribed = false;
};

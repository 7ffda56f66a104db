#pragma once
// The instrument sources of a workbook (and the one process-wide registry
// that serves objects made without one), by source id. It hands each
// subscriber's subscribe, unsubscribe and refresh to the source its
// specifier names, starts and stops all sources, keeps the default
// specifier, and restarts started sources on a trading session's new day.
// Window thread only.

#include "app/shell/WorkbookServices.h"
#include "session/ServerSubscriber.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}
class CInstLocator;
class CInstrumentSource;
class CInstrumentSpecifier;
class CInstrumentSubscriber;
class CRollingTrigger;
class CStandardInstrumentSpecifier;

class CInstrumentSourceRegistry : public IInstrumentSourceRegistry
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    static constexpr uint32_t kVersion = 100;
    // The internal notification of a trading session's new day.
    static constexpr uint32_t kNewDayNotification = 9;

    // Hears every session's internal notifications; restarts the sources on
    // a new day while enabled.
    class COrdoEventObserver : public Zentry::ServerConnection::COrdoSubscriber
    {
    public:
        explicit COrdoEventObserver(CInstrumentSourceRegistry& registry) : m_registry(registry) {}
        // True for every notification.
        bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                    const CZentryInternalNotification& notification) override;
        bool IsEnabled() const noexcept { return m_enabled; }
        void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }

    private:
        CInstrumentSourceRegistry& m_registry;
        bool m_enabled = false;
    };

    // Subscribes its (disabled) observer to the sessions' events.
    explicit CInstrumentSourceRegistry(COrdoCollection& sessions);
    // Unsubscribes the observer; the sources are forgotten, not deleted.
    ~CInstrumentSourceRegistry() override;
    CInstrumentSourceRegistry(const CInstrumentSourceRegistry&) = delete;
    CInstrumentSourceRegistry& operator=(const CInstrumentSourceRegistry&) = delete;

    // The process-wide registry of the core module, or null; set by its
    // maker (null when it goes).
    static CInstrumentSourceRegistry* GetProcessWide() noexcept;
    static void SetProcessWide(CInstrumentSourceRegistry* registry) noexcept;

    // A source of this system's kind, under its id unless the id is taken.
    void RegisterSource(IInstrumentSource& source) override;
    // Null when no source has the id.
    CInstrumentSource* FindSource(int32_t sourceId) const;
    // Cleared, then every source in ascending id.
    void GetSources(std::vector<CInstrumentSource*>& sources) const;

    // The answer of the source the subscriber's specifier names; false when
    // no source has that id.
    bool Subscribe(CInstrumentSubscriber& subscriber);
    bool Unsubscribe(CInstrumentSubscriber& subscriber);
    bool Refresh(CInstrumentSubscriber& subscriber);
    // The text of the specifier's source, or "Error: Unknown Interest
    // Specifier)" when there is none.
    std::wstring Describe(const CInstrumentSpecifier& specifier) const;

    // Starts every source in ascending id, then enables the observer.
    void StartSources() override;
    // Disables the observer first, then stops every source in ascending id.
    void StopSources() override;
    bool IsActive() const noexcept { return m_observer->IsEnabled(); }

    // Made by source 0 on the first call and kept until the registry goes;
    // callers clone it. Null when no source 0 is registered.
    CInstrumentSpecifier* GetDefaultSpecifier();
    // A new standard specifier with exactly these values, owned by the
    // caller.
    std::unique_ptr<CStandardInstrumentSpecifier> CreateStandardSpecifier(int32_t accountId,
                                                                          const CInstLocator& locator,
                                                                          const CRollingTrigger& trigger) const;

    // The class header "CInstrumentSourceRegistry", 100, the number of
    // sources, then each source's id and body in ascending id; false when a
    // stored id has no source (nothing more is read).
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   CSerializationContext& context) override;

    COrdoCollection& GetSessions() const noexcept { return m_sessions; }

private:
    COrdoCollection& m_sessions;
    std::map<int32_t, CInstrumentSource*> m_sources;
    std::unique_ptr<COrdoEventObserver> m_observer;
    std::unique_ptr<CInstrumentSpecifier> m_defaultSpecifier;
};

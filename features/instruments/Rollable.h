#pragma once
// A rolling item: an instrument locator with periods that moves forward by
// itself. While subscribed with the process-wide rolling engine it hears
// each new current item of its trigger sequence and shifts its periods by as
// many positions as the trigger moved (followed through its tenors), so
// that, say, the nearest month stays the nearest month. Window thread only.

#include "features/instruments/RollingTrigger.h"
#include "records/InstLocator.h"
#include "session/SessionLocator.h"
#include "staticdata/actions/RollingEngine.h"

#include <cstdint>

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}
namespace platform
{
class Archive;
}
class CSerializationContext;
class IAccountRelocator;

class CRollable : public IRollingSubscriber
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    using COrdoSession = Zentry::ServerConnection::COrdoSession;

    // No account, an empty locator, a cleared trigger.
    explicit CRollable(COrdoCollection& sessions);
    // The trigger as given when keep is set; otherwise its last trigger item
    // is refreshed to the trigger sequence's current item.
    CRollable(COrdoCollection& sessions, const CInstLocator& locator, int32_t accountId,
              const CRollingTrigger& trigger = {}, bool keep = true);
    CRollable(const CRollable& other) = default;
    CRollable& operator=(const CRollable&) = delete;
    // Leaves the rolling engine, so that it never calls a destroyed item.
    ~CRollable() override;

    // The engine's report of the trigger sequence's new current item.
    bool OnRoll(CSessionLocator session, const CInstCollection& instruments, const CSequence& triggerSequence,
                const CSequenceItem& current) override;

    // Replaces the locator; derived items react.
    virtual void SetInstLocator(const CInstLocator& locator);
    // Told after a roll that answered true having got past the item lookup.
    virtual void OnRolled() = 0;

    // Registers and unregisters with the process-wide rolling engine for
    // (account, trigger sequence); nothing while there is no engine.
    void Subscribe();
    void Unsubscribe();

    // The account's session, or null.
    COrdoSession* GetSession() const;
    // The trigger sequence's item current at the session's server time, or
    // null when the sequence or the item is unknown.
    const CSequenceItem* GetCurrentTriggerItem(const COrdoSession& session) const;
    // The last trigger item becomes the one current now, when there is one.
    void RefreshLastTriggerItem();

    // The trigger's archive form; with legacy set, loading reads the
    // embedded form of old records instead (a version other than 1 raises
    // the archive's bad-schema error).
    void Serialize(platform::Archive& archive, const CSerializationContext& context, bool legacy = false);
    // The stored item: the account reference through the relocator, the
    // locator and the trigger. An account or locator that cannot be written
    // or read raises the archive's bad-format error; reading changes the
    // item only once all three are read.
    void SerializeItem(IAccountRelocator& relocator, platform::Archive& archive, const CSerializationContext& context);

    COrdoCollection& GetSessions() const noexcept { return m_sessions; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }
    const CRollingTrigger& GetTrigger() const noexcept { return m_trigger; }

protected:
    COrdoCollection& m_sessions;
    int32_t m_accountId = 0;
    CInstLocator m_locator;
    CRollingTrigger m_trigger;

private:
    // The locator's periods moved by first and second positions; false when
    // a moved item does not exist.
    bool Shift(const CSequence& sequence, int64_t first, int64_t second, uint32_t newTriggerItemId);
};

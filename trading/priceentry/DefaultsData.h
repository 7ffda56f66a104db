#pragma once
// The user's order defaults by trading account and by how precisely the
// instrument is named: for every instrument of an account, one instrument,
// one sequence of it, or one kind of period (single period, spread, range) of
// a sequence. The process-wide store is kept in "UserDefaults.cfg" in the
// configuration folder and stays consistent with the instrument properties
// of every connected session: a default an instrument does not allow is
// dropped.

#include "foundation/ReadWriteLock.h"
#include "records/InstLocator.h"
#include "records/ZQRecord.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace InstrumentProperties
{
class CRecord;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

enum EDefaultsLevel : int32_t
{
    DefaultsGlobal = 0,
    DefaultsAccount = 1,
    DefaultsInstrument = 2,
    DefaultsSequence = 3,
    DefaultsPeriodKind = 4,
};

struct CDefaultsKey
{
    int32_t level = DefaultsGlobal;
    int32_t accountId = 0;
    CInstLocator locator;

    // The fields compared as far as the level reaches: account id, instrument
    // id, sequence id, flags word. Item ids are never compared.
    bool operator<(const CDefaultsKey& other) const noexcept;
    // Equal as the map orders them.
    bool operator==(const CDefaultsKey& other) const noexcept { return !(*this < other) && !(other < *this); }
    // A copy one level lower (a negative level stays).
    CDefaultsKey ParentLevel() const noexcept;
    // The key's fields match the other's as far as the key's level reaches
    // (at the period-kind level, the same period kind bits).
    static bool Matches(const CDefaultsKey& key, const CDefaultsKey& other) noexcept;
};

CDefaultsKey MakeDefaultsKey(int32_t accountId, const CInstLocator& locator);
// The account id the defaults of a session are kept under: the id of the
// configured account the session acts for.
int32_t DefaultsAccountOf(const Zentry::ServerConnection::COrdoSession& session);

struct CDefaultValues
{
    std::optional<CZQRecord::CQuantity> quantity;
    std::optional<uint8_t> allOrNone;
    std::optional<uint32_t> priceState;
    std::optional<int32_t> timeInForce;
    // Seconds, used with good-till-date.
    std::optional<uint32_t> expiry;
    std::optional<CZQRecord::CQuantity> hiddenQuantity;
    std::optional<CZQRecord::CPrice> hiddenPriceDelta;
    std::optional<CZQRecord::CQuantity> manualDealQuantity;

    void Clear() { *this = CDefaultValues(); }
    bool IsComplete() const noexcept;
    // Copies every member absent here and present there.
    void FillMissingFrom(const CDefaultValues& other);
    bool operator==(const CDefaultValues&) const = default;
};

using CDefaultsMap = std::map<CDefaultsKey, CDefaultValues>;

// Fills the absent members from the entry of exactly that key, if any.
void FindLevelValues(const CDefaultsMap& map, const CDefaultsKey& key, CDefaultValues& values);
// The key's entry becomes a copy of the values.
void SetLevelValues(CDefaultsMap& map, const CDefaultsKey& key, const CDefaultValues& values);

// The stream form of a whole map; reading answers false for a damaged or
// foreign stream. Entries whose account the filter refuses are read and left
// out; a repeated key keeps its first entry.
std::vector<uint8_t> WriteDefaultsStream(const CDefaultsMap& map);
bool ReadDefaultsStream(const std::vector<uint8_t>& bytes, const std::function<bool(int32_t)>& accountKnown,
                        CDefaultsMap& map);

class CDefaultsData : public IPersistableObject, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    // Where the store lives and what it checks against.
    struct CContext
    {
        std::wstring configurationFolder;
        // Whether an account id names a configured account.
        std::function<bool(int32_t)> accountKnown;
        // The session collection the store follows; may be null.
        Zentry::ServerConnection::COrdoCollection* sessions = nullptr;
    };

    // Loads the file of the context's folder and subscribes to its sessions.
    explicit CDefaultsData(CContext context);
    ~CDefaultsData() override;

    // The process-wide store, made on first use from the configuration
    // folder and the core module's accounts and sessions.
    static CDefaultsData& Instance();
    // Replaces the process-wide store (null: the next Instance makes one).
    static void ResetInstance(std::unique_ptr<CDefaultsData> store = nullptr);

    // Fills the absent members from the key's level down to the global one;
    // the most specific level wins for every member.
    void GetEffectiveDefaults(const CDefaultsKey& key, CDefaultValues& values) const;
    // A copy of the whole map, sanitised against every session.
    void GetAll(CDefaultsMap& map) const;
    // Replaces the map, sanitises it against every session and saves the
    // file.
    void ReplaceAll(const CDefaultsMap& map);

    std::wstring GetPersistName() const override { return L"Per user defaults"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // Drops what the instruments of the session's account do not allow.
    static void Sanitise(CDefaultsMap& map, const Zentry::ServerConnection::COrdoSession& session);
    // Drops from the values what an instrument of these properties does not
    // allow.
    static void SanitiseValues(CDefaultValues& values, const InstrumentProperties::CRecord& properties);
    // The defaults that apply to a new order of the instrument entered
    // through the broker in the session: keyed by the session's account,
    // every level down to the global one, and sanitised against the broker's
    // properties of the instrument (an account-wide entry knows no
    // instrument, so it is sanitised here).
    CDefaultValues GetOrderDefaults(const Zentry::ServerConnection::COrdoSession& session,
                                    const CInstLocator& instrument, int32_t brokerCompanyId) const;

private:
    void SanitiseAll(CDefaultsMap& map) const;
    void LoadFile();
    void SaveFile();

    CContext m_context;
    mutable Locking::CReadWriteLock m_lock;
    CDefaultsMap m_map;
};

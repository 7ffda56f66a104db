#pragma once
// A session's trading database as the session layer works with it. The
// database itself (instruments, companies, users, permissions, instrument
// states and properties, engines, server time) lives in the static-data
// layer above, which implements this for every session; windows reach the
// database through GetTradingDB.
// Window thread only.

#include "foundation/SystemTime.h"
#include "packages/InstrumentState.h"
#include "packages/MarketEvent.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CClientTradingDB;
class CEngineInstanceRecord;
class CInstCollection;
class CInstLocator;
class CInstrumentStatusPackage;

namespace ClientConnection
{
class IClientConnectionMgr;
}

// The instrument permission bits a user may hold on an instrument.
namespace InstrumentPermission
{
constexpr uint32_t kInvestigate = 0x1;
constexpr uint32_t kEnterPrices = 0x2;
constexpr uint32_t kFirmPrices = 0x4;
constexpr uint32_t kWithholdPrices = 0x800;
} // namespace InstrumentPermission

namespace Zentry::ServerConnection
{
class ISessionTradingDB
{
public:
    // Company types of the logged-in user.
    enum : uint8_t
    {
        CompanyBroker = 1,
        CompanyTrader = 2,
        CompanySystemAdministrator = 5,
        CompanyTraderReadOnly = 6,
    };

    virtual ~ISessionTradingDB() = default;

    virtual CClientTradingDB& GetTradingDB() = 0;
    virtual const CInstCollection& GetInstCollection() const = 0;

    virtual void Clear() = 0;
    // Loads the parts of the mask with named queries on the connector; false
    // with the failing step's text (empty when it gave none).
    virtual bool Load(uint32_t mask, ClientConnection::IClientConnectionMgr& manager, CSessionLocator connector,
                      std::wstring& error) = 0;
    // Called when a pushed change of the instrument properties could not be
    // taken, so that they are loaded again.
    virtual void SetPropertiesReloadRequest(std::function<void()> request) = 0;
    // The reload asked for begins (or is given up): a change refused from
    // now on asks for another, whatever this one's outcome. Answers the parts
    // to load again (a load mask): the own server's properties, and the
    // foreign servers' only when a change of theirs was refused.
    virtual uint32_t PropertiesReloadStarted() = 0;

    // The logged-in user's record.
    virtual int32_t GetUserId() const = 0;
    virtual int32_t GetUserCompanyId() const = 0;
    virtual uint8_t GetCompanyType() const = 0;
    virtual std::wstring GetUserName() const = 0;

    // The server's version word (0 before a load).
    virtual uint32_t GetServerVersionWord() const = 0;
    // The flag word of the server's information (0x4: the server runs
    // exchange-gateway connections).
    virtual uint32_t GetServerFlags() const = 0;
    // The server's clock as the database keeps it.
    virtual CSystemTime GetServerTime() const = 0;

    // Permissions: a user right at a level, an instrument permission bit.
    virtual bool HasUserRight(int32_t right, int32_t level) const = 0;
    // The user may see market events (the read or the read/write right), or
    // change them (the read/write right).
    virtual bool CanViewMarketEvents() const = 0;
    virtual bool CanEditMarketEvents() const = 0;
    virtual bool HasInstrumentPermission(const CInstLocator& instrument, uint32_t bit) const = 0;

    // The transaction-engine instance of an instrument (its first field is
    // the engine type), or null.
    virtual const CEngineInstanceRecord* FindEngineInstance(const CInstLocator& instrument) const = 0;
    virtual const CEngineInstanceRecord* FindEngineInstance(uint32_t instrumentId) const = 0;
    // The transaction-engine instance of an engine id, or null.
    virtual const CEngineInstanceRecord* FindEngineInstanceById(uint32_t engineId) const = 0;
    // Every transaction-engine instance.
    virtual std::vector<const CEngineInstanceRecord*> GetEngineInstances() const = 0;

    // The instrument's current state has a bit of the mask; false without a
    // state.
    virtual bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const = 0;
    virtual const CInstrumentStateCollection& GetInstrumentStates() const = 0;
    // The instrument's property control flags include every bit of the mask.
    virtual bool HasPropertyControlFlags(const CInstLocator& instrument, uint64_t mask) const = 0;
    // The extended flags of the instrument's properties, as the properties
    // tree of the broker company resolves them, include every bit of the mask.
    virtual bool HasExtendedPropertyFlags(const CInstLocator& instrument, int32_t brokerCompanyId,
                                          uint32_t mask) const = 0;
    // Whether any data-type definition of the instrument's price formats has
    // its flag 1 set.
    virtual bool HasFlaggedPriceFormat(const CInstLocator& instrument) const = 0;

    // The current status text of the instrument (empty when it has none).
    virtual std::wstring GetInstrumentStatusText(const CInstLocator& instrument) const = 0;
    // The text of an alias field of the instrument (empty when it has none).
    virtual std::wstring GetInstrumentAlias(uint32_t instrumentId, int32_t field) const = 0;
    // The link to the instrument's product information, a text of its
    // instrument properties; empty when none.
    virtual std::wstring GetProductInformationLink(const CInstLocator& instrument) const = 0;
    // The instrument belongs to at least one instrument group.
    virtual bool IsInInstrumentGroup(const CInstLocator& instrument) const = 0;

    // The instrument states a status package (3/91) carries replace the
    // database's.
    virtual void ApplyInstrumentStatus(const CInstrumentStatusPackage& package) = 0;
    // A fired market event changes the instrument states of its targets; a
    // null event changes nothing.
    virtual void ApplyMarketEvent(const CMarketEventPtr& event) = 0;
};
}

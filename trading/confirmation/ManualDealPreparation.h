#pragma once
// The deal record a new manual deal starts from: the instrument and its
// unit, the side, the parties the logged-on user's role settles, the
// quantity, the attribute values (with the user's stored defaults when
// asked) and, for traders, a favourite trading account; and the option bits
// that tell the entry window which of these are settled. Window thread only.

#include "records/InstrumentPropertiesRecord.h"
#include "records/AttribValsCollection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CClientTradingDB;
class CDealRecord;
class CInstLocator;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

// Option bits of a prepared manual deal.
enum EManualDealOption : uint32_t
{
    ManualDealBrokerCompanySettled = 0x1,
    ManualDealCompanySettled = 0x2,
    ManualDealTraderSettled = 0x4,
    ManualDealInstrumentSet = 0x10,
    ManualDealSideDefaulted = 0x40,
    ManualDealNoTradingAccounts = 0x80,
    ManualDealPrepared = 0x8000,
};

// What the preparation takes of the settings and of the session (none
// without one).
struct CManualDealContext
{
    // The general setting "ManualDealDefaultSide": 1 buyer, 2 seller, 0 off.
    int32_t defaultSide = 0;
    // The session's favourite trading accounts in their order; null when it
    // has no favourite selection.
    const std::vector<int32_t>* favouriteAccounts = nullptr;
    // The user's order default of the manual deal quantity for the
    // instrument, when there is one.
    std::optional<InstrumentProperties::CQuantity> defaultQuantity;
    // Applies the user's stored attribute defaults for the side; false with
    // the text to show when they could not be applied. Empty: none apply.
    std::function<bool(PrcFmt::CAttribValsCollection& values, int32_t side, std::wstring& message)>
        applyAttributeDefaults;
};

// Fills the fresh deal; false, silently, when manual deals are not offered on
// the instrument or it has no unit. options is ORed into.
bool InitialiseManualDeal(Zentry::ServerConnection::COrdoSession* session, const CClientTradingDB& database,
                          const CInstLocator& locator, CDealRecord& deal, int32_t side, uint32_t& options,
                          bool applyAttributeDefaults);
// The same with the settings and the session's parts given.
bool InitialiseManualDeal(const CManualDealContext& context, const CClientTradingDB& database,
                          const CInstLocator& locator, CDealRecord& deal, int32_t side, uint32_t& options,
                          bool applyAttributeDefaults);

// The pre-fill of a manual deal under the name its callers know.
inline bool PrefillManualDeal(Zentry::ServerConnection::COrdoSession* session, const CClientTradingDB& database,
                              const CInstLocator& locator, CDealRecord& deal, int32_t side, uint32_t& lockMask,
                              bool applyAttributeDefaults)
{
    return InitialiseManualDeal(session, database, locator, deal, side, lockMask, applyAttributeDefaults);
}

// The one company flagged as broker company (0x2) that the user may use as
// such; none when no company or several do.
std::optional<int32_t> FindSingleBrokerCompany(const CClientTradingDB& database);
inline bool FindSingleBrokerCompany(const CClientTradingDB& database, int32_t& companyId)
{
    const std::optional<int32_t> found = FindSingleBrokerCompany(database);
    if (found)
        companyId = *found;
    return found.has_value();
}
// A Broker or System Administrator with at least two usable broker companies.
bool MayChooseBrokerCompany(const CClientTradingDB& database);

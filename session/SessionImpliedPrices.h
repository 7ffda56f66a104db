#pragma once
// A session's two implied-price clients as the session drives them: the
// front-end client of the session's own implied-price engine, and the
// external client that holds the implied prices the server calculates. Each
// has an enabled flag; a price reload switches both off until the reload's
// first notice switches them on again. The implied-price layer implements
// it over the engine and the store of server prices.
// Window thread only.

#include "records/ZQRecord.h"

#include <cstdint>

class CActionTarget;

namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}

namespace Zentry::ServerConnection
{
class ISessionImpliedPrices
{
public:
    virtual ~ISessionImpliedPrices() = default;

    // The general settings' depth (0 removes the engine) and whether implied
    // prices are generated from indicative prices.
    virtual void Configure(int32_t depth, bool generateFromIndicative, bool recalculate) = 0;

    // A price came or changed: the external store drops a server implied
    // price of the record's id; when the front-end client is enabled the
    // engine hears of the record.
    virtual void OnPriceInserted(const CZQRecord& record) = 0;
    // An update: the external store of both prices (the previous first) and
    // the engine of both records; without the previous record (null), of
    // the new one only.
    virtual void OnPriceUpdated(const CZQRecord* previous, const CZQRecord& record) = 0;
    // The engine's price notice alone.
    virtual void NotifyPrice(const CZQRecord& record) = 0;

    // A server implied insert or delete for the external store; false when
    // the external client is disabled or the store refuses it.
    virtual bool ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction& action) = 0;
    virtual bool ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction& action) = 0;

    // A price reload begins: the engine rebuilds and the front-end client is
    // disabled; the server implied prices are cleared and the external
    // client is disabled.
    virtual void StopForPriceReload() = 0;
    // The reload's prices follow: both clients are enabled.
    virtual void EnableAll() = 0;
    virtual bool IsFrontEndEnabled() const = 0;
    virtual bool IsExternalEnabled() const = 0;

    // Static data was reloaded: the engine reloads its reference data.
    virtual void StaticDataReloaded() = 0;
    // Instruments or their properties changed: reload and recalculate.
    virtual void ReloadAndRecalculate() = 0;
    // Instrument properties changed: the engine withdraws every price it
    // calculated; its relations stay.
    virtual void WithdrawAll() = 0;
    // Instruments are about to change: the engine withdraws its prices and
    // lets go of every relation until the change's notice is drained.
    virtual void UnregisterAll() = 0;
    // Market events arrived: the engine recalculates at its next pass.
    virtual void MarkForRecalculation() = 0;
    // The pending work of both clients; true when it produced nothing.
    virtual bool RunDeferredWork() = 0;

    // The last tie-break of two prices under the instrument's price-sorting
    // algorithm: true when the second sorts before the first.
    virtual bool ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const = 0;

    // A deal of the quantity on a price, implied or not, as the engine's
    // deal allocation makes it: its actions are appended to the package.
    virtual void DealOnImpliedPrice(const CZQRecord& price, const CZQRecord::CQuantity& quantity,
                                    const CActionTarget& target, CoreActionTypes::CMultiActionRecord& package,
                                    bool nameEveryPrice) = 0;
};
}

#pragma once
// What the window-side price asks of the price entry and trading tools: the
// modal price entry and deal-volume dialogs, the interactive sanity check,
// the user's own order defaults and the default broker account. The trading
// tools implement it.
// Window thread only.

#include <cstdint>

class CInstLocator;
class CZQRecord;
class CZentryPrice;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// How the price entry starts when a price cell opens it (handed to the
// dialog as its context): active, the character already typed (0xFFFF for
// none), whether no character is to be shown, and whether typing goes to
// the quantity first.
struct CPriceEntryOptions
{
    static constexpr uint16_t kNoCharacter = 0xFFFF;
    bool active = false;
    uint16_t character = kNoCharacter;
    bool noCharacter = false;
    bool quantityFirst = false;
};

class IPriceEntryTools
{
public:
    // Modes of the price entry dialog.
    enum : int32_t
    {
        EntryAdd = 0,
        EntryUpdate = 1,
        EntryAddFromOrder = 3,
    };

    virtual ~IPriceEntryTools() = default;

    // The modal price entry dialog over the parent; true when it ended with
    // OK.
    virtual bool RunPriceEntryDialog(int32_t mode, CZentryPrice& price, void* parent, const void* context) = 0;
    // The modal deal-volume entry dialog; true on OK.
    virtual bool RunDealVolumeDialog(CZentryPrice& price, void* parent) = 0;
    // The interactive sanity check of the record; true when the user accepts.
    virtual bool RunSanityCheck(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                                bool autoMatchingEngine, const void* context) = 0;
    // The user's own order defaults (quantity, attributes, good-till-date
    // duration, activation prices) applied to a new price.
    virtual void ApplyOrderDefaults(CZQRecord& record, Zentry::ServerConnection::COrdoSession& session) = 0;
    // The broker and account a trader's new price on the instrument goes to:
    // the account controller's default for the instrument, else the broker
    // of the user's company; false when there is none.
    virtual bool GetDefaultBrokerAccount(Zentry::ServerConnection::COrdoSession& session,
                                         const CInstLocator& instrument, int32_t& brokerCompanyId,
                                         int32_t& accountId) = 0;
};

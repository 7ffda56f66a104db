#pragma once
// The two sides of a mass order entry row: per side (1 bid, 2 ask) the
// working order the user edits, how it stands against the live order it
// belongs to (no order, not live, submitted, altered) and what the last
// submission asked of the server and is still unconfirmed. The row keeps
// the states current from its session's price events and answers which
// commands a side allows. Window thread only.
//
// A working order belongs to the live order whose persistent order id it
// carries; 0 marks one that belongs to no live order.

#include "foundation/DataHandle.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGeneralSettings;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CMassOrderEntrySides
{
public:
    enum EState : int32_t
    {
        NoOrder = 0,
        NotLive = 1,
        Submitted = 2,
        Altered = 3,
    };
    enum EPending : int32_t
    {
        PendingNone = 0,
        PendingInsert = 1,
        PendingUpdate = 2,
        PendingDelete = 3,
    };
    static constexpr int32_t kNoOrderId = 0;
    // The longest expiry a good-till-date working order keeps when read back.
    static constexpr uint32_t kMaxReadExpirySeconds = 86399;
    static constexpr uint32_t kMaxExpirySeconds = 4233599;

    CMassOrderEntrySides() = default;
    CMassOrderEntrySides(const CMassOrderEntrySides& other);
    CMassOrderEntrySides& operator=(const CMassOrderEntrySides&) = delete;

    // "No Order", "Not live", "Submitted", "Altered"; empty otherwise.
    static const wchar_t* GetStateText(int32_t state) noexcept;

    // Side 2 is the ask side, any other the bid side.
    int32_t GetSideState(int32_t side) const noexcept { return Side(side).state; }
    // The working order of side 1 or 2; null for any other side.
    const CZQRecord* GetSideRecord(int32_t side) const noexcept;
    CZQRecord* GetSideRecord(int32_t side) noexcept;
    // The side's working order by its side: a price event or a rolling
    // trigger handled in a nested loop replaces or deletes it, and the handle
    // says so (Changed) where a pointer would dangle. It must not outlive
    // the sides.
    using CWorkingOrderHandle = CDataHandle<const CZQRecord, int32_t>;
    CWorkingOrderHandle HoldSideRecord(int32_t side) const;
    int32_t GetPendingAction(int32_t side) const noexcept { return Side(side).pending; }

    // A copy of a live order as the side's working order, state Submitted.
    void SetLiveOrder(int32_t side, const CZQRecord& order);
    // A working order of the user's own, state Not live (the first edit).
    void SetNewOrder(int32_t side, std::unique_ptr<CZQRecord> order);
    // Stores the locator and order id in the working order (when there is
    // one) and sets the state; answers the state.
    int32_t SetSideOrder(const CPriceLocator& locator, int32_t orderId, int32_t side, int32_t state);
    void SetPendingAction(int32_t side, int32_t kind) noexcept { Side(side).pending = kind; }
    // No working order, state No Order, nothing pending.
    void ClearSide(int32_t side);
    void ClearAll();

    // A working order with a price (or a market order) and a quantity.
    bool IsSideComplete(int32_t side) const;
    // session may be null (its account is not connected).
    bool CanSubmit(int32_t side, const Zentry::ServerConnection::COrdoSession* session) const;
    bool CanFirm(int32_t side, const Zentry::ServerConnection::COrdoSession* session) const;
    bool CanWithhold(int32_t side) const;
    bool CanDelete(int32_t side) const;
    // Sets the working order's price state; a submitted side becomes altered.
    // False when the order had that state already (or there is none).
    bool SetPriceState(int32_t side, uint32_t state);

    // The session's price events; each answers the side whose state it
    // changed, 0 for none.
    int32_t OnPriceInsert(const CZQRecord& inserted);
    int32_t OnPriceUpdate(const CZQRecord& before, const CZQRecord& after);
    int32_t OnPriceDelete(const CZQRecord& deleted);

    // A good-till-date order's expiry (0: the default insert duration) kept
    // within 1..86399 seconds; true when it was changed.
    static bool NormalizeExpiryTime(CZQRecord& order, const CGeneralSettings& settings);
    // A side as read back: the state read; the working order from its legacy
    // blob (none for an empty blob), matched against the session's live
    // orders by order id. False when the blob does not read.
    bool ReadSide(int32_t side, int32_t state, const std::vector<uint8_t>& blob,
                  const Zentry::ServerConnection::COrdoSession* session, const CGeneralSettings& settings);
    // The side's legacy blob, empty without a working order.
    std::vector<uint8_t> WriteSide(int32_t side) const;

private:
    struct CSide
    {
        int32_t state = NoOrder;
        std::unique_ptr<CZQRecord> order;
        int32_t pending = PendingNone;
    };
    CSide& Side(int32_t side) noexcept { return side == kAskSide ? m_ask : m_bid; }
    const CSide& Side(int32_t side) const noexcept { return side == kAskSide ? m_ask : m_bid; }
    // The row side whose working order the live record belongs to.
    CSide* Owner(int32_t side, const CZQRecord& live);
    int32_t MarkDeleted(int32_t side, const CZQRecord& deleted);

    // Bumped whenever a working order is replaced, cleared or changed by a
    // price event.
    CDataGeneration m_generation;
    CSide m_bid;
    CSide m_ask;
};

#pragma once
// The best bid and best ask of one instrument locator of one server, for
// watch lists and summary cells. Each side has a book that finds its best
// price - the first firm price of the side in the instrument's price list
// that is not pending deletion - when it is asked, and keeps a copy until a
// change of that side makes it look again. Window thread only.

#include "records/InstLocator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CZQRecord;
class CZQRecordReg;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CTopOfBookCalculator
{
public:
    // The price record registry of the server's session now, or null while
    // the server has no session.
    using CRegistrySource = std::function<const CZQRecordReg*()>;

    class CBook
    {
    public:
        CBook(CRegistrySource source, const CInstLocator& locator, int32_t side);

        // The best price of the side, or null; looked up when not known.
        const CZQRecord* GetBestRecord() const;
        // Forgets the best price; the next question looks again.
        void Recalculate() noexcept { m_known = false; }
        int32_t GetSide() const noexcept { return m_side; }

    private:
        CRegistrySource m_source;
        CInstLocator m_locator;
        int32_t m_side;
        mutable bool m_known = false;
        mutable std::shared_ptr<const CZQRecord> m_best;
    };

    // The books of the session of the collection whose connector id is the
    // server id.
    CTopOfBookCalculator(const Zentry::ServerConnection::COrdoCollection& collection, int32_t serverId,
                         const CInstLocator& locator);
    CTopOfBookCalculator(CRegistrySource source, const CInstLocator& locator);

    // Both sides forget their best price.
    void Recalculate() noexcept;
    // The record's side forgets its best price.
    void OnPriceInserted(const CZQRecord& record) noexcept;
    void OnPriceDeleted(const CZQRecord& record) noexcept;
    // The previous record's side, and the new record's when it differs.
    void OnPriceUpdated(const CZQRecord& previous, const CZQRecord& record) noexcept;

    const CBook& GetBidBook() const noexcept { return m_bid; }
    const CBook& GetAskBook() const noexcept { return m_ask; }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }

private:
    void Forget(int32_t side) noexcept;

    CInstLocator m_locator;
    CBook m_bid;
    CBook m_ask;
};

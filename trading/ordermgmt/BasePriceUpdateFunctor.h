#pragma once
// Bulk commands on the user's own prices: a functor is made for a session,
// applied to each chosen price record, then executed once. Executing sends
// one multi-action package labelled "Zentry: Order Book" and reports what
// failed in the "Update Action Failed" error list.
//
// Copies of a functor share what they collected (callers keep functors in
// function objects and pass copies around): every copy adds to and sends the
// same entries.
//
// Before an update goes out it passes the order sanity check against a
// scratch registry that holds copies of the instrument's live prices with
// the command's own earlier updates already in place: a hard failure is held
// back and listed in the report with the check's text; the two warnings
// (outside the sane range, off the market) are asked once per command over
// the owner window, and without an owner window held back and listed. A
// functor whose session went (its account disconnected, say while the
// warning was asked) queues and sends nothing. Window thread only.

#include "actions/MultiActionResults.h"
#include "records/ZQRecord.h"
#include "session/SessionHandle.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

class CGeneralSettings;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CBasePriceUpdateFunctor
{
public:
    using CResultsPtr = boost::intrusive_ptr<CMultiActionResults>;

    // The settings must outlive every copy.
    CBasePriceUpdateFunctor(Zentry::ServerConnection::COrdoSession& session, const CGeneralSettings& settings);
    CBasePriceUpdateFunctor(const CBasePriceUpdateFunctor&) = default;
    CBasePriceUpdateFunctor& operator=(const CBasePriceUpdateFunctor&) = default;
    virtual ~CBasePriceUpdateFunctor();

    // Queues an update of the record when the transform makes one.
    void operator()(const CZQRecord& record);
    // Sends what was queued (asks first, in the order queued, then bids).
    // results receives the per-action results of an executed command, null
    // otherwise. report: list the failures of an executed command. owner:
    // the window that owns the boxes and the list (may be null).
    void Execute(CResultsPtr& results, bool report, void* owner);
    // The same operation under the name the order book uses.
    void SendActions(CResultsPtr& results, bool report, void* owner) { Execute(results, report, owner); }

    // How many updates are queued, bids and asks together.
    size_t GetQueuedCount() const;

protected:
    // The new record for the price, or null for none. inverted: the
    // instrument's sorter ranks a lower stored price first.
    virtual std::unique_ptr<CZQRecord> Transform(const CZQRecord& record, bool inverted) = 0;

    // The session; Transform runs only while it lives.
    Zentry::ServerConnection::COrdoSession& GetSession() const noexcept { return *m_session.Get(); }

private:
    struct CEntry
    {
        std::unique_ptr<CZQRecord> given;
        std::unique_ptr<CZQRecord> updated;
    };
    using CEntries = std::vector<CEntry>;
    // The copies of live prices the sanity check runs against, shared by
    // every entry of the command so that each sees the earlier updates.
    struct CScratch;

    bool IsInverted(const CInstLocator& instrument) const;

    Zentry::ServerConnection::COrdoSessionHandle m_session;
    const CGeneralSettings* m_settings;
    std::shared_ptr<CEntries> m_bids;
    std::shared_ptr<CEntries> m_asks;
    std::shared_ptr<CScratch> m_scratch;
};

// Changes the price state of each price: 1 Firm (a stop order becomes 16,
// a take-profit order 32), 8 Withheld, or any other state value.
class CUpdatePriceStateFunctor : public CBasePriceUpdateFunctor
{
public:
    CUpdatePriceStateFunctor(Zentry::ServerConnection::COrdoSession& session, const CGeneralSettings& settings,
                             uint32_t state);

protected:
    std::unique_ptr<CZQRecord> Transform(const CZQRecord& record, bool inverted) override;

private:
    uint32_t m_state;
};

// Moves each price by a number of the instrument's price steps, within its
// minimum and maximum price. Mode 0 moves the market (up for a positive
// count); any other mode spreads it (a positive count raises bids and lowers
// asks). Both are mirrored on instruments that rank lower prices first.
// Moving is an amendment: prices the user may not amend are left out.
class CMarketMoveFunctor : public CBasePriceUpdateFunctor
{
public:
    CMarketMoveFunctor(int32_t steps, Zentry::ServerConnection::COrdoSession& session,
                       const CGeneralSettings& settings, int32_t mode);

protected:
    std::unique_ptr<CZQRecord> Transform(const CZQRecord& record, bool inverted) override;

private:
    int32_t m_steps;
    int32_t m_mode;
};

#pragma once
// Implied prices the server calculated. The server announces them (CALINS)
// naming their constituents only by price locator, and withdraws them
// (CALDEL). The session's external implied-price client resolves the
// constituents against the session's current prices, publishes the price
// like any other, remembers which constituent prices it depends on, and
// publishes it again (a delete, then an insert under the same locator)
// whenever one of those constituents changes. This works whether or not the
// client's own engine is on. Window thread only.

#include "foundation/SystemTime.h"
#include "prices/registry/PriceLocatorHash.h"
#include "records/ActionTarget.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

class CZQRecord;
class CClientInstrumentPropertiesDB;
class IStorePackages;

namespace DuviZode
{
class CCalDelAction;
class CCalInsAction;
class CCalculatedZqRecord;
class CExternalCalsController;

// Orders price locators (engine id, then order id) for the ordered maps and
// sets of server-calculated prices.
struct CPriceLocatorOrder
{
    bool operator()(const CPriceLocator& a, const CPriceLocator& b) const noexcept
    {
        return a.GetEngineId() != b.GetEngineId() ? a.GetEngineId() < b.GetEngineId()
                                                  : a.GetOrderId() < b.GetOrderId();
    }
};

class CExternalCalsClient
{
public:
    virtual ~CExternalCalsClient() = default;
    // The session's current record of the price, or null.
    virtual const CZQRecord* FindPrice(const CPriceLocator& price) = 0;
    virtual CClientInstrumentPropertiesDB& GetPropertiesDatabase() = 0;
    // Publishes the record (taking it) and withdraws a price.
    virtual void InsertPrice(std::unique_ptr<CZQRecord> record) = 0;
    virtual void DeletePrice(const CPriceLocator& price, const CActionTarget& target, const CSystemTime& time) = 0;
    // The time on the server's clock.
    virtual bool GetServerTime(CSystemTime& time) = 0;
    virtual bool GetPackageOwner(uint32_t& owner) = 0;
    virtual IStorePackages& GetPackageSink() = 0;
    virtual bool ShouldStampTime() = 0;
};

// From a constituent's price locator to the server-calculated prices that
// contain it.
class CCalDependencyGraph
{
public:
    // A walk's view of the prices: phase 0 on a constituent taken from the
    // queue, 2 on each price containing it, 1 when it is done.
    class CEnclosingPriceCallback
    {
    public:
        virtual ~CEnclosingPriceCallback() = default;
        virtual void OnPrice(int32_t phase, const CPriceLocator& price) = 0;
    };

    void Add(const CCalculatedZqRecord& record);
    void Remove(const CCalculatedZqRecord& record);
    bool IsConstituent(const CPriceLocator& price) const { return m_enclosing.count(price) != 0; }
    // Breadth first from the price over the contained-in relation; a price
    // already walked is not walked again, so a cycle the server's prices
    // might form cannot keep the walk going.
    void Walk(const CPriceLocator& price, CEnclosingPriceCallback& callback) const;
    void Clear() { m_enclosing.clear(); }

private:
    std::map<CPriceLocator, std::set<CPriceLocator, CPriceLocatorOrder>, CPriceLocatorOrder> m_enclosing;
};

class CExternalCalsController
{
public:
    // Constituents may nest this deep at most, and a price's whole tree may
    // hold this many constituents at most: a server price beyond either is
    // not published.
    static constexpr uint32_t kMaximumNesting = 64;
    static constexpr uint32_t kMaximumConstituents = 4096;

    explicit CExternalCalsController(CExternalCalsClient& client) noexcept : m_client(client) {}
    ~CExternalCalsController();

    // Publishes the announced price once every constituent is found; false
    // (nothing published) for another kind or a constituent not found.
    bool OnCalIns(const CCalInsAction& action);
    // Withdraws a server-calculated price it published; false otherwise.
    bool OnCalDel(const CCalDelAction& action);
    // A price of the session changed.
    void OnPriceChanged(const CPriceLocator& price);
    // A price of the session arrived: one of this client's own publications
    // changes nothing (the prices made of it were published again in the
    // same pass); any other is a change as above.
    void OnPriceInserted(const CPriceLocator& price);
    // Publishes again every server-calculated price whose constituents
    // changed since the last pass; true when any was.
    bool ProcessChanges();
    void Clear();

    const CCalDependencyGraph& GetGraph() const noexcept { return m_graph; }
    const std::set<CPriceLocator, CPriceLocatorOrder>& GetPublished() const noexcept { return m_published; }

    // Sets the price's counterparty qualifiers from its constituents and its
    // deal allocator.
    static void RecomputeCounterparty(CCalculatedZqRecord& price);

private:
    class CUpdateCallback;

    const CZQRecord* Lookup(const CPriceLocator& price);

    CExternalCalsClient& m_client;
    CCalDependencyGraph m_graph;
    std::set<CPriceLocator, CPriceLocatorOrder> m_changed;
    std::map<CPriceLocator, std::unique_ptr<CZQRecord>, CPriceLocatorOrder> m_passCache;
    std::set<CPriceLocator, CPriceLocatorOrder> m_published;
};

// Publishes through the session's package store; the session's class supplies
// the rest.
class CStdExternalCalsClient : public CExternalCalsClient
{
public:
    CStdExternalCalsClient();
    ~CStdExternalCalsClient() override;

    // The local change time stamped (or cleared while the session loads); a
    // price insert in a multi-action package, queued.
    void InsertPrice(std::unique_ptr<CZQRecord> record) override;
    // A price delete (code 57007), queued.
    void DeletePrice(const CPriceLocator& price, const CActionTarget& target, const CSystemTime& time) override;
    bool ShouldStampTime() override { return true; }

    CExternalCalsController& GetController() noexcept { return *m_controller; }
    bool OnCalIns(const CCalInsAction& action) { return m_controller->OnCalIns(action); }
    bool OnCalDel(const CCalDelAction& action) { return m_controller->OnCalDel(action); }
    void OnPriceChanged(const CPriceLocator& price) { m_controller->OnPriceChanged(price); }
    void OnPriceInserted(const CPriceLocator& price) { m_controller->OnPriceInserted(price); }
    bool ProcessChanges() { return m_controller->ProcessChanges(); }
    void Clear() { m_controller->Clear(); }

private:
    std::unique_ptr<CExternalCalsController> m_controller;
};
}

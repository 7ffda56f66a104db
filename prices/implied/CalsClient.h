#pragma once
// What a relation sees of the session: instrument properties, the locators
// that have prices, the best price of a locator and side, the session's sort
// order and own company, and publication and withdrawal of implied prices.
// The session's client (the standard client) answers from the session; the
// caching client sits in front of it inside the engine; the proxy forwards
// to another client.

#include "records/InstLocator.h"
#include "records/PriceLocator.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <vector>

class CZQRecord;
namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CCalculatedZqRecord;
class CPricePredicate;
class CPriceStatePredicate;

class CInstrumentInfo : private boost::noncopyable
{
public:
    virtual ~CInstrumentInfo() = default;
    // The locator's properties as the price's origin server sees them; null
    // when the session keeps no foreign properties.
    virtual const InstrumentProperties::CRecord* GetOriginProperties(const CInstLocator& locator, int32_t originId) = 0;
    // The session's own properties of the locator.
    virtual const InstrumentProperties::CRecord& GetProperties(const CInstLocator& locator) = 0;
};

class CCalsClient : public CInstrumentInfo
{
public:
    using CLocators = std::vector<CInstLocator>;

    // Appends the locators that have prices in the session and match the
    // pattern (an id of 0x7FFFFFFF matches any).
    virtual void ListLocators(const CInstLocator& pattern, CLocators& out) = 0;
    // The test that decides which prices may feed a calculation.
    virtual CPriceStatePredicate& GetStatePredicate() = 0;
    // The first price of the locator on the side (1 bid, 2 ask), in the
    // session's sort order, that both predicates accept; null when none.
    virtual const CZQRecord* FindBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                           const CPricePredicate& further) = 0;
    // A caller's note for one locator it looks up again and again: the
    // client may write into it where it keeps what it knows of the locator,
    // and read that back on the next lookup instead of finding the locator
    // anew. Only the client that wrote a note reads it; a new note is empty.
    struct CLookupNote
    {
        uint64_t client = 0;
        const CInstLocator* locator = nullptr;
        void* entry = nullptr;
    };
    // FindBestPrice, with the caller's note for the locator: the same answer.
    virtual const CZQRecord* FindNotedBestPrice(const CInstLocator& locator, int32_t side,
                                                const CPricePredicate& predicate, const CPricePredicate& further,
                                                CLookupNote& note)
    {
        (void)note;
        return FindBestPrice(locator, side, predicate, further);
    }
    // True when price b sorts ahead of price a.
    virtual bool RanksAhead(const CZQRecord& a, const CZQRecord& b) = 0;
    // The company on whose behalf the session trades; false when unknown.
    virtual bool GetOwnCompanyId(int32_t& companyId) = 0;
    // Whether the own company may trade against a price of the owner (with
    // two further values of the caller's). Relations do not ask it.
    virtual bool CanTradeAgainst(const CInstLocator& locator, int32_t side, int32_t ownerId, int32_t accountId,
                                 int32_t further1, int32_t further2) = 0;
    // Publishes an implied price (the caller keeps its record), withdraws
    // one, and names a new implied price.
    virtual void InsertPrice(CCalculatedZqRecord& record) = 0;
    virtual void DeletePrice(const CPriceLocator& price, const CInstLocator& locator, int32_t side) = 0;
    virtual void NewPriceLocator(const CInstLocator& locator, CPriceLocator& price) = 0;
};

// Forwards every operation to the inner client, except that a price lookup
// always passes the shared null predicate as the further predicate.
class CCalsClientProxy : public CCalsClient
{
public:
    explicit CCalsClientProxy(CCalsClient& inner) noexcept : m_inner(inner) {}

    const InstrumentProperties::CRecord* GetOriginProperties(const CInstLocator& locator, int32_t originId) override
    {
        return m_inner.GetOriginProperties(locator, originId);
    }
    const InstrumentProperties::CRecord& GetProperties(const CInstLocator& locator) override
    {
        return m_inner.GetProperties(locator);
    }
    void ListLocators(const CInstLocator& pattern, CLocators& out) override { m_inner.ListLocators(pattern, out); }
    CPriceStatePredicate& GetStatePredicate() override { return m_inner.GetStatePredicate(); }
    const CZQRecord* FindBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                   const CPricePredicate& further) override;
    bool RanksAhead(const CZQRecord& a, const CZQRecord& b) override { return m_inner.RanksAhead(a, b); }
    bool GetOwnCompanyId(int32_t& companyId) override { return m_inner.GetOwnCompanyId(companyId); }
    bool CanTradeAgainst(const CInstLocator& locator, int32_t side, int32_t ownerId, int32_t accountId,
                         int32_t further1, int32_t further2) override
    {
        return m_inner.CanTradeAgainst(locator, side, ownerId, accountId, further1, further2);
    }
    void InsertPrice(CCalculatedZqRecord& record) override { m_inner.InsertPrice(record); }
    void DeletePrice(const CPriceLocator& price, const CInstLocator& locator, int32_t side) override
    {
        m_inner.DeletePrice(price, locator, side);
    }
    void NewPriceLocator(const CInstLocator& locator, CPriceLocator& price) override
    {
        m_inner.NewPriceLocator(locator, price);
    }

protected:
    CCalsClient& GetInner() noexcept { return m_inner; }

private:
    CCalsClient& m_inner;
};
}

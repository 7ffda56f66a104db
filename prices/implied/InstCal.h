#pragma once
// A relation: one calculation rule between instruments that produces implied
// prices for some locators from the best prices of others. The engine
// registers it (it declares its source locators), tells it which locators
// changed, and hands it the client through which it reads prices and
// publishes results. Beside the interface this header has the steps of the
// publishing protocol every relation follows.

#include "prices/implied/ChangedInstruments.h"
#include "records/DealInfoNode.h"
#include "records/InstLocator.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <utility>
#include <vector>

class CZQRecord;
namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CCalsClient;
class CRelationship;
class CSystemCalRecord;

// Where a relation declares, while it is registered, the source locator
// patterns whose price changes it must hear of.
class CPriceSubscriber : private boost::noncopyable
{
public:
    virtual ~CPriceSubscriber() = default;
    virtual void Subscribe(const CInstLocator& pattern) = 0;
};

class CInstCal : private boost::noncopyable
{
public:
    // Source locator patterns, each with its side (0: either).
    using CSourceList = std::vector<std::pair<CInstLocator, int32_t>>;

    // What ListSources answers.
    enum ESourceKind : int32_t
    {
        NotProduced = 0,
        OutrightOrLeg = 1,
        SpreadOrCombination = 2,
    };

    virtual ~CInstCal() = default;
    // The identity of the records the relation generates.
    virtual const CRelationship& GetRelationship() const = 0;
    // Calls Subscribe once with each source pattern (an item id 0x7FFFFFFF
    // means any item).
    virtual void RegisterSources(CPriceSubscriber& subscriber) = 0;
    // Re-evaluates every implied price the changes may affect.
    virtual void Recalculate(CCalsClient& client, const CChangedInstruments& changed) = 0;
    // Withdraws everything published and evaluates every implied price anew.
    virtual void Rebuild(CCalsClient& client) = 0;
    // Deletes every published implied price and resets the records.
    virtual void Withdraw(CCalsClient& client) = 0;
    // For a locator the relation produces, appends the sources of its
    // implied price on the side.
    virtual ESourceKind ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const = 0;
    // Whether a deal plan on one of the relation's implied prices has the
    // shape the relation produces, with every leg accepted.
    virtual bool CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const = 0;
    // The deal price of the target node from the others; marks it with the
    // relation's kind.
    virtual bool PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const = 0;
};

// The publishing protocol.
// A record is published while it has at least one constituent.
bool IsPublished(const CSystemCalRecord* record) noexcept;
// A published record is deleted through the client and reset.
void WithdrawRecord(CCalsClient& client, CSystemCalRecord* record);
// The record gets a new price locator and is published.
void PublishRecord(CCalsClient& client, CSystemCalRecord& record);
// Whether the record was built on the price as it is now: an implied price
// is the same while its locator is (a record published again gets a new
// one); any other price must be held as an exact copy. A full rebuild keeps
// a record only when every leg passes: everything else a record is made of
// (the instruments' properties, the own company) stays as it is while its
// relation lives.
bool BuiltOn(const CSystemCalRecord& record, const CZQRecord& price);
// Whether the record has a constituent of the price's order and kind (with
// its copy, for a price of the plain record class): BuiltOn for a record
// whose copies are known to be copies of the prices of their orders as they
// are now.
bool HasLegOfOrder(const CSystemCalRecord& record, const CZQRecord& price);
// The properties of a leg's instrument to add it with: for a price that is
// not implied and names its origin server, the properties as that server
// sees them when the session has them; otherwise the relation's own.
const InstrumentProperties::CRecord& GetLegProperties(CCalsClient& client, const CZQRecord& leg,
                                                      const InstrumentProperties::CRecord& own);
}

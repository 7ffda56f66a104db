#pragma once
// What the implied-price engine reads of its session's trading database: the
// instrument collection its relations are built from, the instrument
// properties, the price sorters' algorithms, the server's version and
// capability flags, and the company the session trades for. The session's
// trading database answers it.

#include <cstdint>
#include <vector>

class CInstCollection;
class CInstLocator;
class CClientInstrumentPropertiesDB;
class IInstrumentPropertiesLookup;
namespace PriceSorting
{
class IPriceSortingAlgorithmDB;
}

namespace DuviZode
{
class ICalsTradingData
{
public:
    // The server keeps foreign instrument properties (capability flag).
    static constexpr uint32_t kForeignPropertiesCapability = 0x4;
    // The first server version that deals on implied prices as a whole.
    static constexpr uint32_t kWholeImpliedDealVersion = 0x08030000;

    virtual ~ICalsTradingData() = default;
    // Null before the first load.
    virtual const CInstCollection* GetInstCollection() const = 0;
    virtual CClientInstrumentPropertiesDB& GetInstrumentPropertiesDB() = 0;
    // The same properties as the record writers and the deal plan read them.
    virtual const IInstrumentPropertiesLookup& GetInstrumentPropertiesLookup() const = 0;
    virtual PriceSorting::IPriceSortingAlgorithmDB& GetPriceSortingAlgorithms() = 0;
    virtual uint32_t GetServerVersion() const = 0;
    virtual uint32_t GetServerCapabilityFlags() const = 0;
    // The selected company for brokers and system administrators, the user's
    // own company otherwise.
    virtual int32_t GetOwnCompanyId() const = 0;
    // Appends the keys of the instrument states that let this engine's own
    // prices show, in any order: the session takes in an engine price only
    // while the states of every instrument it is built on allow that.
    virtual void ListStatesAllowingImpliedPrices(std::vector<CInstLocator>& keys) const = 0;
};
}

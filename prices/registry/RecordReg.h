#pragma once
// The interfaces of price record registries: the owning store of live price
// records found by price locator, the sort-aware queries, and the list of the
// instrument locators that have prices.

#include "records/ZQRecord.h"

#include <boost/noncopyable.hpp>

#include <memory>
#include <vector>

class CPriceMatcher;

class CRecordReg : private boost::noncopyable
{
public:
    using CRecordPointers = std::vector<CZQRecord*>;

    virtual ~CRecordReg() = default;

    // Takes the record over and returns it, now owned by the registry; null,
    // the record left with the caller, when its price locator is held.
    virtual CZQRecord* Insert(std::unique_ptr<CZQRecord>& record) = 0;
    // Extracts and deletes; true when a record was removed.
    virtual bool Remove(const CPriceLocator& locator) = 0;
    // Removes the old record and inserts the new one; null, the new record
    // deleted, when the old locator is unknown or the insert is refused.
    virtual CZQRecord* Replace(const CPriceLocator& old, std::unique_ptr<CZQRecord> record) = 0;
    // Takes the record out of every structure and hands it over; null when
    // the locator is unknown.
    virtual std::unique_ptr<CZQRecord> Extract(const CPriceLocator& locator) = 0;
    virtual CZQRecord* Find(const CPriceLocator& locator) const = 0;
    virtual std::unique_ptr<CZQRecord> FindCopy(const CPriceLocator& locator) const = 0;
    // Appends every held record the matcher accepts; the list is not cleared.
    virtual void CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out) const = 0;
};

class CSortAwareRecordReg : public CRecordReg
{
public:
    // The first (last) record in sorter order, within the price list whose
    // locator equals the matcher's instrument locator, that the matcher
    // accepts.
    virtual CZQRecord* FindFirstMatching(const CPriceMatcher& matcher) const = 0;
    virtual CZQRecord* FindLastMatching(const CPriceMatcher& matcher) const = 0;
    // Whether the instrument's sorter places a lower-priced ask no later than
    // a higher-priced one.
    virtual bool SortsLowerPricesFirst(const CInstLocator& instrument) const = 0;
};

class CInstrumentAwareRecordReg
{
public:
    virtual ~CInstrumentAwareRecordReg() = default;
    // Appends the key of every price list, in locator order, empty ones too.
    virtual void CollectInstrumentLocators(std::vector<const CInstLocator*>& out) const = 0;
};

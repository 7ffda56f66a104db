#include "records/CalculatedZqRecord.h"

#include "records/BlobField.h"
#include "records/CalculationKind.h"
#include "records/RationalBlob.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace DuviZode
{
namespace
{
constexpr uint8_t kIncrementVersion = 1;
constexpr int32_t kImpliedEntry = 0;
constexpr int32_t kPlainEntry = 1;
// An entry: its kind, the price locator, the deal volume and its flag.
constexpr uint32_t kEntrySize = 24 + CPriceLocator::kSerializedSize;
// A ratio block: the ratio and its flag.
constexpr uint32_t kRatioBlockSize = 20;
// Section length, version, increment, minimum quantity, calculation price,
// depth, count, kind and entry count.
constexpr uint32_t kFixedPartSize = 5 + CQuantityIncrement::kSerialisedSize + 2 * Quintrel_Numeric::kBlobRationalSize + 16;

double DoubleScale(int exponent)
{
    return std::pow(10.0, exponent);
}

struct CPriceLocatorLess
{
    bool operator()(const CPriceLocator& a, const CPriceLocator& b) const noexcept
    {
        return a.GetEngineId() != b.GetEngineId() ? a.GetEngineId() < b.GetEngineId() : a.GetOrderId() < b.GetOrderId();
    }
};

// The value as the 32-bit unsigned number the combination rule works on.
uint32_t ToUnsigned32(double value)
{
    if (!(value >= 0) || value >= 4294967296.0)
        return 0;
    return static_cast<uint32_t>(value);
}

}

int64_t DecimalScale(uint8_t decimals)
{
    if (decimals > CQuantityIncrement::kMaximumDecimals)
        throw Quintrel_Numeric::XRationalOverflow();
    return static_cast<int64_t>(Quintrel_Numeric::PowerOfTen(decimals));
}

CQuantityIncrement CQuantityIncrement::FromRational(const CQuantity& r, uint8_t decimals)
{
    return CQuantityIncrement(r.ToDouble() * DoubleScale(decimals), decimals);
}

void CQuantityIncrement::Combine(const CQuantityIncrement& other)
{
    const bool empty = IsEmpty();
    double mine = m_value;
    uint8_t decimals = m_decimals;
    if (other.m_decimals > decimals)
    {
        mine *= DoubleScale(other.m_decimals - decimals);
        decimals = other.m_decimals;
    }
    const double theirs = std::round(other.m_value * DoubleScale(decimals - other.m_decimals));
    if (empty)
        m_value = theirs;
    else
    {
        const uint32_t a = ToUnsigned32(mine);
        const uint32_t b = ToUnsigned32(theirs);
        m_value = static_cast<double>(std::lcm(static_cast<uint64_t>(a), static_cast<uint64_t>(b)));
    }
    m_decimals = decimals;
}

CQuantityIncrement::CQuantity CQuantityIncrement::ToRational() const
{
    if (!std::isfinite(m_value) || std::fabs(m_value) > kMaximumValue)
        throw Quintrel_Numeric::XRationalOverflow();
    const bool whole = m_value == std::trunc(m_value);
    if (whole && m_decimals == 0)
        return CQuantity(static_cast<int64_t>(m_value));
    const CQuantity scale(DecimalScale(m_decimals));
    if (whole)
        return CQuantity(static_cast<int64_t>(m_value)) / scale;
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(m_value, 9) / scale;
}

bool CQuantityIncrement::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kIncrementVersion) && blob.WriteDouble(m_value) &&
           blob.WriteUInt8(m_decimals);
}

bool CQuantityIncrement::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    double value = 0;
    uint8_t decimals = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadDouble(value) ||
        !blob.ReadUInt8(decimals))
        return false;
    if (!(value >= 0 && value <= kMaximumValue) || value != std::trunc(value) || decimals > kMaximumDecimals)
        return false;
    m_value = value;
    m_decimals = decimals;
    return true;
}

CCalculatedZqRecord::CConstituent::CConstituent(const CPriceLocator& locator,
                                                std::shared_ptr<const CZQRecord> copy) noexcept
    : m_locator(locator), m_owned(std::move(copy)), m_record(m_owned.get())
{
}

CCalculatedZqRecord::CConstituent::CConstituent(const CPriceLocator& locator, const CZQRecord& reference) noexcept
    : m_locator(locator), m_record(&reference)
{
}

void CCalculatedZqRecord::CConstituent::CopyTermsFrom(const CConstituent& other) noexcept
{
    SetDealVolume(other.m_dealVolume, other.m_dealVolumePresent);
    SetRatio(other.m_ratio, other.m_ratioFlag);
}

CCalculatedZqRecord::CCalculatedZqRecord(const CRelationship* relationship, int32_t kind)
    : m_relationship(relationship), m_calculationKind(kind)
{
    m_entries.reserve(2);
    m_all.reserve(2);
    m_plain.reserve(2);
    Reset();
}

CCalculatedZqRecord::CCalculatedZqRecord(const CCalculatedZqRecord& other)
    : CZQRecord(other), m_increment(other.m_increment), m_minimumQuantity(other.m_minimumQuantity),
      m_calculationPrice(other.m_calculationPrice), m_relationship(other.m_relationship),
      m_generationDepth(other.m_generationDepth), m_constituentCount(other.m_constituentCount),
      m_calculationKind(other.m_calculationKind)
{
    CopyConstituents(other, true, m_entries, m_all, m_plain, m_implied);
}

CCalculatedZqRecord::~CCalculatedZqRecord() = default;

std::unique_ptr<CZQRecord> CCalculatedZqRecord::Clone() const
{
    return CloneCalculated();
}

const CCalculatedZqRecord* CCalculatedZqRecord::AsImplied(const CZQRecord& price) noexcept
{
    return price.IsImplied() ? price.GetCalculatedRecord() : nullptr;
}

bool IsLocallyCalculatedPrice(const CZQRecord& price) noexcept
{
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    return implied ? implied->GetCalculationKind() != ServerCalculation : price.IsImplied();
}

const CZQRecord::CPrice& CCalculatedZqRecord::GetCalculationValue(const CZQRecord& price) noexcept
{
    if (const CCalculatedZqRecord* implied = AsImplied(price))
        return implied->m_calculationPrice;
    return price.GetPrice();
}

void CCalculatedZqRecord::Reset()
{
    // The copies of the plain prices wait for the next build of the record
    // (a reset without plain entries leaves the spares of the one before).
    if (!m_plain.empty())
    {
        m_spare.clear();
        for (const CConstituent* entry : m_plain)
            if (entry->IsOwning())
                m_spare.push_back(entry->GetOwnedRecord());
    }
    m_all.clear();
    m_plain.clear();
    m_implied.clear();
    m_entries.clear();
    m_generationDepth = 1;
    m_constituentCount = 0;
    m_increment = CQuantityIncrement();
    m_calculationPrice = CPrice();
    m_minimumQuantity = CQuantity();
    SetQuantity(CQuantity());
    SetControlFlag(ZQQ_ALLORNONE | ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID | kCounterpartyUndetermined, false);
    SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    SetPermittedActions(kResetControlWord);
    SetDateTime(CSystemTime());
    SetSystemRank(0);
    SetCompanyId(0);
    SetState(ZQS_IMPLIED | ZQS_FIRM);
}

std::shared_ptr<CCalculatedZqRecord::CConstituent> CCalculatedZqRecord::MakeEntry(const CZQRecord& price) const
{
    if (const CCalculatedZqRecord* implied = AsImplied(price))
        return MakeConstituentEntry(*implied);
    return std::make_shared<CConstituent>(price.GetPriceLocator(), price.Clone());
}

std::shared_ptr<const CZQRecord> CCalculatedZqRecord::TakeSpare(const CZQRecord& price)
{
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it)
    {
        if ((*it)->GetPriceLocator() == price.GetPriceLocator() && (*it)->IsExactCopyOf(price))
        {
            std::shared_ptr<const CZQRecord> copy = std::move(*it);
            m_spare.erase(it);
            return copy;
        }
    }
    return nullptr;
}

void CCalculatedZqRecord::AddConstituent(const CZQRecord& price, const CQuantity& dealVolume, bool dealVolumePresent,
                                         const CRatio& ratio, bool ratioFlag, std::shared_ptr<const CZQRecord> copy)
{
    const CCalculatedZqRecord* implied = AsImplied(price);
    std::shared_ptr<CConstituent> entry;
    if (!implied)
    {
        if (std::shared_ptr<const CZQRecord> spare = TakeSpare(price))
            copy = std::move(spare);
        if (copy)
            entry = std::make_shared<CConstituent>(price.GetPriceLocator(), std::move(copy));
    }
    if (!entry)
        entry = MakeEntry(price);
    entry->SetDealVolume(dealVolume, dealVolumePresent);
    entry->SetRatio(ratio, ratioFlag);
    const CConstituent* added = entry.get();
    // Room for the pointers first, so that nothing after the entry is taken
    // can fail; grown by half again, so that a record of many legs is built
    // in time in proportion to them.
    const auto roomForOneMore = [](CConstituentPointers& list) {
        if (list.size() == list.capacity())
            list.reserve(list.size() + list.size() / 2 + 1);
    };
    roomForOneMore(m_all);
    roomForOneMore(implied ? m_implied : m_plain);
    m_entries.push_back(std::move(entry));
    m_all.push_back(added);
    (implied ? m_implied : m_plain).push_back(added);

    if (implied)
    {
        m_generationDepth = std::max(m_generationDepth, implied->m_generationDepth + 1);
        m_constituentCount = implied->m_constituentCount + 1;
    }
    else
        ++m_constituentCount;
    if (added->IsExcludedFromDeals())
        return;
    SetControlFlag(price.GetControlFlags() & (ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID), true);
    SetPermittedActions(GetPermittedActions() & price.GetPermittedActions());
}

bool CCalculatedZqRecord::HasConstituent(const CZQRecord& price) const
{
    const CPriceLocator& locator = price.GetPriceLocator();
    if (AsImplied(price))
    {
        for (const CConstituent* entry : m_implied)
            if (entry->GetPriceLocator() == locator)
                return true;
        return false;
    }
    for (const CConstituent* entry : m_plain)
    {
        const CZQRecord* held = entry->GetRecord();
        if (entry->GetPriceLocator() == locator && held && held->GetPrice() == price.GetPrice() &&
            held->GetQuantity() == price.GetQuantity() && held->GetControlFlags() == price.GetControlFlags() &&
            held->GetPermittedActions() == price.GetPermittedActions())
            return true;
    }
    return false;
}

std::vector<CCalculatedZqRecord::CPlace> CCalculatedZqRecord::PlacesOfEntries() const
{
    std::vector<CPlace> places;
    places.reserve(m_all.size());
    size_t implied = 0;
    size_t plain = 0;
    for (size_t i = 0; i < m_all.size(); ++i)
    {
        const CConstituent* entry = m_all[i];
        if (implied < m_implied.size() && m_implied[implied] == entry)
            places.push_back({EList::Implied, static_cast<uint32_t>(implied++)});
        else if (plain < m_plain.size() && m_plain[plain] == entry)
            places.push_back({EList::Plain, static_cast<uint32_t>(plain++)});
        else
            places.push_back({EList::Neither, 0});
    }
    return places;
}

bool CCalculatedZqRecord::ReplaceEntries(const CPriceFinder& find, bool keepUnfound)
{
    // Entries of one locator share the price's copy (or the price referred
    // to): an owned copy never changes, so each entry reads it as its own.
    struct CFound
    {
        const CZQRecord* price = nullptr;
        std::shared_ptr<const CConstituent> first;
    };
    std::map<CPriceLocator, CFound, CPriceLocatorLess> found;
    const std::vector<CPlace> places = PlacesOfEntries();
    for (size_t i = 0; i < m_all.size(); ++i)
    {
        const CConstituent* old = m_all[i];
        const auto [slot, fresh] = found.try_emplace(old->GetPriceLocator());
        CFound& price = slot->second;
        if (fresh)
            price.price = find(old->GetPriceLocator());
        if (!price.price)
        {
            if (keepUnfound)
                continue;
            return false;
        }
        const bool implied = AsImplied(*price.price) != nullptr;
        if (places[i].list != (implied ? EList::Implied : EList::Plain) || m_entries[i].get() != old)
            return false;
        std::shared_ptr<CConstituent> replacement;
        if (!price.first)
            replacement = MakeEntry(*price.price);
        else if (price.first->IsOwning())
            replacement = std::make_shared<CConstituent>(old->GetPriceLocator(), price.first->GetOwnedRecord());
        else
            replacement = std::make_shared<CConstituent>(old->GetPriceLocator(), *price.first->GetRecord());
        replacement->CopyTermsFrom(*old);
        if (!price.first)
            price.first = replacement;
        (implied ? m_implied : m_plain)[places[i].index] = replacement.get();
        m_all[i] = replacement.get();
        m_entries[i] = std::move(replacement);
    }
    return true;
}

bool CCalculatedZqRecord::ReplaceConstituent(const CZQRecord* price)
{
    if (!price)
        return false;
    const CPriceLocator& locator = price->GetPriceLocator();
    return ReplaceEntries([&](const CPriceLocator& entry) { return entry == locator ? price : nullptr; }, true);
}

bool CCalculatedZqRecord::ResolveConstituents(const CPriceFinder& find)
{
    return ReplaceEntries(find, false);
}

namespace
{
using CVisitedOrders = std::set<CPriceLocator, CPriceLocatorLess>;

// Depth first through the constituents that take part in deals.
bool MeetsOrderTwice(const CCalculatedZqRecord& record, CVisitedOrders& visited)
{
    for (const CCalculatedZqRecord::CConstituent* entry : record.GetConstituents())
    {
        if (entry->IsExcludedFromDeals())
            continue;
        if (!visited.insert(entry->GetPriceLocator()).second)
            return true;
        const CCalculatedZqRecord* nested = entry->GetRecord() ? CCalculatedZqRecord::AsImplied(*entry->GetRecord()) : nullptr;
        if (nested && MeetsOrderTwice(*nested, visited))
            return true;
    }
    return false;
}
}

bool CCalculatedZqRecord::HasDuplicateOrder() const
{
    if (m_generationDepth == 1 && m_constituentCount == 2 && m_all.size() >= 2)
        return m_all[0]->GetPriceLocator() == m_all[1]->GetPriceLocator() && !m_all[0]->IsExcludedFromDeals() &&
               !m_all[1]->IsExcludedFromDeals();
    CVisitedOrders visited;
    return MeetsOrderTwice(*this, visited);
}

void CCalculatedZqRecord::CopyConstituents(const CCalculatedZqRecord& source, bool deep, COwnedConstituents& entries,
                                           CConstituentPointers& all, CConstituentPointers& plain,
                                           CConstituentPointers& implied)
{
    // An entry that owns its copy of the price, or has no record, never
    // changes: the copy holds the same entry. So does an implied price
    // referred to in a shallow copy. An implied price referred to (a live
    // price of the engine) is cloned for a deep copy, and a plain price
    // referred to is always cloned.
    const auto shared = [deep](const CConstituent& entry, bool isImplied) {
        return entry.IsOwning() || !entry.GetRecord() || (isImplied && !deep);
    };
    bool shareAll = true;
    for (const CConstituent* from : source.m_plain)
        shareAll = shareAll && shared(*from, false);
    for (const CConstituent* from : source.m_implied)
        shareAll = shareAll && shared(*from, true);
    if (shareAll)
    {
        entries = source.m_entries;
        all = source.m_all;
        plain = source.m_plain;
        implied = source.m_implied;
        return;
    }
    entries.reserve(source.m_all.size());
    all.reserve(source.m_all.size());
    const std::vector<CPlace> places = source.PlacesOfEntries();
    for (size_t i = 0; i < source.m_all.size(); ++i)
    {
        const CConstituent* from = source.m_all[i];
        const bool isImplied = places[i].list == EList::Implied;
        const bool held = i < source.m_entries.size() && source.m_entries[i].get() == from;
        std::shared_ptr<const CConstituent> copy;
        if (held && shared(*from, isImplied))
            copy = source.m_entries[i];
        else
        {
            const CZQRecord* record = from->GetRecord();
            const CCalculatedZqRecord* nested = isImplied && record ? AsImplied(*record) : nullptr;
            std::shared_ptr<CConstituent> made;
            if (!record)
                made = std::make_shared<CConstituent>(from->GetPriceLocator());
            else if (nested)
                made = std::make_shared<CConstituent>(from->GetPriceLocator(), nested->CloneCalculated());
            else
                made = std::make_shared<CConstituent>(from->GetPriceLocator(), record->Clone());
            made->CopyTermsFrom(*from);
            copy = std::move(made);
        }
        all.push_back(copy.get());
        (isImplied ? implied : plain).push_back(copy.get());
        entries.push_back(std::move(copy));
    }
}

void CCalculatedZqRecord::CopyFrom(const CCalculatedZqRecord& source, bool deep)
{
    if (&source == this)
        return;
    CZQRecord record(source);
    COwnedConstituents entries;
    CConstituentPointers all, plain, implied;
    CopyConstituents(source, deep, entries, all, plain, implied);
    m_entries = std::move(entries);
    m_all = std::move(all);
    m_plain = std::move(plain);
    m_implied = std::move(implied);
    static_cast<CZQRecord&>(*this) = std::move(record);
    m_increment = source.m_increment;
    m_minimumQuantity = source.m_minimumQuantity;
    m_calculationPrice = source.m_calculationPrice;
    m_relationship = source.m_relationship;
    m_generationDepth = source.m_generationDepth;
    m_constituentCount = source.m_constituentCount;
    m_calculationKind = source.m_calculationKind;
}

bool CCalculatedZqRecord::Serialise(CBlobField& blob) const
{
    return WriteCalculatedPart(blob);
}

bool CCalculatedZqRecord::Deserialise(CBlobField& blob)
{
    return ReadCalculatedPart(blob);
}

uint32_t CCalculatedZqRecord::GetSerialisedSize(CBlobField& blob) const
{
    return GetCalculatedPartSize(blob);
}

uint32_t CCalculatedZqRecord::GetCalculatedPartSize(CBlobField& blob) const
{
    return kFixedPartSize + CZQRecord::GetSerialisedSize(blob) +
           static_cast<uint32_t>(m_all.size()) * (kEntrySize + kRatioBlockSize);
}

bool CCalculatedZqRecord::WriteCalculatedPart(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kCalculatedPartVersion) || !CZQRecord::Serialise(blob) ||
        !m_increment.Write(blob) || !Quintrel_Numeric::WriteRational(blob, m_minimumQuantity) ||
        !Quintrel_Numeric::WriteRational(blob, m_calculationPrice) || !blob.WriteUInt32(m_generationDepth) ||
        !blob.WriteUInt32(m_constituentCount) || !blob.WriteInt32(m_calculationKind) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_all.size())))
        return false;
    const std::vector<CPlace> places = PlacesOfEntries();
    for (size_t i = 0; i < m_all.size(); ++i)
    {
        const CConstituent* entry = m_all[i];
        if (places[i].list == EList::Neither)
            return false;
        const int32_t kind = places[i].list == EList::Implied ? kImpliedEntry : kPlainEntry;
        if (!blob.WriteInt32(kind) || !entry->GetPriceLocator().Write(blob) ||
            !Quintrel_Numeric::WriteRational(blob, entry->GetDealVolume()) ||
            !blob.WriteInt32(entry->HasDealVolume() ? 1 : 0))
            return false;
    }
    for (const CConstituent* entry : m_all)
        if (!Quintrel_Numeric::WriteRational(blob, entry->GetRatio()) ||
            !blob.WriteInt32(entry->GetRatioFlag() ? 1 : 0))
            return false;
    return true;
}

bool CCalculatedZqRecord::ReadCalculatedPart(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CZQRecord::Deserialise(blob))
        return false;
    CQuantityIncrement increment;
    CQuantity minimum;
    CPrice calculation;
    uint32_t depth = 0, count = 0, entryCount = 0;
    int32_t kind = 0;
    if (!increment.Read(blob) || !Quintrel_Numeric::ReadRational(blob, minimum) ||
        !Quintrel_Numeric::ReadRational(blob, calculation) || !blob.ReadUInt32(depth) || !blob.ReadUInt32(count) ||
        !blob.ReadInt32(kind) || !IsValidCalculationKind(kind) || !blob.ReadUInt32(entryCount))
        return false;
    const uint32_t perEntry = kEntrySize + (version >= 2 ? kRatioBlockSize : 0);
    if (entryCount > blob.GetRemaining() / perEntry)
        return false;

    COwnedConstituents entries;
    CConstituentPointers plain, implied;
    boost::container::small_vector<CConstituent*, 2> all;
    entries.reserve(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        int32_t entryKind = 0;
        CPriceLocator locator;
        CQuantity volume;
        bool present = false;
        if (!blob.ReadInt32(entryKind) || (entryKind != kImpliedEntry && entryKind != kPlainEntry) ||
            !locator.Read(blob) || !Quintrel_Numeric::ReadRational(blob, volume) || !blob.ReadBool(present))
            return false;
        auto entry = std::make_shared<CConstituent>(locator);
        entry->SetDealVolume(volume, present);
        entry->SetRatio(CRatio(), true);
        all.push_back(entry.get());
        (entryKind == kImpliedEntry ? implied : plain).push_back(entry.get());
        entries.push_back(std::move(entry));
    }
    if (version >= 2)
        for (CConstituent* entry : all)
        {
            CRatio ratio;
            bool flag = false;
            if (!Quintrel_Numeric::ReadRational(blob, ratio) || !blob.ReadBool(flag))
                return false;
            entry->SetRatio(ratio, flag);
        }

    m_entries = std::move(entries);
    m_all.assign(all.begin(), all.end());
    m_plain = std::move(plain);
    m_implied = std::move(implied);
    m_increment = increment;
    m_minimumQuantity = minimum;
    m_calculationPrice = calculation;
    m_generationDepth = depth;
    m_constituentCount = count;
    m_calculationKind = kind;
    return true;
}

namespace
{
bool Walk(const CZQRecord& price, const CCalculatedZqRecord::CConstituent* via, CPriceCallback& callback)
{
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
        return !callback.OnPrice(price, CPriceCallback::Plain, via);
    if (!callback.OnPrice(price, CPriceCallback::Entering, via))
        return true;
    for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
        if (entry->GetRecord() && Walk(*entry->GetRecord(), entry, callback))
            return true;
    return !callback.OnPrice(price, CPriceCallback::Leaving, via);
}

class CCompanyFinder : public CPriceCallback
{
public:
    explicit CCompanyFinder(int32_t companyId) noexcept : m_companyId(companyId) {}
    using CPriceCallback::OnPrice;
    bool OnPrice(const CZQRecord& price, EPhase) override { return price.GetCompanyId() != m_companyId; }

private:
    int32_t m_companyId;
};
}

bool WalkPrice(const CZQRecord& price, CPriceCallback& callback)
{
    return Walk(price, nullptr, callback);
}

bool CCalculatedZqRecord::ContainsCompanyPrice(const CZQRecord& price, int32_t companyId)
{
    CCompanyFinder finder(companyId);
    return WalkPrice(price, finder);
}
}

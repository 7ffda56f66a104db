#include "staticdata/properties/InstrumentPropertiesTree.h"

#include "foundation/ReadLocker.h"
#include "foundation/WriteLocker.h"
#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
GUID NewVersion()
{
    return platform::NewGuid();
}

size_t Mix(size_t seed, uint32_t value) noexcept
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}
}

PrcFmt::CDataTypeDefCollection ReadPriceFormats(const InstrumentProperties::CRecord& record)
{
    PrcFmt::CDataTypeDefCollection formats;
    const auto& image = record.PriceFormats;
    if (image.empty())
        return formats;
    CBlobField blob(nullptr, 3);
    PrcFmt::CDataTypeDefCollection read;
    if (blob.AssignCopy(image.data(), static_cast<uint32_t>(image.size()), 3) && read.Deserialise(blob))
        formats.Swap(read);
    return formats;
}

size_t CInstrumentPropertiesTree::CLocatorHash::operator()(const CInstLocator& locator) const noexcept
{
    // Only what the locator's order compares: the ids its flags name.
    const uint32_t flags = locator.GetFlags();
    size_t seed = Mix(Mix(0, locator.GetInstrumentId()), flags);
    if (flags & CInstLocator::Sequence)
        seed = Mix(seed, locator.GetFirstSequenceId());
    if (flags & CInstLocator::FirstItem)
        seed = Mix(seed, locator.GetFirstItemId());
    if (flags & CInstLocator::SecondItem)
        seed = Mix(seed, locator.GetSecondItemId());
    return seed;
}

CInstrumentPropertiesTree::CInstrumentPropertiesTree(const IInstCollection& collection)
    : m_version(NewVersion()), m_collection(collection)
{
}

CInstrumentPropertiesTree::~CInstrumentPropertiesTree()
{
    Clear();
}

void CInstrumentPropertiesTree::Clear()
{
    CCache gone;
    {
        Locking::CWriteLocker<Locking::CReadWriteLock> lock(m_lock);
        m_cache.swap(gone);
        m_root.ClearChildren();
    }
    m_version = NewVersion();
}

bool CInstrumentPropertiesTree::Rebuild(CRecords records)
{
    // The new tree is built aside and put in place only when every record
    // was accepted: a refused record leaves the held set in force rather
    // than a part of the new one.
    InstrumentProperties::CNodeRoot built;
    bool all = true;
    for (const auto& record : records)
    {
        if (!record)
        {
            all = false;
            continue;
        }
        // The tree keeps a copy of each record; one that carries none of the
        // settings the tree leaves out is copied only there.
        if (!record->HasExcludedSettings())
        {
            if (!built.Insert(*record, m_collection))
                all = false;
            continue;
        }
        CRecord copy(*record);
        copy.ResetExcludedSettings();
        if (!built.Insert(copy, m_collection))
            all = false;
    }
    if (!all)
        return false;
    CCache gone;
    {
        Locking::CWriteLocker<Locking::CReadWriteLock> lock(m_lock);
        m_cache.swap(gone);
        m_root.SwapChildren(built);
    }
    m_version = NewVersion();
    return true;
}

bool CInstrumentPropertiesTree::CollectRecords(CRecordList& out) const
{
    return m_root.CollectRecords(out);
}

const CInstrumentPropertiesTree::CEntry& CInstrumentPropertiesTree::GetEntry(const CInstLocator& locator) const
{
    {
        Locking::CReadLocker<Locking::CReadWriteLock> lock(m_lock);
        const auto found = m_cache.find(locator);
        if (found != m_cache.end())
            return *found->second;
    }
    Locking::CWriteLocker<Locking::CReadWriteLock> lock(m_lock);
    // Another caller may have resolved it meanwhile.
    const auto found = m_cache.find(locator);
    if (found != m_cache.end())
        return *found->second;
    auto entry = std::make_unique<CEntry>();
    entry->record.Locator = locator;
    m_root.Resolve(entry->record);
    entry->formats = ReadPriceFormats(entry->record);
    return *m_cache.emplace(locator, std::move(entry)).first->second;
}

const CInstrumentPropertiesTree::CRecord& CInstrumentPropertiesTree::GetRecord(const CInstLocator& locator) const
{
    return GetEntry(locator).record;
}

const CInstrumentPropertiesTree::CRecord& CInstrumentPropertiesTree::GetRecord(const CInstLocator& locator)
{
    return std::as_const(*this).GetRecord(locator);
}

const PrcFmt::CDataTypeDefCollection& CInstrumentPropertiesTree::GetPriceFormats(const CInstLocator& locator) const
{
    return GetEntry(locator).formats;
}

std::wstring CInstrumentPropertiesTree::GetDefinitionText(const CInstLocator& locator) const
{
    return GetRecord(locator).DefinitionText;
}

uint64_t CInstrumentPropertiesTree::GetPropertyFlags(const CInstLocator& locator) const
{
    return GetRecord(locator).PropertyFlags;
}

bool CInstrumentPropertiesTree::HasPropertyFlags(const CInstLocator& locator, uint64_t mask) const
{
    return (GetRecord(locator).PropertyFlags & mask) == mask;
}

std::pair<CInstrumentPropertiesTree::CQuantity, CInstrumentPropertiesTree::CQuantity>
CInstrumentPropertiesTree::GetQuantityLimits(const CInstLocator& locator, bool normal) const
{
    const CRecord& record = GetRecord(locator);
    if (UsesManual(record, normal))
        return {record.ManualMinQuantity, record.ManualMaxQuantity};
    return {record.MinQuantity, record.MaxQuantity};
}

CInstrumentPropertiesTree::CQuantity CInstrumentPropertiesTree::GetDefaultQuantity(const CInstLocator& locator,
                                                                                    bool normal) const
{
    const CRecord& record = GetRecord(locator);
    return UsesManual(record, normal) ? record.ManualDefaultQuantity : record.DefaultQuantity;
}

CInstrumentPropertiesTree::CQuantity CInstrumentPropertiesTree::GetQuantityIncrement(const CInstLocator& locator,
                                                                                      bool normal) const
{
    const CRecord& record = GetRecord(locator);
    return UsesManual(record, normal) ? record.ManualQuantityIncrement : record.QuantityIncrement;
}

CInstrumentPropertiesTree::CDisplayFormat
CInstrumentPropertiesTree::GetQuantityDisplayFormat(const CInstLocator& locator) const
{
    return GetRecord(locator).QuantityDisplayFormat;
}

CInstrumentPropertiesTree::CPrice CInstrumentPropertiesTree::GetPriceTick(const CInstLocator& locator) const
{
    return GetRecord(locator).PriceTick;
}

std::array<int32_t, 5> CInstrumentPropertiesTree::GetPriceRangeTicks(const CInstLocator& locator) const
{
    const CRecord& record = GetRecord(locator);
    std::array<int32_t, 5> ticks{};
    std::copy(std::begin(record.PriceRangeTicks), std::end(record.PriceRangeTicks), ticks.begin());
    return ticks;
}

std::array<CInstrumentPropertiesTree::CPrice, 5>
CInstrumentPropertiesTree::GetPriceRangeLevels(const CInstLocator& locator) const
{
    const CRecord& record = GetRecord(locator);
    const CPrice& step = record.PriceStepping.GetDefaultStep();
    std::array<CPrice, 5> levels;
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = CPrice(record.PriceRangeTicks[i]) * step;
    return levels;
}

CInstrumentPropertiesTree::CDisplayFormat
CInstrumentPropertiesTree::GetPriceDisplayFormat(const CInstLocator& locator) const
{
    return GetRecord(locator).PriceDisplayFormat;
}

uint32_t CInstrumentPropertiesTree::GetExtendedFlags(const CInstLocator& locator) const
{
    return GetRecord(locator).AllowedPriceStates;
}

bool CInstrumentPropertiesTree::HasExtendedFlags(const CInstLocator& locator, uint32_t mask) const
{
    return (GetRecord(locator).AllowedPriceStates & mask) == mask;
}

CInstrumentPropertiesTree::CPrice CInstrumentPropertiesTree::GetHiddenQuantityValue(const CInstLocator& locator) const
{
    return GetRecord(locator).HiddenQuantityValue;
}

std::pair<CInstrumentPropertiesTree::CPrice, CInstrumentPropertiesTree::CPrice>
CInstrumentPropertiesTree::GetRationalPair(const CInstLocator& locator) const
{
    const CRecord& record = GetRecord(locator);
    return {record.FirstPriceBounds[0], record.FirstPriceBounds[1]};
}

uint32_t CInstrumentPropertiesTree::GetTreasuryFraction(const CInstLocator& locator) const
{
    return GetRecord(locator).TreasuryFraction;
}

#include "grid/objects/GroupFilter.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "app/shell/WorkbookArchive.h"
#include "grid/objects/InstrumentsInGroupBuilder.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "settings/PersistableDetails.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
constexpr const wchar_t* kFilterKey = L"GroupFilter";
constexpr const wchar_t* kHiddenKey = L"FilteredInstLocators";
constexpr const wchar_t* kOrderKey = L"OrderedInstLocators";
// A stored locator takes at least its six fields.
constexpr uint64_t kSmallestStoredLocator = 24;

std::wstring LocatorKey(uint64_t index) { return L"IL " + std::to_wstring(index); }

// A 4-byte count, or 0 when missing or of another size.
uint32_t ReadCount(const CPersistableDetails& details, const std::wstring& key)
{
    uint32_t count = 0;
    if (details.GetValueSize(key) != 4 || !details.GetDWord(key, count))
        return 0;
    return count;
}

// The numbered locator; an all-zero one for a value of another size; none
// for a missing key.
std::optional<CInstLocator> ReadLocator(const CPersistableDetails& details, uint64_t index)
{
    std::vector<uint8_t> bytes;
    if (!details.GetBytes(LocatorKey(index), bytes))
        return std::nullopt;
    CInstLocator locator;
    if (bytes.size() != CInstLocator::kRawImageSize || !locator.SetFromRawImage(bytes.data(), bytes.size()))
        return CInstLocator();
    return locator;
}

CInstLocator ReadArchivedLocator(platform::Archive& archive, const CSerializationContext& context)
{
    CInstLocator locator;
    if (!SerializeInstLocator(archive, locator, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    return locator;
}

void WriteArchivedLocator(platform::Archive& archive, const CInstLocator& locator, const CSerializationContext& context)
{
    CInstLocator copy = locator;
    if (!SerializeInstLocator(archive, copy, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}
}

CGroupFilter::CGroupFilter(const CGroupFilter& other)
    : m_hidden(other.m_hidden), m_order(other.m_order), m_positions(other.m_positions)
{
}

CGroupFilter& CGroupFilter::operator=(const CGroupFilter& other)
{
    CGroupFilter copy(other);
    Swap(copy);
    return *this;
}

CGroupFilter::~CGroupFilter()
{
    m_positions.clear();
    m_order.clear();
    m_hidden.clear();
}

void CGroupFilter::RebuildPositions()
{
    m_positions.clear();
    for (size_t i = 0; i < m_order.size(); ++i)
        m_positions.emplace(m_order[i], static_cast<uint32_t>(i));
}

void CGroupFilter::CollectGroupInstruments(const CClientTradingDB& session, uint32_t groupId,
                                           std::vector<CInstLocator>& out, int32_t indexKind)
{
    CInstrumentsInGroupBuilder builder(session.GetInstCollection(), session.GetPermissions(), out, groupId);
    builder.Build(indexKind);
}

void CGroupFilter::Build(const CClientTradingDB& session, uint32_t groupId, const std::vector<CInstLocator>& kept)
{
    m_order = kept;
    std::vector<CInstLocator> group;
    CollectGroupInstruments(session, groupId, group, CInstrumentsInGroupBuilder::kSortedIds);
    std::sort(group.begin(), group.end());
    std::vector<CInstLocator> keptSorted = kept;
    std::sort(keptSorted.begin(), keptSorted.end());
    m_hidden.clear();
    std::set_difference(group.begin(), group.end(), keptSorted.begin(), keptSorted.end(),
                        std::inserter(m_hidden, m_hidden.end()));
    RebuildPositions();
}

void CGroupFilter::Update(const CClientTradingDB& session, uint32_t groupId, std::vector<CInstLocator>& out,
                          bool appendNew) const
{
    std::vector<CInstLocator> group;
    CollectGroupInstruments(session, groupId, group, CInstrumentsInGroupBuilder::kTreeOrder);
    std::vector<std::optional<CInstLocator>> places(m_order.size());
    std::vector<CInstLocator> newcomers;
    for (const CInstLocator& locator : group)
    {
        if (m_hidden.count(locator))
            continue;
        if (const auto found = m_positions.find(locator); found != m_positions.end())
            places[found->second] = locator;
        else if (appendNew)
            newcomers.push_back(locator);
    }
    out.clear();
    for (const auto& slot : places)
        if (slot)
            out.push_back(*slot);
    out.insert(out.end(), newcomers.begin(), newcomers.end());
}

bool CGroupFilter::IsEqual(const CGroupFilter& other) const
{
    const auto same = [](const CInstLocator& a, const CInstLocator& b) { return !(a < b) && !(b < a); };
    return std::equal(m_order.begin(), m_order.end(), other.m_order.begin(), other.m_order.end(), same) &&
           std::equal(m_hidden.begin(), m_hidden.end(), other.m_hidden.begin(), other.m_hidden.end(), same);
}

void CGroupFilter::Swap(CGroupFilter& other) noexcept
{
    m_hidden.swap(other.m_hidden);
    m_order.swap(other.m_order);
    m_positions.swap(other.m_positions);
}

void CGroupFilter::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    if (archive.IsStoring())
    {
        ReadWriteClassTag(archive, kClassTag, kVersion);
        archive << static_cast<uint32_t>(m_hidden.size());
        for (const CInstLocator& locator : m_hidden)
            WriteArchivedLocator(archive, locator, context);
        archive << static_cast<uint32_t>(m_order.size());
        for (const CInstLocator& locator : m_order)
            WriteArchivedLocator(archive, locator, context);
        return;
    }
    CGroupFilter read;
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != 0)
    {
        uint32_t count = 0;
        archive >> count;
        CheckArchiveCount(archive, uint64_t{count} * kSmallestStoredLocator, UINT32_MAX);
        for (uint32_t i = 0; i < count; ++i)
            read.m_hidden.insert(ReadArchivedLocator(archive, context));
        archive >> count;
        CheckArchiveCount(archive, uint64_t{count} * kSmallestStoredLocator, UINT32_MAX);
        read.m_order.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            read.m_order.push_back(ReadArchivedLocator(archive, context));
        read.RebuildPositions();
    }
    Swap(read);
}

void CGroupFilter::Save(CPersistableDetails& details) const
{
    details.SetDWord(kFilterKey, kVersion);
    details.SetDWord(kHiddenKey, static_cast<uint32_t>(m_hidden.size()));
    uint64_t index = 0;
    for (const CInstLocator& locator : m_hidden)
        details.SetInstLocator(LocatorKey(index++), locator);
    details.SetDWord(kOrderKey, static_cast<uint32_t>(m_order.size()));
    for (const CInstLocator& locator : m_order)
        details.SetInstLocator(LocatorKey(index++), locator);
}

void CGroupFilter::Load(const CPersistableDetails& details)
{
    if (!details.FindValue(kFilterKey))
        return;
    CGroupFilter read;
    if (ReadCount(details, kFilterKey) != 0)
    {
        // Each numbered locator is a value of the record: no count can name
        // more of them than the record holds.
        const uint64_t limit = details.GetValueCount();
        const uint64_t storedHidden = ReadCount(details, kHiddenKey);
        const uint64_t hidden = std::min(storedHidden, limit);
        const uint64_t ordered = std::min<uint64_t>(ReadCount(details, kOrderKey), limit);
        for (uint64_t i = 0; i < hidden; ++i)
            if (const auto locator = ReadLocator(details, i))
                read.m_hidden.insert(*locator);
        // The order's numbers run on from the stored hidden count.
        for (uint64_t i = 0; i < ordered; ++i)
            if (const auto locator = ReadLocator(details, storedHidden + i))
                read.m_order.push_back(*locator);
        read.RebuildPositions();
    }
    Swap(read);
}

#include "packages/MarketEventPackages.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackageHandler.h"
#include "packages/NetPackageFactory.h"
#include "packages/OwnBody.h"
#include "records/BlobField.h"

#include <exception>
#include <limits>

using CorePackageTypes::CPackage;

namespace
{
// The least each element of a payload takes, which bounds a count by the
// bytes that remain: an event's length word and version byte, an id, a
// status group's status and id count, a result pair.
constexpr uint64_t kLeastEventBytes = 5;
constexpr uint64_t kIdBytes = 4;
constexpr uint64_t kLeastGroupBytes = 8;
constexpr uint64_t kPairBytes = 8;

// Reads a count; false when it cannot be read or promises more elements of
// that least size than the blob holds. A count of 0 or less reads as 0.
bool ReadElementCount(CBlobField& blob, uint64_t leastElementBytes, int32_t& count)
{
    if (!blob.ReadInt32(count))
        return false;
    if (count <= 0)
    {
        count = 0;
        return true;
    }
    return static_cast<uint64_t>(count) * leastElementBytes <= blob.GetRemaining();
}

bool WriteElementCount(CBlobField& blob, size_t count)
{
    return count <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
           blob.WriteInt32(static_cast<int32_t>(count));
}

// A nested section's version byte, which must not be 0.
bool ReadNestedVersion(CBlobField& blob)
{
    uint8_t version = 0;
    return blob.ReadUInt8(version) && version != 0;
}

bool IsMarketEventStatus(int32_t status)
{
    return status >= MarketEventEnabled && status <= MarketEventTemplate;
}
}

// The shared body scheme.

bool CMarketEventBody::SerialiseBody(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                     CSerializerContainer& serializers, int32_t encoding) const
{
    return CorePackageTypes::SerialiseOwnBody(
        allocator, length, serializers, encoding, [this](const CBlobField& blob) { return 5 + GetPayloadSize(blob); },
        [this](CBlobField& blob) {
            CBlobField::CWritableBloblet section(blob);
            return section.IsValid() && blob.WriteUInt8(kVersion) && WritePayload(blob);
        });
}

void CMarketEventBody::ReadBody(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                int32_t encoding)
{
    bool read = false;
    try
    {
        read = CorePackageTypes::ReadOwnBody(data, length, serializers, encoding, [this](CBlobField& blob) {
            CBlobField::CReadableBloblet section(blob);
            uint8_t version = 0;
            return section.IsValid() && blob.ReadUInt8(version) && version != 0 && ReadPayload(blob);
        });
    }
    catch (const std::exception&)
    {
        // Whatever a record reader raised: the body is bad data.
        read = false;
    }
    if (!read)
        throw CPackage::XBadPackageData();
}

// 3/89.

void CInsertMarketEventsPackage::AddEvents(const CEvents& events)
{
    for (const CMarketEventPtr& event : events)
        if (event)
            m_events.push_back(std::make_shared<CMarketEvent>(*event));
}

void CInsertMarketEventsPackage::DeliverTo(CMarketEventPackageHandler& handler) const
{
    for (const CMarketEventPtr& event : m_events)
        handler.OnMarketEventInserted(event);
}

uint32_t CInsertMarketEventsPackage::GetPayloadSize(const CBlobField& blob) const
{
    uint32_t size = 4;
    for (const CMarketEventPtr& event : m_events)
        size += event->GetSerializedSize(blob);
    return size;
}

bool CInsertMarketEventsPackage::WritePayload(CBlobField& blob) const
{
    if (!WriteElementCount(blob, m_events.size()))
        return false;
    for (const CMarketEventPtr& event : m_events)
        if (!event->Write(blob))
            return false;
    return true;
}

bool CInsertMarketEventsPackage::ReadPayload(CBlobField& blob)
{
    int32_t count = 0;
    if (!ReadElementCount(blob, kLeastEventBytes, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto event = std::make_shared<CMarketEvent>();
        if (!event->Read(blob))
            return false;
        m_events.push_back(std::move(event));
    }
    return true;
}

// 3/92.

void CUpdateMarketEventStatusPackage::Add(int32_t id, int32_t status)
{
    m_statuses[status].insert(id);
}

void CUpdateMarketEventStatusPackage::DeliverTo(CMarketEventPackageHandler& handler) const
{
    for (const auto& [status, ids] : m_statuses)
        for (int32_t id : ids)
            handler.OnMarketEventStatusChanged(id, status);
}

uint32_t CUpdateMarketEventStatusPackage::GetPayloadSize(const CBlobField&) const
{
    uint32_t size = 9;
    for (const auto& group : m_statuses)
        size += 8 + 4 * static_cast<uint32_t>(group.second.size());
    return size;
}

bool CUpdateMarketEventStatusPackage::WritePayload(CBlobField& blob) const
{
    CBlobField::CWritableBloblet map(blob);
    if (!map.IsValid() || !blob.WriteUInt8(kMapVersion) || !WriteElementCount(blob, m_statuses.size()))
        return false;
    for (const auto& [status, ids] : m_statuses)
    {
        if (!blob.WriteInt32(status) || !WriteElementCount(blob, ids.size()))
            return false;
        for (int32_t id : ids)
            if (!blob.WriteInt32(id))
                return false;
    }
    return true;
}

bool CUpdateMarketEventStatusPackage::ReadPayload(CBlobField& blob)
{
    CBlobField::CReadableBloblet map(blob);
    int32_t groups = 0;
    if (!map.IsValid() || !ReadNestedVersion(blob) || !ReadElementCount(blob, kLeastGroupBytes, groups))
        return false;
    for (int32_t group = 0; group < groups; ++group)
    {
        int32_t status = 0;
        int32_t count = 0;
        if (!blob.ReadInt32(status) || !IsMarketEventStatus(status) || !ReadElementCount(blob, kIdBytes, count))
            return false;
        std::set<int32_t> ids;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            if (!blob.ReadInt32(id))
                return false;
            ids.insert(id);
        }
        m_statuses[status] = std::move(ids);
    }
    return true;
}

// 3/93 and 3/95.

uint32_t GetIdListSize(const std::vector<int32_t>& ids) noexcept
{
    return 4 + 4 * static_cast<uint32_t>(ids.size());
}

bool WriteIdList(CBlobField& blob, const std::vector<int32_t>& ids)
{
    if (!WriteElementCount(blob, ids.size()))
        return false;
    for (int32_t id : ids)
        if (!blob.WriteInt32(id))
            return false;
    return true;
}

bool ReadIdList(CBlobField& blob, std::vector<int32_t>& ids)
{
    int32_t count = 0;
    if (!ReadElementCount(blob, kIdBytes, count))
        return false;
    ids.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!blob.ReadInt32(id))
            return false;
        ids.push_back(id);
    }
    return true;
}

void CDeleteMarketEventsPackage::DeliverTo(CMarketEventPackageHandler& handler) const
{
    for (int32_t id : GetIds())
        handler.OnMarketEventDeleted(id);
}

// 3/94.

void CMarketEventsPackage::AddEvent(const CMarketEventPtr& event)
{
    if (event)
        m_events[event->GetId()] = event;
}

uint32_t CMarketEventsPackage::GetPayloadSize(const CBlobField& blob) const
{
    uint32_t size = 9;
    for (const auto& entry : m_events)
        size += entry.second->GetSerializedSize(blob);
    return size;
}

bool CMarketEventsPackage::WritePayload(CBlobField& blob) const
{
    CBlobField::CWritableBloblet map(blob);
    if (!map.IsValid() || !blob.WriteUInt8(kMapVersion) || !WriteElementCount(blob, m_events.size()))
        return false;
    for (const auto& entry : m_events)
        if (!entry.second->Write(blob))
            return false;
    return true;
}

bool CMarketEventsPackage::ReadPayload(CBlobField& blob)
{
    CBlobField::CReadableBloblet map(blob);
    int32_t count = 0;
    if (!map.IsValid() || !ReadNestedVersion(blob) || !ReadElementCount(blob, kLeastEventBytes, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto event = std::make_shared<CMarketEvent>();
        if (!event->Read(blob))
            return false;
        m_events[event->GetId()] = std::move(event);
    }
    return true;
}

// 3/96.

bool CMarketEventResultMessages::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !WriteElementCount(blob, m_pairs.size()))
        return false;
    for (const CPair& pair : m_pairs)
        if (!blob.WriteInt32(pair.first) || !blob.WriteInt32(pair.second))
            return false;
    return true;
}

bool CMarketEventResultMessages::Read(CBlobField& blob)
{
    m_pairs.clear();
    CBlobField::CReadableBloblet section(blob);
    int32_t count = 0;
    if (!section.IsValid() || !ReadNestedVersion(blob) || !ReadElementCount(blob, kPairBytes, count))
        return false;
    m_pairs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        CPair pair;
        if (!blob.ReadInt32(pair.first) || !blob.ReadInt32(pair.second))
            return false;
        m_pairs.push_back(pair);
    }
    return true;
}

void RegisterMarketEventPackages(CorePackageTypes::INetPackageFactory& factory)
{
    using CorePackageTypes::RegisterPackageKind;
    RegisterPackageKind<CInsertMarketEventsPackage>(factory);
    RegisterPackageKind<CFireMarketEventPackage>(factory);
    RegisterPackageKind<CGetInstrumentStatusPackage>(factory);
    RegisterPackageKind<CInstrumentStatusPackage>(factory);
    RegisterPackageKind<CUpdateMarketEventStatusPackage>(factory);
    RegisterPackageKind<CGetMarketEventsPackage>(factory);
    RegisterPackageKind<CMarketEventsPackage>(factory);
    RegisterPackageKind<CDeleteMarketEventsPackage>(factory);
    RegisterPackageKind<CMarketEventResultsPackage>(factory);
}

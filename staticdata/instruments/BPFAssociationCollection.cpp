#include "staticdata/instruments/BPFAssociationCollection.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"

#include <vector>

CBPFAssociationCollection& CBPFAssociationCollection::operator=(CBPFAssociationCollection other) noexcept
{
    swap(other);
    return *this;
}

void CBPFAssociationCollection::swap(CBPFAssociationCollection& other) noexcept
{
    m_associations.swap(other.m_associations);
    std::swap(m_defaultBrokerId, other.m_defaultBrokerId);
}

void CBPFAssociationCollection::CBPFLoader::Process(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId)
{
    m_associations.emplace_back(instrumentId, brokerId, priceFormatId);
}

std::unique_ptr<CBPFAssociationCollection> CBPFAssociationCollection::Clone() const
{
    return std::make_unique<CBPFAssociationCollection>(*this);
}

void CBPFAssociationCollection::Set(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId)
{
    m_associations[instrumentId][brokerId] = priceFormatId;
}

bool CBPFAssociationCollection::Exists(uint32_t instrumentId, int32_t brokerId) const
{
    const auto instrument = m_associations.find(instrumentId);
    return instrument != m_associations.end() && instrument->second.count(brokerId) != 0;
}

int32_t CBPFAssociationCollection::GetFormat(uint32_t instrumentId, int32_t brokerId) const
{
    const auto instrument = m_associations.find(instrumentId);
    if (instrument == m_associations.end())
        return kNoFormat;
    auto found = instrument->second.find(brokerId);
    if (found == instrument->second.end())
        found = instrument->second.find(m_defaultBrokerId);
    return found == instrument->second.end() ? kNoFormat : found->second;
}

int32_t CBPFAssociationCollection::GetDefaultFormat(uint32_t instrumentId) const
{
    return GetFormat(instrumentId, m_defaultBrokerId);
}

bool CBPFAssociationCollection::Remove(uint32_t instrumentId, int32_t brokerId)
{
    const auto instrument = m_associations.find(instrumentId);
    return instrument != m_associations.end() && instrument->second.erase(brokerId) != 0;
}

void CBPFAssociationCollection::ForEach(CBPFProcessor& processor) const
{
    for (const auto& [instrumentId, brokers] : m_associations)
        for (const auto& [brokerId, formatId] : brokers)
            processor.Process(instrumentId, brokerId, formatId);
}

void CBPFAssociationCollection::ForEachOfInstrument(uint32_t instrumentId, CBPFProcessor& processor) const
{
    const auto instrument = m_associations.find(instrumentId);
    if (instrument == m_associations.end())
        return;
    for (const auto& [brokerId, formatId] : instrument->second)
        processor.Process(instrumentId, brokerId, formatId);
}

size_t CBPFAssociationCollection::CountPairs() const noexcept
{
    size_t count = 0;
    for (const auto& entry : m_associations)
        count += entry.second.size();
    return count;
}

uint32_t CBPFAssociationCollection::GetSerializedSize(const CBlobField&) const noexcept
{
    return 13 + CBPFAssociation::kSerializedSize * static_cast<uint32_t>(CountPairs());
}

bool CBPFAssociationCollection::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    const size_t count = CountPairs();
    if (!section.IsValid() || count > UINT32_MAX || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(static_cast<uint32_t>(count)))
        return false;
    for (const auto& [instrumentId, brokers] : m_associations)
        for (const auto& [brokerId, formatId] : brokers)
            if (!CBPFAssociation(instrumentId, brokerId, formatId).Serialise(blob))
                return false;
    return blob.WriteInt32(m_defaultBrokerId);
}

bool CBPFAssociationCollection::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    std::vector<CBPFAssociation> read;
    bool ok = section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadUInt32(count);
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        CBPFAssociation association;
        ok = association.Deserialise(blob);
        if (ok)
            read.push_back(association);
    }
    if (ok && version >= 2)
        ok = blob.ReadInt32(m_defaultBrokerId);
    for (const CBPFAssociation& association : read)
        Set(association.GetInstrumentId(), association.GetBrokerId(), association.GetPriceFormatId());
    return ok;
}

void FillDefaultAssociations(CBPFAssociationCollection& associations, const CInstCollection& collection,
                             int32_t defaultBrokerId)
{
    associations.SetDefaultBrokerId(defaultBrokerId);
    associations.Clear();
    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        associations.SetDefault(instrument.GetInstrumentId(), instrument.GetPriceFormatId());
        return true;
    });
}

#pragma once
// What identifies a deal and when it was done: its relationship ids, the
// engine and deal id, the instrument, the deal and last update times and the
// side. The deal record derives from it and fills its serialisation slots.

#include "foundation/SystemTime.h"
#include "records/DealLocator.h"
#include "records/InstLocator.h"
#include "records/StrongId.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;
class CDealRecord;

namespace DealRelationshipId
{
struct CTag;
}
namespace DealForeignRelationshipId
{
struct CTag;
}

using CDealRelationshipId = CStrongId<DealRelationshipId::CTag, uint32_t>;
using CDealForeignRelationshipId = CStrongId<DealForeignRelationshipId::CTag, uint32_t>;

// Sides of a deal.
enum EDealSide : int32_t
{
    InitiatorBought = 1, // the initiator bought and the aggressor sold
    InitiatorSold = 2,   // the initiator sold and the aggressor bought
};

class CDealDescriptor
{
public:
    virtual ~CDealDescriptor() = default;

    // A copy made by the copy constructor, owned by the caller.
    virtual std::unique_ptr<CDealRecord> Clone() const = 0;
    // The kind of descriptor: 0 a deal record; descriptors of other kinds
    // group related deals.
    virtual int32_t GetDescriptorKind() const noexcept { return 0; }
    // A copy of the descriptor as what it is; a deal record's is its Clone.
    virtual std::unique_ptr<CDealDescriptor> CloneDescriptor() const;
    // Through the serializer of type id 12 of the blob's container;
    // XSerializerException when the container has none.
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool Deserialise(CBlobField& blob) = 0;

    // Sets the name, then the locator.
    void SetInstrument(const CInstLocator& locator, const std::wstring& name);

    CDealRelationshipId GetRelationshipId() const noexcept { return m_relationshipId; }
    void SetRelationshipId(CDealRelationshipId id) noexcept { m_relationshipId = id; }
    CDealForeignRelationshipId GetForeignRelationshipId() const noexcept { return m_foreignRelationshipId; }
    void SetForeignRelationshipId(CDealForeignRelationshipId id) noexcept { m_foreignRelationshipId = id; }
    const CDealLocator& GetDealKey() const noexcept { return m_dealKey; }
    const CInstLocator& GetInstLocator() const noexcept { return m_instLocator; }
    const std::wstring& GetInstrumentName() const noexcept { return m_instrumentName; }
    const CSystemTime& GetDealTime() const noexcept { return m_dealTime; }
    const CSystemTime& GetLastUpdateTime() const noexcept { return m_lastUpdateTime; }
    uint32_t GetDescriptorReserved() const noexcept { return m_reserved; }
    void SetDescriptorReserved(uint32_t value) noexcept { m_reserved = value; }
    int32_t GetSide() const noexcept { return m_side; }

    // Relationship ids, engine and deal id, instrument locator and name, the
    // exact deal time, the reserved value and the side are all equal; the
    // last update time is not compared.
    bool IsSameDeal(const CDealDescriptor& other) const;
    // IsSameDeal and equal last update times.
    bool operator==(const CDealDescriptor& other) const;
    bool operator!=(const CDealDescriptor& other) const { return !(*this == other); }

protected:
    CDealDescriptor() = default;
    CDealDescriptor(const CDealDescriptor&) = default;
    CDealDescriptor& operator=(const CDealDescriptor&) = default;

    CDealRelationshipId m_relationshipId;
    CDealForeignRelationshipId m_foreignRelationshipId;
    CDealLocator m_dealKey;
    CInstLocator m_instLocator;
    std::wstring m_instrumentName;
    CSystemTime m_dealTime;
    CSystemTime m_lastUpdateTime;
    uint32_t m_reserved = 0;
    int32_t m_side = InitiatorBought;
};

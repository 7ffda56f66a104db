#include "records/ExternalCalDealAllocator.h"

#include "records/BlobField.h"
#include "records/CalculatedZqRecord.h"

namespace DuviZode
{
namespace
{
constexpr uint8_t kOwnVersion = 1;
constexpr uint32_t kOwnSectionSize = 5;

bool ReadOwnVersion(CBlobField& blob)
{
    uint8_t version = 0;
    return blob.ReadUInt8(version) && version != 0;
}
}

std::unique_ptr<CExternalCalDealAllocator> CDirectlyAggressingDealAllocator::Clone() const
{
    return std::make_unique<CDirectlyAggressingDealAllocator>(*this);
}

uint32_t CDirectlyAggressingDealAllocator::GetSerialisedSize() const
{
    return kOwnSectionSize;
}

bool CDirectlyAggressingDealAllocator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid() && ReadOwnVersion(blob);
}

bool CDirectlyAggressingDealAllocator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kOwnVersion);
}

bool CDirectlyAggressingDealAllocator::CheckDealPlan(CDealInfoNode& node,
                                                     const CDealInfoNode::CLegAcceptor& acceptor) const
{
    if (node.GetCalculationKind() != ServerCalculation)
        return false;
    for (const auto& leg : node.GetChildren())
        if (!acceptor(*leg, node.GetPayload()))
            return false;
    return true;
}

std::unique_ptr<CExternalCalDealAllocator> CIndirectlyAggressingDealAllocator::Clone() const
{
    return std::make_unique<CIndirectlyAggressingDealAllocator>(*this);
}

uint32_t CIndirectlyAggressingDealAllocator::GetSerialisedSize() const
{
    return kOwnSectionSize + CInstLocator::kSerializedSize;
}

bool CIndirectlyAggressingDealAllocator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    CInstLocator combination;
    if (!section.IsValid() || !ReadOwnVersion(blob) || !combination.Read(blob))
        return false;
    m_combination = combination;
    return true;
}

bool CIndirectlyAggressingDealAllocator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kOwnVersion) && m_combination.Write(blob);
}

bool CIndirectlyAggressingDealAllocator::CheckDealPlan(CDealInfoNode& node,
                                                       const CDealInfoNode::CLegAcceptor& acceptor) const
{
    return WalkCombinationLegs(node, m_combination, acceptor);
}

bool CDealAllocatorSerializer::Write(CBlobField& blob, const CExternalCalDealAllocator& allocator)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(allocator.GetType()) &&
           allocator.Write(blob);
}

bool CDealAllocatorSerializer::Read(CBlobField& blob, std::unique_ptr<CExternalCalDealAllocator>& allocator)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t type = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(type))
        return false;
    std::unique_ptr<CExternalCalDealAllocator> read;
    if (type == CExternalCalDealAllocator::DirectlyAggressing)
        read = std::make_unique<CDirectlyAggressingDealAllocator>();
    else if (type == CExternalCalDealAllocator::IndirectlyAggressing)
        read = std::make_unique<CIndirectlyAggressingDealAllocator>();
    else
        return false;
    if (!read->Read(blob))
        return false;
    allocator = std::move(read);
    return true;
}

uint32_t CDealAllocatorSerializer::GetSerialisedSize(const CExternalCalDealAllocator& allocator)
{
    return allocator.GetSerialisedSize() + 9;
}
}

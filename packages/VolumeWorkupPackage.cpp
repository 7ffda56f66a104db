#include "packages/VolumeWorkupPackage.h"

#include "records/RationalBlob.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CVolumeWorkupPackage::CVolumeWorkupPackage(uint32_t negotiationId, uint32_t sequenceNumber, int32_t command,
                                           const CVolume& volume)
    : m_negotiationId(negotiationId), m_sequenceNumber(sequenceNumber), m_command(command), m_volume(volume)
{
}

CVolumeWorkupPackage::~CVolumeWorkupPackage() = default;

CVolumeWorkupPackage::CPtr CVolumeWorkupPackage::CreatePropose(uint32_t negotiationId, uint32_t sequenceNumber,
                                                const CVolume& volume)
{
    return AdoptPackage(new CVolumeWorkupPackage(negotiationId, sequenceNumber, Propose, volume));
}

CVolumeWorkupPackage::CPtr CVolumeWorkupPackage::CreateCancel(uint32_t negotiationId, uint32_t sequenceNumber)
{
    return AdoptPackage(new CVolumeWorkupPackage(negotiationId, sequenceNumber, Cancel, CVolume()));
}

CVolumeWorkupPackage::CPtr CVolumeWorkupPackage::CreateFinish(uint32_t negotiationId, uint32_t sequenceNumber)
{
    return AdoptPackage(new CVolumeWorkupPackage(negotiationId, sequenceNumber, Finish, CVolume()));
}

CPackagePtr CVolumeWorkupPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CVolumeWorkupPackage(*this));
}

uint32_t CVolumeWorkupPackage::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kSerialisedSize;
}

bool CVolumeWorkupPackage::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt32(m_negotiationId) &&
           WriteUInt32(m_sequenceNumber) && WriteInt32(m_command) && Quintrel_Numeric::WriteRational(*this, m_volume);
}

bool CVolumeWorkupPackage::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    int32_t command = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadUInt32(m_negotiationId) ||
        !ReadUInt32(m_sequenceNumber) || !ReadInt32(command) || command < Propose || command > Finish)
        return false;
    m_command = command;
    return Quintrel_Numeric::ReadRational(*this, m_volume);
}

const wchar_t* GetWorkupCommandName(int32_t command) noexcept
{
    switch (command)
    {
    case CVolumeWorkupPackage::Propose:
        return L"Propose";
    case CVolumeWorkupPackage::Cancel:
        return L"Cancel";
    case CVolumeWorkupPackage::Finish:
        return L"Finish";
    default:
        return L"<Unknown>";
    }
}

const wchar_t* GetWorkupResultName(int32_t code) noexcept
{
    switch (code)
    {
    case CVolumeWorkupPackage::Success:
        return L"Success";
    case CVolumeWorkupPackage::InvalidNegotiation:
        return L"Invalid Negotiation";
    case CVolumeWorkupPackage::InvalidParty:
        return L"Invalid Party";
    case CVolumeWorkupPackage::InvalidPhase:
        return L"Invalid Phase";
    case CVolumeWorkupPackage::InvalidProposal:
        return L"Invalid Proposal";
    case CVolumeWorkupPackage::InvalidCommand:
        return L"Invalid Command";
    default:
        return L"<Unknown>";
    }
}

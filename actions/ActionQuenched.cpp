#include "actions/ActionQuenched.h"

#include "platform/text/Guid.h"
#include "records/BlobField.h"

#include <string>

// {45EAB792-2A2C-4B15-935C-A60800612D62}
const GUID CActionQuenched::kTypeId{0x45EAB792, 0x2A2C, 0x4B15, {0x93, 0x5C, 0xA6, 0x08, 0x00, 0x61, 0x2D, 0x62}};

namespace
{
std::wstring QuenchedMessage(uint32_t duration, bool isPossible)
{
    std::wstring message =
        isPossible ? L"The action was not performed because the rate limit was exceeded. Try again in "
                   : L"This command is not permitted by the client action rate limiting policy of the server. You "
                     L"will be unable to perform rate-limited actions for ";
    return message + std::to_wstring(duration) + L"ms.";
}
}

CActionQuenched::CActionQuenched(uint32_t duration, bool isPossible)
    : CFailedActionResult(QuenchedMessage(duration, isPossible)), m_duration(duration), m_isPossible(isPossible)
{
}

GUID CActionQuenched::GetTypeId() const
{
    return kTypeId;
}

std::unique_ptr<CMultiActionResult::CResultData> CActionQuenched::Clone() const
{
    return std::make_unique<CActionQuenched>(*this);
}

uint32_t CActionQuenched::GetSerialisedSize(CBlobField& blob) const
{
    return CFailedActionResult::GetSerialisedSize(blob) + 13;
}

bool CActionQuenched::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && CFailedActionResult::Serialise(blob) && blob.WriteUInt8(kVersion) &&
           blob.WriteUInt32(m_duration) && blob.WriteInt32(m_isPossible ? 1 : 0);
}

bool CActionQuenched::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && CFailedActionResult::Deserialise(blob) && blob.ReadUInt8(version) && version != 0 &&
           blob.ReadUInt32(m_duration) && blob.ReadBool(m_isPossible);
}

void CActionQuenched::WriteLogAttributes(CXmlElement& element) const
{
    CFailedActionResult::WriteLogAttributes(element);
    element.SetUIntAttribute(L"Duration", m_duration);
    element.SetBoolAttribute(L"IsPossible", m_isPossible);
}

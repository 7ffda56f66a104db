#include "actions/FailedActionResult.h"

#include "platform/text/Guid.h"
#include "records/BlobField.h"

// {7B0A9196-696D-4152-BB80-4ABC5E11B88F}
const GUID CFailedActionResult::kTypeId{0x7B0A9196, 0x696D, 0x4152, {0xBB, 0x80, 0x4A, 0xBC, 0x5E, 0x11, 0xB8, 0x8F}};

CFailedActionResult::CFailedActionResult() : m_message(L"An unknown error occurred on the server.") {}

CFailedActionResult::CFailedActionResult(std::wstring message) : m_message(std::move(message)) {}

GUID CFailedActionResult::GetTypeId() const
{
    return kTypeId;
}

std::unique_ptr<CMultiActionResult::CResultData> CFailedActionResult::Clone() const
{
    return std::make_unique<CFailedActionResult>(*this);
}

uint32_t CFailedActionResult::GetSerialisedSize(CBlobField& blob) const
{
    return 5 + blob.GetStringSize(m_message);
}

bool CFailedActionResult::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteStdString(m_message);
}

bool CFailedActionResult::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadStdString(m_message);
}

void CFailedActionResult::WriteLogAttributes(CXmlElement& element) const
{
    element.SetAttribute(L"ErrorMessage", m_message);
}

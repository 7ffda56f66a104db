#include "packages/LoginHistoryRecord.h"

#include "packages/OwnBody.h"

using namespace CorePackageTypes;

CLoginHistoryRecord::CLoginHistoryRecord(int32_t entryId, const CSystemTime& time, std::wstring firstText,
                                         std::wstring secondText)
    : m_entryId(entryId), m_time(time), m_firstText(std::move(firstText)), m_secondText(std::move(secondText))
{
}

CLoginHistoryRecord::CLoginHistoryRecord(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                                         const int32_t& encoding)
{
    if (!ReadOwnBody(body, length, serializers, encoding, [this](CBlobField& blob) { return Read(blob); }))
        throw XBadPackageData();
}

CLoginHistoryRecord::~CLoginHistoryRecord() = default;

CPackagePtr CLoginHistoryRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CLoginHistoryRecord(*this));
}

bool CLoginHistoryRecord::Serialise(CYouLaterAllocator& allocator, uint32_t& length,
                                    CSerializerContainer& serializers, const int32_t& encoding)
{
    return SerialiseOwnBody(
        allocator, length, serializers, encoding, [this](const CBlobField& blob) { return GetBodySize(blob); },
        [this](CBlobField& blob) { return Write(blob); });
}

uint32_t CLoginHistoryRecord::GetBodySize(const CBlobField& blob) const
{
    return 25 + blob.GetStringSize(m_firstText) + blob.GetStringSize(m_secondText);
}

bool CLoginHistoryRecord::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_entryId) &&
           blob.WriteSystemTime(m_time) && blob.WriteString(m_firstText) && blob.WriteString(m_secondText);
}

bool CLoginHistoryRecord::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadInt32(m_entryId) &&
           blob.ReadSystemTime(m_time) && blob.ReadString(m_firstText) && blob.ReadString(m_secondText);
}

#include "NetUtils/SessionDetails.h"

#include "records/BlobField.h"

namespace
{
constexpr uint8_t kExtraTextsVersion = 1;
// The fixed part of the body: section length, version, twelve numbers, the
// flag byte and the two switches.
constexpr uint32_t kFixedSize = 62;
}

CSessionDetails::CSessionDetails() = default;

uint32_t CSessionDetails::GetSize() const
{
    uint32_t size = kFixedSize;
    for (const std::wstring* text : {&m_hostName, &m_ipAddress, &m_application, &m_process, &m_login, &m_userName,
                                     &m_companyCode, &m_companyName})
        size += GetBlobStringSize(*text);
    size += 4 + 1 + 4;
    for (const auto& text : m_extraTexts)
        size += GetBlobStringSize(text);
    return size;
}

bool CSessionDetails::Write(CBlobField& body) const
{
    CBlobField::CWritableBloblet section(body);
    return section.IsValid() && body.WriteUInt8(kVersion) && body.WriteUInt32(m_number1) &&
           body.WriteStdString(m_hostName) && body.WriteStdString(m_ipAddress) && body.WriteUInt32(m_number2) &&
           body.WriteStdString(m_application) && body.WriteStdString(m_process) && body.WriteUInt32(m_number4) &&
           body.WriteUInt32(m_number5) && body.WriteUInt32(m_number6) && body.WriteUInt32(m_number7) &&
           body.WriteUInt32(m_number8) && body.WriteUInt8(m_flags) && body.WriteStdString(m_login) &&
           body.WriteStdString(m_userName) && body.WriteStdString(m_companyCode) &&
           body.WriteStdString(m_companyName) && body.WriteUInt32(m_number9) && body.WriteUInt32(m_number10) &&
           body.WriteUInt32(m_number3) && WriteExtraTexts(body) && body.WriteUInt32(m_number11) &&
           body.WriteUInt32(m_number12) && body.WriteInt32(m_switch1 ? 1 : 0) && body.WriteInt32(m_switch2 ? 1 : 0);
}

bool CSessionDetails::WriteExtraTexts(CBlobField& body) const
{
    CBlobField::CWritableBloblet section(body);
    if (!section.IsValid() || !body.WriteUInt8(kExtraTextsVersion) ||
        !body.WriteUInt32(static_cast<uint32_t>(m_extraTexts.size())))
        return false;
    for (const auto& text : m_extraTexts)
        if (!body.WriteStdString(text))
            return false;
    return true;
}

bool CSessionDetails::Read(CBlobField& body)
{
    CBlobField::CReadableBloblet section(body);
    uint8_t version = 0;
    if (!section.IsValid() || !body.ReadUInt8(version) || version == 0)
        return false;
    if (!(body.ReadUInt32(m_number1) && body.ReadStdString(m_hostName) && body.ReadStdString(m_ipAddress) &&
          body.ReadUInt32(m_number2) && body.ReadStdString(m_application) && body.ReadStdString(m_process) &&
          body.ReadUInt32(m_number4) && body.ReadUInt32(m_number5) && body.ReadUInt32(m_number6) &&
          body.ReadUInt32(m_number7) && body.ReadUInt32(m_number8) && body.ReadUInt8(m_flags) &&
          body.ReadStdString(m_login) && body.ReadStdString(m_userName) && body.ReadStdString(m_companyCode) &&
          body.ReadStdString(m_companyName) && body.ReadUInt32(m_number9) && body.ReadUInt32(m_number10)))
        return false;
    if (version >= 3 && !body.ReadUInt32(m_number3))
        return false;
    if (version >= 6 && !ReadExtraTexts(body))
        return false;
    if (version >= 7 && !(body.ReadUInt32(m_number11) && body.ReadUInt32(m_number12) && body.ReadBool(m_switch1) &&
                          body.ReadBool(m_switch2)))
        return false;
    return true;
}

bool CSessionDetails::ReadExtraTexts(CBlobField& body)
{
    CBlobField::CReadableBloblet section(body);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !body.ReadUInt8(version) || version == 0 || !body.ReadUInt32(count))
        return false;
    // Texts beyond the thirteenth are skipped with the rest of the section.
    for (uint32_t i = 0; i < count && i < kExtraTextCount; ++i)
        if (!body.ReadStdString(m_extraTexts[i]))
            return false;
    return true;
}

#pragma once
// Password information from the server (family 3, type id 84): an info word
// and a date-time, with the body version it came in. The client decodes it
// and reads none of it.

#include "packages/TypedPackage.h"
#include "platform/time/WinTime.h"

#include <cstdint>

class CSerializerContainer;

class CPasswordInfo : public CorePackageTypes::CTypedPackage<3, 84>
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 25;

    CPasswordInfo() = default;
    // Reads the received body at once; throws XBadPackageData when it cannot.
    CPasswordInfo(const uint8_t* body, uint32_t length, CSerializerContainer& serializers, const int32_t& encoding);
    CPasswordInfo(const CPasswordInfo& other) = default;
    ~CPasswordInfo() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Always 25.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, info value, date-time.
    bool WriteBody() override;
    // Any version from 1, kept as read.
    bool ReadBody() override;

    uint8_t GetBodyVersion() const noexcept { return m_bodyVersion; }
    uint32_t GetInfoValue() const noexcept { return m_infoValue; }
    void SetInfoValue(uint32_t value) noexcept { m_infoValue = value; }
    const SYSTEMTIME& GetDateTime() const noexcept { return m_dateTime; }
    void SetDateTime(const SYSTEMTIME& t) noexcept { m_dateTime = t; }

private:
    uint8_t m_bodyVersion = kVersion;
    uint32_t m_infoValue = 0;
    SYSTEMTIME m_dateTime{};
};

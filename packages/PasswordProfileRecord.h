#pragma once
// The server's password profile (family 3, type id 41): a word of profile
// flags, eight values, two date-times and an enabled flag, with a list of
// 16-byte entries that stays in memory. The client decodes it and reads none
// of it; the authentication record and the profile command embed it.

#include "packages/TypedPackage.h"
#include "platform/time/WinTime.h"

#include <array>
#include <cstdint>
#include <vector>

class CPasswordProfileRecord : public CorePackageTypes::CTypedPackage<3, 41>
{
public:
    using CEntry = std::array<uint8_t, 16>;

    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 77;

    CPasswordProfileRecord() = default;
    CPasswordProfileRecord(const CPasswordProfileRecord& other) = default;
    ~CPasswordProfileRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Always 77.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, profile flags, values 1 to 6, the two date-times,
    // value 7, enabled flag, value 8. The entries are not written.
    bool WriteBody() override;
    // Any version from 1; the entries are left as they are.
    bool ReadBody() override;

    // Profile flags OR mask.
    virtual bool SetFlags(uint32_t mask);
    // Profile flags AND NOT mask.
    virtual bool ClearFlags(uint32_t mask);
    // With a mask: whether bits and mask share a bit (the profile flags are
    // not looked at). Without one: whether bits and the profile flags do.
    virtual bool TestFlags(uint32_t bits, uint32_t mask) const;
    // Flags 0, values 1 to 6 back to 7, 1, 0, 1095, 0, 100000; the rest kept.
    virtual bool ResetProfile();
    // Set or clear one profile flag each: 0x01, 0x02, 0x04, 0x08, 0x10, 0x20.
    virtual bool SetFlag01(bool on);
    virtual bool SetFlag02(bool on);
    virtual bool SetFlag04(bool on);
    virtual bool SetFlag08(bool on);
    virtual bool SetFlag10(bool on);
    virtual bool SetFlag20(bool on);
    virtual bool SetValue2(int32_t value);
    virtual bool SetValue3(int32_t value);
    virtual bool SetValue4(int32_t value);
    virtual bool SetValue1(int32_t value);
    virtual bool SetValue6(int32_t value);
    virtual bool SetValue5(int32_t value);

    uint32_t GetProfileFlags() const noexcept { return m_profileFlags; }
    int32_t GetValue1() const noexcept { return m_value1; }
    int32_t GetValue2() const noexcept { return m_value2; }
    int32_t GetValue3() const noexcept { return m_value3; }
    int32_t GetValue4() const noexcept { return m_value4; }
    int32_t GetValue5() const noexcept { return m_value5; }
    int32_t GetValue6() const noexcept { return m_value6; }
    const SYSTEMTIME& GetDateTime1() const noexcept { return m_dateTime1; }
    void SetDateTime1(const SYSTEMTIME& t) noexcept { m_dateTime1 = t; }
    const SYSTEMTIME& GetDateTime2() const noexcept { return m_dateTime2; }
    void SetDateTime2(const SYSTEMTIME& t) noexcept { m_dateTime2 = t; }
    int32_t GetValue7() const noexcept { return m_value7; }
    void SetValue7(int32_t value) noexcept { m_value7 = value; }
    bool IsEnabled() const noexcept { return m_enabled; }
    void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }
    const std::vector<CEntry>& GetEntries() const noexcept { return m_entries; }
    std::vector<CEntry>& GetEntries() noexcept { return m_entries; }
    int32_t GetValue8() const noexcept { return m_value8; }
    void SetValue8(int32_t value) noexcept { m_value8 = value; }

private:
    bool SetFlag(uint32_t bit, bool on) noexcept;

    uint32_t m_profileFlags = 0x21;
    int32_t m_value1 = 7;
    int32_t m_value2 = 1;
    int32_t m_value3 = 0;
    int32_t m_value4 = 1095;
    int32_t m_value5 = 0;
    int32_t m_value6 = 0;
    SYSTEMTIME m_dateTime1{};
    SYSTEMTIME m_dateTime2{};
    int32_t m_value7 = 0;
    bool m_enabled = true;
    std::vector<CEntry> m_entries;
    int32_t m_value8 = 0;
};

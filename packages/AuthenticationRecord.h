#pragma once
// The server's authentication record (family 3, type id 27): an id, four
// texts, four values, three flags and an embedded password profile. The
// client decodes it and reads none of it.

#include "packages/PasswordProfileRecord.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CAuthenticationRecord : public CorePackageTypes::CTypedPackage<3, 27>
{
public:
    static constexpr uint8_t kVersion = 2;

    CAuthenticationRecord() = default;
    CAuthenticationRecord(const CAuthenticationRecord& other) = default;
    ~CAuthenticationRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    uint32_t GetSerialisedSize() const override;
    // Section, version 2, the id twice, text 2, text 1, flag 1, values 1 to
    // 3, texts 3 and 4, the profile embedded (length word, its body), flag 2,
    // value 4, flag 3.
    bool WriteBody() override;
    // Any version from 1; the second copy of the id is discarded; flag 3 is
    // read from version 2 and is false after any body that fails.
    bool ReadBody() override;

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    bool GetFlag1() const noexcept { return m_flag1; }
    void SetFlag1(bool on) noexcept { m_flag1 = on; }
    const std::wstring& GetText1() const noexcept { return m_text1; }
    void SetText1(std::wstring text) { m_text1 = std::move(text); }
    int32_t GetValue1() const noexcept { return m_value1; }
    void SetValue1(int32_t value) noexcept { m_value1 = value; }
    int32_t GetValue2() const noexcept { return m_value2; }
    void SetValue2(int32_t value) noexcept { m_value2 = value; }
    const std::wstring& GetText2() const noexcept { return m_text2; }
    void SetText2(std::wstring text) { m_text2 = std::move(text); }
    int32_t GetValue3() const noexcept { return m_value3; }
    void SetValue3(int32_t value) noexcept { m_value3 = value; }
    const std::wstring& GetText3() const noexcept { return m_text3; }
    void SetText3(std::wstring text) { m_text3 = std::move(text); }
    const std::wstring& GetText4() const noexcept { return m_text4; }
    void SetText4(std::wstring text) { m_text4 = std::move(text); }
    const CPasswordProfileRecord& GetProfile() const noexcept { return m_profile; }
    CPasswordProfileRecord& GetProfile() noexcept { return m_profile; }
    bool GetFlag2() const noexcept { return m_flag2; }
    void SetFlag2(bool on) noexcept { m_flag2 = on; }
    int32_t GetValue4() const noexcept { return m_value4; }
    void SetValue4(int32_t value) noexcept { m_value4 = value; }
    bool GetFlag3() const noexcept { return m_flag3 != 0; }
    void SetFlag3(bool on) noexcept { m_flag3 = on ? 1 : 0; }

private:
    bool ReadFields(uint8_t version);

    int32_t m_id = 0;
    bool m_flag1 = true;
    std::wstring m_text1;
    int32_t m_value1 = 1;
    int32_t m_value2 = 0;
    std::wstring m_text2;
    int32_t m_value3 = 0;
    std::wstring m_text3;
    std::wstring m_text4;
    CPasswordProfileRecord m_profile;
    bool m_flag2 = false;
    int32_t m_value4 = 0;
    int32_t m_flag3 = 0;
};

#pragma once
// The server's reply to authentication (family 3, type id 45): two texts, two
// values and a flag word. The client decodes it and reads none of it.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CAuthenticationReplyRecord : public CorePackageTypes::CTypedPackage<3, 45>
{
public:
    static constexpr uint8_t kVersion = 2;

    CAuthenticationReplyRecord() = default;
    CAuthenticationReplyRecord(const CAuthenticationReplyRecord& other) = default;
    ~CAuthenticationReplyRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 17 + the two texts.
    uint32_t GetSerialisedSize() const override;
    // Section, version 2, reply text 1, value 1, flags, reply text 2, value 2.
    bool WriteBody() override;
    // Any version from 1; value 2 from version 2.
    bool ReadBody() override;

    const std::wstring& GetReplyText1() const noexcept { return m_replyText1; }
    void SetReplyText1(std::wstring text) { m_replyText1 = std::move(text); }
    int32_t GetValue1() const noexcept { return m_value1; }
    void SetValue1(int32_t value) noexcept { m_value1 = value; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    const std::wstring& GetReplyText2() const noexcept { return m_replyText2; }
    void SetReplyText2(std::wstring text) { m_replyText2 = std::move(text); }
    int32_t GetValue2() const noexcept { return m_value2; }
    void SetValue2(int32_t value) noexcept { m_value2 = value; }

private:
    std::wstring m_replyText1;
    int32_t m_value1 = 0;
    uint32_t m_flags = 0;
    std::wstring m_replyText2;
    int32_t m_value2 = 0;
};

#pragma once
// A user who is logged in (family 2, type id 4): ids, names and kind of the
// user and the company, and an event code. The chat presence package extends
// it; a plain one is decoded and not acted on.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CActiveUserRecord : public CorePackageTypes::CTypedPackage<2, 4>
{
public:
    static constexpr uint8_t kVersion = 1;

    CActiveUserRecord() = default;
    CActiveUserRecord(int32_t userId, std::wstring userName, int32_t companyId, std::wstring companyName,
                      std::wstring companyDisplayName, uint8_t userType, uint8_t eventCode);
    CActiveUserRecord(const CActiveUserRecord& other) = default;
    ~CActiveUserRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 15 + the three texts.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, user id, user name, company id, company name,
    // company display name, user type, event code.
    bool WriteBody() override;
    // Any version from 1.
    bool ReadBody() override;

    int32_t GetUserId() const noexcept { return m_userId; }
    void SetUserId(int32_t id) noexcept { m_userId = id; }
    const std::wstring& GetUserName() const noexcept { return m_userName; }
    void SetUserName(std::wstring name) { m_userName = std::move(name); }
    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t id) noexcept { m_companyId = id; }
    const std::wstring& GetCompanyName() const noexcept { return m_companyName; }
    void SetCompanyName(std::wstring name) { m_companyName = std::move(name); }
    const std::wstring& GetCompanyDisplayName() const noexcept { return m_companyDisplayName; }
    void SetCompanyDisplayName(std::wstring name) { m_companyDisplayName = std::move(name); }
    // The company as users see it: the display name, or the company name
    // while the display name is empty.
    const std::wstring& GetShownCompanyName() const noexcept
    {
        return m_companyDisplayName.empty() ? m_companyName : m_companyDisplayName;
    }
    uint8_t GetUserType() const noexcept { return m_userType; }
    void SetUserType(uint8_t type) noexcept { m_userType = type; }
    uint8_t GetEventCode() const noexcept { return m_eventCode; }
    void SetEventCode(uint8_t code) noexcept { m_eventCode = code; }

protected:
    // The first section of the body, shared with the kinds that extend it.
    bool WriteActiveUserSection();
    bool ReadActiveUserSection();
    static constexpr uint32_t kFixedSize = 15;

private:
    int32_t m_userId = 0;
    std::wstring m_userName;
    int32_t m_companyId = 0;
    std::wstring m_companyName;
    std::wstring m_companyDisplayName;
    uint8_t m_userType = 0;
    uint8_t m_eventCode = 0;
};

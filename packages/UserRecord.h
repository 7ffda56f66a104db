#pragma once
// A user of the trading server (family 3, type id 9): its id, names, company,
// kind and status code, with the change kind that tells a pushed record's
// receiver whether the user was inserted, removed or updated. "GET USERS" and
// "GET MY USERREC" answer with these records.

#include "packages/TypedPackage.h"
#include "packages/UserType.h"

#include <cstdint>
#include <string>

class CUserRecord : public CorePackageTypes::CTypedPackage<3, 9>
{
public:
    static constexpr uint8_t kVersion = 4;

    CUserRecord() = default;
    CUserRecord(const CUserRecord& other) = default;
    // Takes the other record's fields and package attributes (flags, header
    // and owner words): a held record is updated in place.
    CUserRecord& operator=(const CUserRecord& other);
    ~CUserRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 31 + the two texts.
    uint32_t GetSerialisedSize() const override;
    // Section, version 4, user id, user name, second name, change kind, user
    // type, company id, two zero words, status code, trailing value.
    bool WriteBody() override;
    // Any version from 1; two words are skipped from version 2, the status
    // code (0, 1 or 2, else the body fails) read from version 3, the trailing
    // value from version 4. What an older body lacks keeps its default.
    bool ReadBody() override;

    uint8_t GetChangeKind() const noexcept { return m_changeKind; }
    void SetChangeKind(uint8_t kind) noexcept { m_changeKind = kind; }
    // "Query", "Insert", "Remove" or "Update" ("Query" for unknown codes).
    const wchar_t* GetChangeKindName() const noexcept;
    uint8_t GetUserType() const noexcept { return m_userType; }
    void SetUserType(uint8_t type) noexcept { m_userType = type; }
    int32_t GetUserId() const noexcept { return m_userId; }
    void SetUserId(int32_t id) noexcept { m_userId = id; }
    const std::wstring& GetUserName() const noexcept { return m_userName; }
    void SetUserName(std::wstring name) { m_userName = std::move(name); }
    const std::wstring& GetSecondName() const noexcept { return m_secondName; }
    void SetSecondName(std::wstring name) { m_secondName = std::move(name); }
    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t id) noexcept { m_companyId = id; }
    int32_t GetTrailingValue() const noexcept { return m_trailingValue; }
    void SetTrailingValue(int32_t value) noexcept { m_trailingValue = value; }
    int32_t GetStatusCode() const noexcept { return m_statusCode; }
    // False, nothing changed, for a code other than 0, 1 or 2.
    bool SetStatusCode(int32_t code) noexcept;

    static bool IsValidStatusCode(int32_t code) noexcept { return code >= 0 && code <= 2; }

private:
    uint8_t m_changeKind = 0;
    uint8_t m_userType = UserTypeBroker;
    int32_t m_userId = 0;
    std::wstring m_userName;
    std::wstring m_secondName;
    int32_t m_companyId = 0;
    int32_t m_trailingValue = 0;
    int32_t m_statusCode = 0;
};

#pragma once
// One status text the server publishes under a field id (family 3, type id
// 54), for every user or for one user. The field id carries an offset that
// names its kind: plain ids, ids offset by 500000, and ids offset by 600000
// (fields of foreign servers, whose plain id is a company id).

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CServerInterestFields : public CorePackageTypes::CTypedPackage<3, 54>
{
public:
    static constexpr uint8_t kVersion = 2;
    // The user id of a field that applies to every user.
    static constexpr int32_t kAllUsers = -1;
    // The id kind of a body that did not carry one.
    static constexpr uint32_t kKindUnset = 0xFFFFFFFF;
    static constexpr uint32_t kKindPlain = 0;
    static constexpr uint32_t kKindOffset500000 = 1;
    static constexpr uint32_t kKindForeignServer = 2;
    // The value text of a value that is not available.
    static constexpr const wchar_t* kNotAvailable = L"N/A";

    CServerInterestFields() = default;
    CServerInterestFields(int32_t plainId, uint32_t idKind, std::wstring name, std::wstring valueText,
                          int32_t userId = kAllUsers);
    CServerInterestFields(const CServerInterestFields& other) = default;
    ~CServerInterestFields() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 17 + the two texts.
    uint32_t GetSerialisedSize() const override;
    // Section, version 2, field id, name, value text, user id, id kind.
    bool WriteBody() override;
    // Any version from 1; the id kind is read from version 2, and a body that
    // ends before it keeps the kind it had.
    bool ReadBody() override;

    // The field id without its kind's offset (0 for an unknown kind); true,
    // setting plainId, when that is positive or a reserved id (-10, -11,
    // -12).
    bool GetFieldId(int32_t& plainId) const noexcept;
    // Stores the plain id with the offset of the kind; kinds other than 0, 1
    // and 2 change nothing.
    void SetFieldId(int32_t plainId, uint32_t idKind) noexcept;
    // Whether the field applies to the user: it applies to every user, or
    // names that one.
    bool AppliesTo(int32_t userId) const noexcept { return m_userId == kAllUsers || m_userId == userId; }

    // The kind of a field whose body carried none: foreign-server fields are
    // those of a user (positive id) or of a reserved id; otherwise the kind is
    // plain when the field id is a known company's id, else offset by 500000.
    static uint32_t DeriveIdKind(int32_t userId, bool fieldIdIsCompany) noexcept;
    // The negative plain field ids a field may carry.
    static bool IsReservedFieldId(int32_t id) noexcept { return id == -10 || id == -11; }
    // The negative user ids that make an unclassified field a foreign
    // server's.
    static bool IsReservedUserId(int32_t id) noexcept { return id == -10 || id == -11 || id == -12; }

    int32_t GetRawFieldId() const noexcept { return m_fieldId; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetValueText() const noexcept { return m_valueText; }
    void SetValueText(std::wstring text) { m_valueText = std::move(text); }
    bool IsValueAvailable() const { return m_valueText != kNotAvailable; }
    int32_t GetUserId() const noexcept { return m_userId; }
    void SetUserId(int32_t id) noexcept { m_userId = id; }
    uint32_t GetIdKind() const noexcept { return m_idKind; }
    void SetIdKind(uint32_t kind) noexcept { m_idKind = kind; }

private:
    int32_t m_fieldId = 0;
    std::wstring m_name;
    std::wstring m_valueText;
    int32_t m_userId = kAllUsers;
    uint32_t m_idKind = kKindUnset;
};

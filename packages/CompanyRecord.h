#pragma once
// One trading company (family 3, type id 4): its id, short code, name, a third
// text, the change kind of a pushed record and a flag word. The trading
// database loads every company with the named command "GET COMPANIES" and
// applies the records the server pushes later by their change kind; windows
// also build records for list entries that stand for no real company.

#include "packages/RecordChangeKind.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CCompanyRecord : public CorePackageTypes::CTypedPackage<3, 4>
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CCompanyRecord() = default;
    // A record returned by a query (change kind 0).
    CCompanyRecord(int32_t companyId, std::wstring code, std::wstring name, std::wstring thirdText, uint32_t flags)
        : m_companyId(companyId), m_code(std::move(code)), m_name(std::move(name)), m_thirdText(std::move(thirdText)),
          m_flags(flags)
    {
    }
    CCompanyRecord(const CCompanyRecord& other) = default;
    // Takes the other record's fields and package attributes (flags, header
    // and owner words): a held record is updated in place.
    CCompanyRecord& operator=(const CCompanyRecord& other);
    ~CCompanyRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t companyId) noexcept { m_companyId = companyId; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    void SetCode(std::wstring code) { m_code = std::move(code); }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetThirdText() const noexcept { return m_thirdText; }
    void SetThirdText(std::wstring text) { m_thirdText = std::move(text); }
    // Taken as the server sent it, without a range check.
    int32_t GetChangeKind() const noexcept { return m_changeKind; }
    void SetChangeKind(int32_t kind) noexcept { m_changeKind = kind; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    // "Query", "Insert", "Remove" or "Update"; "Query" for any other kind.
    void GetChangeKindName(std::wstring& name) const;

    // Section, version 1, company id, code, name, third text, change kind,
    // flags: 17 + the three texts.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;

private:
    int32_t m_companyId = 0;
    std::wstring m_code;
    std::wstring m_name;
    std::wstring m_thirdText;
    int32_t m_changeKind = static_cast<int32_t>(RecordChangeKind::Query);
    uint32_t m_flags = 0;
};

#pragma once
// The sheet of a workbook that shows a web page: the address of its last
// completed navigation and its home address. Only web addresses (http and
// https) and the blank page are ever navigated: another stored address is
// kept as read, so the workbook saves it unchanged, but shows as empty.

#include <string>

#include "app/shell/BaseSheet.h"

class CWebSheet : public CBaseSheet
{
public:
    static constexpr const char* kClassTag = "WebSheet";
    static constexpr uint32_t kVersion = 1;
    static constexpr const wchar_t* kBlankPage = L"about:blank";

    CWebSheet();
    explicit CWebSheet(uint32_t id);

    // The "WebSheet" tag (version 1), the base part, then the current and
    // the home address.
    void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                   CSerializationContext& context) override;
    CBaseSheet* FindByName(const std::wstring& name) override { return GetName() == name ? this : nullptr; }
    CBaseSheet* FindById(uint32_t id) override { return GetId() == id ? this : nullptr; }
    ESheetType GetSheetType() const override { return WebSheet; }

    // The addresses as stored.
    const std::wstring& GetCurrentUrl() const noexcept { return m_strCurrentUrl; }
    const std::wstring& GetHomeUrl() const noexcept { return m_strHomeUrl; }
    // The addresses a view may navigate to and show: empty for an address
    // that is no web address.
    std::wstring GetNavigableCurrentUrl() const { return IsNavigableUrl(m_strCurrentUrl) ? m_strCurrentUrl : L""; }
    std::wstring GetNavigableHomeUrl() const { return IsNavigableUrl(m_strHomeUrl) ? m_strHomeUrl : L""; }
    // A completed navigation; false (nothing kept) for another address.
    bool SetCurrentUrl(const std::wstring& url);
    // The set-page command: both addresses; false (nothing changed) for an
    // address that is no web address.
    bool SetHomeUrl(const std::wstring& url);

    // http:// or https:// (letter case aside) with a host, or the blank page.
    static bool IsNavigableUrl(const std::wstring& url);

private:
    std::wstring m_strCurrentUrl = kBlankPage;
    std::wstring m_strHomeUrl = kBlankPage;
};

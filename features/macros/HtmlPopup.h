#pragma once
// The HTML pop-up step: opens a web page in a pop-up window owned by the
// grid's top-level window, at a position and size of its own or where the
// system puts it. Only http and https addresses open; any other gives
// "Failed to launch macro popup (%s)". A step read from a workbook or an
// exported file asks before its first address opens in this run of the
// program; a step made or changed in the macro editor does not.
//
// Stored data (version 1): class name "ZqMacroActions::CHtmlPopup", the
// version, the address (a bucket string), left, top, width and height (32
// bits each).

#include <memory>
#include <string>

#include "features/macros/ActionType.h"

class CWebPagePopupLauncher;

namespace ZqMacroActions
{
class CHtmlPopup : public ZqMacro::CActionType
{
public:
    class CAction;
    class CProperties;

    static constexpr const wchar_t* kClassName = L"ZqMacroActions::CHtmlPopup";
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kNameString = 58;
    static constexpr uint32_t kDescriptionString = 59;
    static constexpr uint32_t kDefaultUrlString = 24550;
    static constexpr uint32_t kEditorTemplate = 128;
    // The position that lets the system choose.
    static constexpr int32_t kUseDefault = INT32_MIN;
    static constexpr const wchar_t* kFailedText = L"Failed to launch macro popup (%s)";
    static constexpr const wchar_t* kConfirmText =
        L"This macro step wants to open this web page in a pop-up window:\n\n%1%\n\nOpen it?";
    static constexpr const wchar_t* kRefusedText = L"The macro step's web page was not opened because it was not confirmed.";

    // The launcher shared by every step of the kind (may be none: then no
    // page opens).
    explicit CHtmlPopup(std::shared_ptr<CWebPagePopupLauncher> launcher);

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kHtmlPopupType; }
    std::unique_ptr<ZqMacro::CAction> CreateAction() const override;
    std::unique_ptr<ZqMacro::CAction> ReadAction(kx::CBitBucket& bucket,
                                                 const CSerializationContext& context) const override;
    std::wstring GetName() const override;
    std::wstring GetDescription() const override;

private:
    std::shared_ptr<CWebPagePopupLauncher> m_launcher;
};

class CHtmlPopup::CAction : public ZqMacro::CAction
{
public:
    CAction(std::shared_ptr<CWebPagePopupLauncher> launcher, bool confirmed);

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kHtmlPopupType; }
    std::unique_ptr<ZqMacro::CAction> Clone() const override;
    bool Write(kx::CBitBucket& bucket, const CSerializationContext& context) const override;
    ZqMacro::CActionProperties* CreatePropertiesDialog() override;
    void Execute(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row) override;

    // The editor's address: a changed one counts as confirmed.
    void SetUrlFromEditor(const std::wstring& url);
    bool IsConfirmed() const { return m_confirmed; }

    std::wstring m_url;
    int32_t m_left = kUseDefault;
    int32_t m_top = kUseDefault;
    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    std::shared_ptr<CWebPagePopupLauncher> m_launcher;
    bool m_confirmed;
};
}

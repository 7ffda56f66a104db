#pragma once
// The general page of the options sheet. It edits three groups of the
// general settings that are applied and announced apart: the general
// switches (price entry, the default workbook, saving the workspace, link
// titles), the implied-price depth, and the OCO-prices setting that the
// servers keep for each account. Each group has its own modified flag, read
// and applied by the sheet's facades.

#include <cstdint>

#include "platform/gui/SpinButtonCtrl.h"
#include "settings/OptionPropertyPage.h"
#include "ui/controls/FilePathComboBox.h"
#include "ui/edits/IntEditWnd.h"

class CGeneralSettings;
class IUserSettingsRequestWindow;
namespace gui
{
class CDocManager;
}
namespace platform
{
class CRecentFileList;
}

class CGeneralOptionPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 140;
    static constexpr int kDepthEdit = 1155;
    static constexpr int kDepthSpin = 1192;
    static constexpr int kDepthCaption = 1992;
    static constexpr int kOcoPrices = 1432;
    static constexpr int kTwoWayPriceEntry = 1547;
    static constexpr int kDirectPriceEntry = 1677;
    static constexpr int kDefaultToBestPrice = 1928;
    static constexpr int kGoodTillDateIsAbsolute = 1901;
    static constexpr int kShowKeypad = 1549;
    static constexpr int kSwapPriceQty = 1894;
    static constexpr int kWarnWhenCrossingMarket = 1898;
    static constexpr int kPriceEntryCompatibility = 1194;
    static constexpr int kUseDefaultWorkbook = 1418;
    static constexpr int kDefaultWorkbook = 1419;
    static constexpr int kBrowseWorkbook = 1417;
    static constexpr int kSaveWorkspaceOnExit = 1937;
    static constexpr int kShowOnlyLastComponent = 1795;
    static constexpr int kUrlTitlePrefix = 1799;
    static constexpr int kWorkspaceCaption = 1728;
    // "Multi-Accounts": the accounts command lists every account (New,
    // Delete, Properties, Connect) in place of editing the only one.
    static constexpr int kMultiAccounts = 1938;
    static constexpr int kMaxCalsDepth = 20;

    // None of the arguments is owned. The request window is what the OCO
    // requests hold and report to (the sheet); the recent files fill the
    // workbook list; the document manager gives the browser its file type.
    CGeneralOptionPropertyPage(CGeneralSettings& settings, IUserSettingsRequestWindow* requestWindow,
                               const platform::CRecentFileList* recentFiles, const gui::CDocManager* docManager);

    bool IsGeneralModified() const noexcept { return m_generalModified; }
    bool IsCalsModified() const noexcept { return m_calsModified; }
    bool IsOcoModified() const noexcept { return m_ocoModified; }
    bool IsModified() const override { return m_generalModified || m_calsModified || m_ocoModified; }

    // Each applies its group when its flag is set, then clears the flag.
    void ApplyGeneral();
    void ApplyCals();
    void ApplyOco();

    // An OCO request failed: the box shows that the accounts now differ.
    void SetOcoIndeterminate();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void GeneralChanged();
    void EnableDefaultWorkbook(bool enable);
    void BrowseForWorkbook();

    CGeneralSettings& m_settings;
    IUserSettingsRequestWindow* m_requestWindow;
    const platform::CRecentFileList* m_recentFiles;
    const gui::CDocManager* m_docManager;
    bool m_generalModified = false;
    bool m_calsModified = false;
    bool m_ocoModified = false;
    // Off while the page fills its own controls.
    bool m_initialised = false;
    CIntEditWnd m_depth;
    gui::CSpinButtonCtrl m_spin;
    CFilePathComboBox m_workbooks;
};

#pragma once
// The general behaviour switches of the whole client, the record "General"
// of the tools-options file: window mode, price and deal entry defaults,
// price expiry durations, implied-price depth, link titles, timers and query
// limits. Also the per-account OCO-prices setting, read from the account
// sessions and sent to every account.
//
// Values are text: booleans "true"/"false" (only exactly "true" reads true),
// integers and doubles in decimal, colours as colour text. A key that is
// absent, or whose text does not convert, leaves its member as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/logic/tribool.hpp>

#include "platform/windowing/SysColours.h"
#include "settings/PersistableObject.h"

class IUserSettingsRequestWindow;

class CGeneralSettings : public IPersistableObject
{
public:
    static constexpr int32_t kSideBuyer = 1;
    static constexpr int32_t kSideSeller = 2;
    static constexpr const wchar_t* kDefaultDisconnectMessage = L"Trying to reconnect. Please wait... ";
    static constexpr const wchar_t* kDefaultUrlTitlePrefix = L"RU8://.../";

    CGeneralSettings();

    std::wstring GetPersistName() const override { return L"General"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    bool GetSingleFrameMode() const noexcept { return m_singleFrameMode; }
    bool GetWithholdPrices() const noexcept { return m_withholdPrices; }
    void SetWithholdPrices(bool on) noexcept { m_withholdPrices = on; }
    bool GetRemovePrices() const noexcept { return m_removePrices; }
    void SetRemovePrices(bool on) noexcept { m_removePrices = on; }
    bool GetShowConnectionNotification() const noexcept { return m_showConnectionNotification; }
    void SetShowConnectionNotification(bool on) noexcept { m_showConnectionNotification = on; }
    const std::wstring& GetDisconnectNotificationMessage() const noexcept { return m_disconnectNotificationMessage; }
    int32_t GetCalsDepth() const noexcept { return m_calsDepth; }
    void SetCalsDepth(int32_t depth) noexcept { m_calsDepth = depth; }
    bool GetGenerateFromIndicativePrices() const noexcept { return m_generateFromIndicativePrices; }
    void SetGenerateFromIndicativePrices(bool on) noexcept { m_generateFromIndicativePrices = on; }
    bool GetShowKeypad() const noexcept { return m_showKeypad; }
    void SetShowKeypad(bool on) noexcept { m_showKeypad = on; }
    bool GetRightJustifyNumbers() const noexcept { return m_rightJustifyNumbers; }
    void SetRightJustifyNumbers(bool on) noexcept { m_rightJustifyNumbers = on; }
    bool GetEnableLargeVolumeEntryShortcuts() const noexcept { return m_enableLargeVolumeEntryShortcuts; }
    bool GetDisplayNumbersWithGroupSeparators() const noexcept { return m_displayNumbersWithGroupSeparators; }
    int32_t GetManualDealDefaultSide() const noexcept { return m_manualDealDefaultSide; }
    bool GetManualDealDefaultCrossing() const noexcept { return m_manualDealDefaultCrossing; }
    bool GetAllowTwoWayPriceEntry() const noexcept { return m_allowTwoWayPriceEntry; }
    void SetAllowTwoWayPriceEntry(bool on) noexcept { m_allowTwoWayPriceEntry = on; }
    int32_t GetPriceEntryCompatability() const noexcept { return m_priceEntryCompatability; }
    void SetPriceEntryCompatability(int32_t level) noexcept { m_priceEntryCompatability = level; }
    const std::wstring& GetHelpFile() const noexcept { return m_helpFile; }
    void SetHelpFile(const std::wstring& file) { m_helpFile = file; }
    bool GetPromptDefaultOnWorkspaceSave() const noexcept { return m_promptDefaultOnWorkspaceSave; }
    const std::wstring& GetDefaultWorkbook() const noexcept { return m_defaultWorkbook; }
    void SetDefaultWorkbook(const std::wstring& path) { m_defaultWorkbook = path; }
    bool GetAllowDirectPriceEntry() const noexcept { return m_allowDirectPriceEntry; }
    void SetAllowDirectPriceEntry(bool on) noexcept { m_allowDirectPriceEntry = on; }
    bool GetDefaultToBestPrice() const noexcept { return m_defaultToBestPrice; }
    void SetDefaultToBestPrice(bool on) noexcept { m_defaultToBestPrice = on; }
    bool GetSwapPriceQty() const noexcept { return m_swapPriceQty; }
    void SetSwapPriceQty(bool on) noexcept { m_swapPriceQty = on; }
    uint32_t GetPriceExpiryDefaultInsertDuration() const noexcept { return m_priceExpiryDefaultInsertDuration; }
    const std::vector<uint32_t>& GetPriceExpiryDefaultDurations() const noexcept
    {
        return m_priceExpiryDefaultDurations;
    }
    double GetTimeDiffThreshold() const noexcept { return m_timeDiffThreshold; }
    void SetTimeDiffThreshold(double seconds) noexcept { m_timeDiffThreshold = seconds; }
    bool GetDisplayBackMonthFirstOnAddSpreadDeal() const noexcept { return m_displayBackMonthFirstOnAddSpreadDeal; }
    void SetDisplayBackMonthFirstOnAddSpreadDeal(bool on) noexcept { m_displayBackMonthFirstOnAddSpreadDeal = on; }
    bool GetAllowImportExport() const noexcept { return m_allowImportExport; }
    // False when not set.
    bool GetOrderBookFontSize(double& size) const;
    bool GetOrderBookSummaryText(COLORREF& colour) const;
    bool GetOrderBookBackground(COLORREF& colour) const;
    bool GetMarketDepthBackground(COLORREF& colour) const;
    bool GetInitFocusDealQuantity() const noexcept { return m_initFocusDealQuantity; }
    bool GetShowDeletedDeals() const noexcept { return m_showDeletedDeals; }
    bool GetShowPriceFormats() const noexcept { return m_showPriceFormats; }
    bool GetShowAdvancedDealOptions() const noexcept { return m_showAdvancedDealOptions; }
    void SetShowAdvancedDealOptions(bool on) noexcept { m_showAdvancedDealOptions = on; }
    bool GetRU8URLTitleShowOnlyLastComponent() const noexcept { return m_urlTitleShowOnlyLastComponent; }
    void SetRU8URLTitleShowOnlyLastComponent(bool on) noexcept { m_urlTitleShowOnlyLastComponent = on; }
    std::wstring GetRU8URLTitlePrefix() const { return m_urlTitlePrefix; }
    void SetRU8URLTitlePrefix(const std::wstring& prefix) { m_urlTitlePrefix = prefix; }
    bool GetMultiAccounts() const noexcept { return m_multiAccounts; }
    void SetMultiAccounts(bool on) noexcept { m_multiAccounts = on; }
    bool GetShowAllCompaniesFilter() const noexcept { return m_showAllCompaniesFilter; }
    bool GetAllowViewOrderHistory() const noexcept { return m_allowViewOrderHistory; }
    void SetAllowViewOrderHistory(bool on) noexcept { m_allowViewOrderHistory = on; }
    bool GetGoodTillDateIsAbsolute() const noexcept { return m_goodTillDateIsAbsolute; }
    void SetGoodTillDateIsAbsolute(bool on) noexcept { m_goodTillDateIsAbsolute = on; }
    bool GetWarnWhenCrossingMarket() const noexcept { return m_warnWhenCrossingMarket; }
    void SetWarnWhenCrossingMarket(bool on) noexcept { m_warnWhenCrossingMarket = on; }
    bool GetDisableFormulaSheets() const noexcept { return m_disableFormulaSheets; }
    void SetDisableFormulaSheets(bool on) noexcept { m_disableFormulaSheets = on; }
    // Whether the workbook grid view offers the insertion of group-control
    // objects.
    bool GetAllowGroupControlObjects() const noexcept { return m_allowGroupControlObjects; }
    void SetAllowGroupControlObjects(bool on) noexcept { m_allowGroupControlObjects = on; }
    bool GetEnableSubscriptionIndicator() const noexcept { return m_enableSubscriptionIndicator; }
    void SetEnableSubscriptionIndicator(bool on) noexcept { m_enableSubscriptionIndicator = on; }
    bool GetForceValidAccountForOrder() const noexcept { return m_forceValidAccountForOrder; }
    void SetForceValidAccountForOrder(bool on) noexcept { m_forceValidAccountForOrder = on; }
    bool GetUseUserDefaultsOnJoinTheMarket() const noexcept { return m_useUserDefaultsOnJoinTheMarket; }
    // The stored value in single-frame mode; false otherwise.
    bool GetSaveWorkspaceOnExit() const noexcept { return m_singleFrameMode && m_saveWorkspaceOnExit; }
    void SetSaveWorkspaceOnExit(bool on) noexcept { m_saveWorkspaceOnExit = on; }
    int32_t GetDialogRedrawDelay() const noexcept { return m_dialogRedrawDelay; }
    int32_t GetWatchListCodeSearchDelay() const noexcept { return m_watchListCodeSearchDelay; }
    int32_t GetDealQueryLimit() const noexcept { return m_dealQueryLimit; }
    int32_t GetPerInstDealCache() const noexcept { return m_perInstDealCache; }
    bool GetEnableEnergyFeatures() const noexcept { return m_enableEnergyFeatures; }
    bool GetEnableDeprecatedFeatures() const noexcept { return m_enableDeprecatedFeatures; }
    // Whether macro steps may start programs and open files ("MacroShellCommands").
    bool GetMacroShellCommands() const noexcept { return m_macroShellCommands; }
    void SetMacroShellCommands(bool on) noexcept { m_macroShellCommands = on; }
    // Whether restoring a sheet's links may start the program of a linked
    // workbook file, or ask a running one to open it, once the user agreed
    // ("LinkPartnerStarts").
    bool GetLinkPartnerStarts() const noexcept { return m_linkPartnerStarts; }
    void SetLinkPartnerStarts(bool on) noexcept { m_linkPartnerStarts = on; }

    // Over the account sessions in order: enabled or disabled when they all
    // agree (a session whose state never came counts as disabled);
    // indeterminate when they differ, without sessions, or when the first has
    // no trading database.
    boost::logic::tribool GetOcoPricesState() const;
    // Sends the choice to every account session; each request holds the
    // window while it runs and tells it of a failure.
    void SendOcoPricesSetting(IUserSettingsRequestWindow& window, bool enabled) const;

private:
    bool m_singleFrameMode = true;
    bool m_withholdPrices = false;
    bool m_removePrices = false;
    bool m_showConnectionNotification = false;
    std::wstring m_disconnectNotificationMessage;
    int32_t m_calsDepth = 10;
    bool m_generateFromIndicativePrices = false;
    bool m_showKeypad = false;
    bool m_rightJustifyNumbers = true;
    bool m_enableLargeVolumeEntryShortcuts = true;
    bool m_displayNumbersWithGroupSeparators = true;
    int32_t m_manualDealDefaultSide = kSideSeller;
    bool m_manualDealDefaultCrossing = true;
    bool m_allowTwoWayPriceEntry = false;
    int32_t m_priceEntryCompatability = 3;
    std::wstring m_helpFile;
    bool m_promptDefaultOnWorkspaceSave = false;
    std::wstring m_defaultWorkbook;
    bool m_allowDirectPriceEntry = false;
    bool m_defaultToBestPrice = false;
    bool m_swapPriceQty = false;
    uint32_t m_priceExpiryDefaultInsertDuration = 600;
    std::vector<uint32_t> m_priceExpiryDefaultDurations{600, 900, 1200, 1800, 3600, 7200, 10800};
    double m_timeDiffThreshold = 0;
    bool m_displayBackMonthFirstOnAddSpreadDeal = false;
    bool m_allowImportExport = false;
    std::optional<double> m_orderBookFontSize;
    std::optional<COLORREF> m_orderBookSummaryText;
    std::optional<COLORREF> m_orderBookBackground;
    std::optional<COLORREF> m_marketDepthBackground;
    bool m_initFocusDealQuantity = false;
    bool m_showDeletedDeals = true;
    bool m_showPriceFormats = false;
    bool m_showAdvancedDealOptions = false;
    bool m_urlTitleShowOnlyLastComponent = false;
    std::wstring m_urlTitlePrefix = kDefaultUrlTitlePrefix;
    bool m_multiAccounts = false;
    bool m_showAllCompaniesFilter = false;
    bool m_allowViewOrderHistory = false;
    bool m_goodTillDateIsAbsolute = true;
    bool m_warnWhenCrossingMarket = true;
    bool m_disableFormulaSheets = false;
    bool m_allowGroupControlObjects = false;
    bool m_enableSubscriptionIndicator = false;
    bool m_forceValidAccountForOrder = false;
    bool m_useUserDefaultsOnJoinTheMarket = false;
    bool m_saveWorkspaceOnExit = false;
    int32_t m_dialogRedrawDelay = 300;
    int32_t m_watchListCodeSearchDelay = 500;
    int32_t m_dealQueryLimit = 1000;
    int32_t m_perInstDealCache = 100;
    bool m_enableEnergyFeatures = true;
    bool m_enableDeprecatedFeatures = false;
    bool m_macroShellCommands = true;
    bool m_linkPartnerStarts = true;
};

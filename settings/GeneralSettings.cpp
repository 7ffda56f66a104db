#include "settings/GeneralSettings.h"

#include <cstdint>
#include <limits>

#include "foundation/LocaleNumberBase.h"
#include "settings/AsyncUserSettings.h"
#include "settings/ExpiryDurations.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"
#include "settings/SettingsValues.h"

using namespace SettingsValues;

namespace
{
constexpr uint32_t kIntMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

bool ReadInt(const CPersistableDetails& details, const std::wstring& key, int32_t& value)
{
    uint32_t read = 0;
    if (!ReadUnsigned(details, key, read, kIntMax))
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

bool ReadText(const CPersistableDetails& details, const std::wstring& key, std::wstring& value)
{
    return details.GetString(key, value);
}

// Whitespace-separated numbers up to the first text that is not one.
std::vector<uint32_t> ReadDurations(const std::wstring& text)
{
    std::vector<uint32_t> durations;
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
            ++at;
        const size_t start = at;
        while (at < text.size() && !std::iswspace(static_cast<wint_t>(text[at])))
            ++at;
        if (start == at)
            break;
        uint32_t value = 0;
        if (!ParseUnsigned(text.substr(start, at - start), value))
            break;
        if (IsValidExpiryDuration(value))
            durations.push_back(value);
    }
    return durations;
}
}

CGeneralSettings::CGeneralSettings()
{
    SetDisplayNumbersWithGroupSeparators(m_displayNumbersWithGroupSeparators);
}

void CGeneralSettings::Load(const CPersistableDetails& details)
{
    ReadBool(details, L"SingleFrameMode", m_singleFrameMode);
    ReadBool(details, L"WithholdPrices", m_withholdPrices);
    ReadBool(details, L"RemovePrices", m_removePrices);
    ReadBool(details, L"ShowConnectionNotification", m_showConnectionNotification);
    if (!ReadText(details, L"DisconnectNotificationMessage", m_disconnectNotificationMessage))
        m_disconnectNotificationMessage = kDefaultDisconnectMessage;
    ReadInt(details, L"CalsDepth", m_calsDepth);
    ReadBool(details, L"GenerateFromIndicativePrices", m_generateFromIndicativePrices);
    ReadBool(details, L"ShowKeypad", m_showKeypad);
    ReadBool(details, L"RightJustifyNumbers", m_rightJustifyNumbers);
    ReadBool(details, L"EnableLargeVolumeEntryShortcuts", m_enableLargeVolumeEntryShortcuts);
    if (ReadBool(details, L"DisplayNumbersWithGroupSeparators", m_displayNumbersWithGroupSeparators))
        SetDisplayNumbersWithGroupSeparators(m_displayNumbersWithGroupSeparators);
    std::wstring side;
    if (ReadText(details, L"ManualDealDefaultSide", side))
    {
        if (side == L"Buyer")
            m_manualDealDefaultSide = kSideBuyer;
        else if (side == L"Seller")
            m_manualDealDefaultSide = kSideSeller;
    }
    ReadBool(details, L"ManualDealDefaultCrossing", m_manualDealDefaultCrossing);
    ReadBool(details, L"AllowTwoWayPriceEntry", m_allowTwoWayPriceEntry);
    // The older key wins when both are there.
    const wchar_t* compatibilityKey =
        details.FindValue(L"ZE7PriceEntryCompatability") ? L"ZE7PriceEntryCompatability" : L"PriceEntryCompatability";
    if (ReadInt(details, compatibilityKey, m_priceEntryCompatability) && m_priceEntryCompatability > 3)
        m_priceEntryCompatability = 3;
    if (!ReadText(details, L"HelpFile", m_helpFile))
        m_helpFile.clear();
    ReadBool(details, L"PromptDefaultOnWorkspaceSave", m_promptDefaultOnWorkspaceSave);
    ReadText(details, L"DefaultWorkbook", m_defaultWorkbook);
    ReadBool(details, L"AllowDirectPriceEntry", m_allowDirectPriceEntry);
    ReadBool(details, L"DefaultToBestPrice", m_defaultToBestPrice);
    ReadBool(details, L"SwapPriceQty", m_swapPriceQty);
    ReadUnsigned(details, L"PriceExpiryDefaultInsertDuration", m_priceExpiryDefaultInsertDuration, kIntMax);
    std::wstring durations;
    if (ReadText(details, L"PriceExpiryDefaultDurations", durations))
        m_priceExpiryDefaultDurations = ReadDurations(durations);
    ReadDouble(details, L"TimeDiffThreshold", m_timeDiffThreshold);
    ReadBool(details, L"DisplayBackMonthFirstOnAddSpreadDeal", m_displayBackMonthFirstOnAddSpreadDeal);
    std::wstring importExport;
    if (ReadText(details, L"AllowImportExport", importExport) && (importExport == L"Y" || importExport == L"y"))
        m_allowImportExport = true;
    double fontSize = 0;
    if (ReadDouble(details, L"OrderBookFontSize", fontSize))
        m_orderBookFontSize = fontSize;
    ReadColour(details, L"OrderBookSummaryText", m_orderBookSummaryText);
    ReadColour(details, L"OrderBookBackground", m_orderBookBackground);
    ReadColour(details, L"MarketDepthBackground", m_marketDepthBackground);
    ReadBool(details, L"InitFocusDealQuantity", m_initFocusDealQuantity);
    ReadBool(details, L"ShowDeletedDeals", m_showDeletedDeals);
    ReadBool(details, L"ShowPriceFormats", m_showPriceFormats);
    ReadBool(details, L"ShowAdvancedDealOptions", m_showAdvancedDealOptions);
    ReadBool(details, L"RU8URLTitleShowOnlyLastComponent", m_urlTitleShowOnlyLastComponent);
    if (!ReadText(details, L"RU8URLTitlePrefix", m_urlTitlePrefix))
        m_urlTitlePrefix = kDefaultUrlTitlePrefix;
    ReadBool(details, L"Multi-Accounts", m_multiAccounts);
    ReadBool(details, L"ShowAllCompaniesFilter", m_showAllCompaniesFilter);
    ReadBool(details, L"AllowViewOrderHistory", m_allowViewOrderHistory);
    ReadBool(details, L"GoodTillDateIsAbsolute", m_goodTillDateIsAbsolute);
    ReadBool(details, L"WarnWhenCrossingMarket", m_warnWhenCrossingMarket);
    ReadBool(details, L"DisableFormulaSheets", m_disableFormulaSheets);
    ReadBool(details, L"AllowGroupControlObjects", m_allowGroupControlObjects);
    ReadBool(details, L"EnableSubscriptionIndicator", m_enableSubscriptionIndicator);
    ReadBool(details, L"ForceValidAccountForOrder", m_forceValidAccountForOrder);
    ReadBool(details, L"UseUserDefaultsOnJoinTheMarket", m_useUserDefaultsOnJoinTheMarket);
    ReadBool(details, L"SaveWorkspaceOnExit", m_saveWorkspaceOnExit);
    ReadInt(details, L"DialogRedrawDelay", m_dialogRedrawDelay);
    ReadInt(details, L"WatchListCodeSearchDelay", m_watchListCodeSearchDelay);
    ReadInt(details, L"DealQueryLimit", m_dealQueryLimit);
    ReadInt(details, L"PerInstDealCache", m_perInstDealCache);
    ReadBool(details, L"EnableEnergyFeatures", m_enableEnergyFeatures);
    ReadBool(details, L"EnableDeprecatedFeatures", m_enableDeprecatedFeatures);
    ReadBool(details, L"MacroShellCommands", m_macroShellCommands);
    ReadBool(details, L"LinkPartnerStarts", m_linkPartnerStarts);
}

void CGeneralSettings::Save(CPersistableDetails& details)
{
    WriteBool(details, L"SingleFrameMode", m_singleFrameMode);
    WriteBool(details, L"WithholdPrices", m_withholdPrices);
    WriteBool(details, L"RemovePrices", m_removePrices);
    WriteBool(details, L"ShowConnectionNotification", m_showConnectionNotification);
    details.SetString(L"DisconnectNotificationMessage", m_disconnectNotificationMessage);
    WriteInt(details, L"CalsDepth", m_calsDepth);
    WriteBool(details, L"GenerateFromIndicativePrices", m_generateFromIndicativePrices);
    WriteBool(details, L"ShowKeypad", m_showKeypad);
    WriteBool(details, L"RightJustifyNumbers", m_rightJustifyNumbers);
    WriteBool(details, L"EnableLargeVolumeEntryShortcuts", m_enableLargeVolumeEntryShortcuts);
    WriteBool(details, L"DisplayNumbersWithGroupSeparators", m_displayNumbersWithGroupSeparators);
    details.SetString(L"ManualDealDefaultSide", m_manualDealDefaultSide == kSideBuyer    ? L"Buyer"
                                                : m_manualDealDefaultSide == kSideSeller ? L"Seller"
                                                                                         : L"");
    WriteBool(details, L"ManualDealDefaultCrossing", m_manualDealDefaultCrossing);
    WriteBool(details, L"AllowTwoWayPriceEntry", m_allowTwoWayPriceEntry);
    WriteInt(details, L"PriceEntryCompatability", m_priceEntryCompatability);
    details.SetString(L"HelpFile", m_helpFile);
    WriteBool(details, L"PromptDefaultOnWorkspaceSave", m_promptDefaultOnWorkspaceSave);
    details.SetString(L"DefaultWorkbook", m_defaultWorkbook);
    WriteBool(details, L"AllowDirectPriceEntry", m_allowDirectPriceEntry);
    WriteBool(details, L"DefaultToBestPrice", m_defaultToBestPrice);
    WriteBool(details, L"SwapPriceQty", m_swapPriceQty);
    WriteInt(details, L"PriceExpiryDefaultInsertDuration", m_priceExpiryDefaultInsertDuration);
    std::wstring durations;
    for (uint32_t duration : m_priceExpiryDefaultDurations)
        durations += std::to_wstring(duration) + L" ";
    details.SetString(L"PriceExpiryDefaultDurations", durations);
    WriteDouble(details, L"TimeDiffThreshold", m_timeDiffThreshold);
    WriteBool(details, L"DisplayBackMonthFirstOnAddSpreadDeal", m_displayBackMonthFirstOnAddSpreadDeal);
    if (m_allowImportExport)
        details.SetString(L"AllowImportExport", L"Y");
    if (m_orderBookFontSize)
        WriteDouble(details, L"OrderBookFontSize", *m_orderBookFontSize);
    WriteColour(details, L"OrderBookSummaryText", m_orderBookSummaryText);
    WriteColour(details, L"OrderBookBackground", m_orderBookBackground);
    WriteColour(details, L"MarketDepthBackground", m_marketDepthBackground);
    WriteBool(details, L"InitFocusDealQuantity", m_initFocusDealQuantity);
    WriteBool(details, L"ShowDeletedDeals", m_showDeletedDeals);
    WriteBool(details, L"ShowPriceFormats", m_showPriceFormats);
    WriteBool(details, L"ShowAdvancedDealOptions", m_showAdvancedDealOptions);
    WriteBool(details, L"RU8URLTitleShowOnlyLastComponent", m_urlTitleShowOnlyLastComponent);
    details.SetString(L"RU8URLTitlePrefix", m_urlTitlePrefix);
    WriteBool(details, L"Multi-Accounts", m_multiAccounts);
    WriteBool(details, L"ShowAllCompaniesFilter", m_showAllCompaniesFilter);
    WriteBool(details, L"AllowViewOrderHistory", m_allowViewOrderHistory);
    WriteBool(details, L"GoodTillDateIsAbsolute", m_goodTillDateIsAbsolute);
    WriteBool(details, L"WarnWhenCrossingMarket", m_warnWhenCrossingMarket);
    WriteBool(details, L"DisableFormulaSheets", m_disableFormulaSheets);
    // A switch set by hand in the file; written only while it is on.
    if (m_allowGroupControlObjects)
        WriteBool(details, L"AllowGroupControlObjects", true);
    WriteBool(details, L"EnableSubscriptionIndicator", m_enableSubscriptionIndicator);
    WriteBool(details, L"UseUserDefaultsOnJoinTheMarket", m_useUserDefaultsOnJoinTheMarket);
    WriteBool(details, L"SaveWorkspaceOnExit", m_saveWorkspaceOnExit);
    WriteInt(details, L"DialogRedrawDelay", m_dialogRedrawDelay);
    WriteInt(details, L"WatchListCodeSearchDelay", m_watchListCodeSearchDelay);
    WriteInt(details, L"DealQueryLimit", m_dealQueryLimit);
    WriteInt(details, L"PerInstDealCache", m_perInstDealCache);
    if (!m_enableEnergyFeatures)
        WriteBool(details, L"EnableEnergyFeatures", false);
    if (m_enableDeprecatedFeatures)
        WriteBool(details, L"EnableDeprecatedFeatures", true);
    if (!m_macroShellCommands)
        WriteBool(details, L"MacroShellCommands", false);
    if (!m_linkPartnerStarts)
        WriteBool(details, L"LinkPartnerStarts", false);
}

bool CGeneralSettings::GetOrderBookFontSize(double& size) const
{
    if (!m_orderBookFontSize)
        return false;
    size = *m_orderBookFontSize;
    return true;
}

namespace
{
bool GetOptional(const std::optional<COLORREF>& value, COLORREF& colour)
{
    if (!value)
        return false;
    colour = *value;
    return true;
}
}

bool CGeneralSettings::GetOrderBookSummaryText(COLORREF& colour) const
{
    return GetOptional(m_orderBookSummaryText, colour);
}

bool CGeneralSettings::GetOrderBookBackground(COLORREF& colour) const
{
    return GetOptional(m_orderBookBackground, colour);
}

bool CGeneralSettings::GetMarketDepthBackground(COLORREF& colour) const
{
    return GetOptional(m_marketDepthBackground, colour);
}

boost::logic::tribool CGeneralSettings::GetOcoPricesState() const
{
    const IOcoPricesSessions* source = GetOcoPricesSessions();
    const std::vector<IOcoPricesSession*> sessions = source ? source->GetAccountSessions()
                                                            : std::vector<IOcoPricesSession*>();
    if (sessions.empty() || !sessions.front()->HasTradingDB())
        return boost::logic::indeterminate;
    auto enabled = [](const IOcoPricesSession* session) {
        return session->HasTradingDB() && session->GetOcoPricesState() == EOcoPricesState::Enabled;
    };
    const bool first = enabled(sessions.front());
    for (const IOcoPricesSession* session : sessions)
        if (enabled(session) != first)
            return boost::logic::indeterminate;
    return first;
}

void CGeneralSettings::SendOcoPricesSetting(IUserSettingsRequestWindow& window, bool enabled) const
{
    const IOcoPricesSessions* source = GetOcoPricesSessions();
    if (!source)
        return;
    for (IOcoPricesSession* session : source->GetAccountSessions())
    {
        CAsyncUserSettings* request = CAsyncUserSettings::Create(window, session->GetUserId(), enabled);
        // A query that cannot be queued is a failed request.
        if (!session->QueryAsync(request->GetPackage(), CAsyncUserSettings::kTimeoutMs, *request))
            request->OnQueryFailed();
    }
}

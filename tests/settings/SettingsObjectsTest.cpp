#include <gtest/gtest.h>

#include "foundation/LocaleNumberBase.h"
#include "platform/windowing/Font.h"
#include "tests/support/ScopedScreenResolution.h"
#include "settings/AppearanceSettings.h"
#include "settings/AsyncUserSettings.h"
#include "settings/CountdownSettings.h"
#include "settings/ExpiryDurations.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"

namespace
{
std::wstring DetailText(const CPersistableDetails& details, const std::wstring& key)
{
    std::wstring text = L"<absent>";
    details.GetString(key, text);
    return text;
}

CPersistableDetails Saved(IPersistableObject& object)
{
    CPersistableDetails details(object.GetPersistName());
    object.Save(details);
    return details;
}

CPersistableDetails Record(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
{
    CPersistableDetails details(L"General");
    for (const auto& [key, text] : values)
        details.SetString(key, text);
    return details;
}

}

TEST(GeneralSettings, DefaultsAreWrittenAsTheTableSays)
{
    CGeneralSettings settings;
    const CPersistableDetails saved = Saved(settings);
    struct Case
    {
        const wchar_t* key;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"SingleFrameMode", L"true"},
        {L"WithholdPrices", L"false"},
        {L"DisconnectNotificationMessage", L""},
        {L"CalsDepth", L"10"},
        {L"RightJustifyNumbers", L"true"},
        {L"ManualDealDefaultSide", L"Seller"},
        {L"PriceEntryCompatability", L"3"},
        {L"ZE7PriceEntryCompatability", L"<absent>"},
        {L"PriceExpiryDefaultInsertDuration", L"600"},
        {L"PriceExpiryDefaultDurations", L"600 900 1200 1800 3600 7200 10800 "},
        {L"TimeDiffThreshold", L"0"},
        {L"AllowImportExport", L"<absent>"},
        {L"OrderBookFontSize", L"<absent>"},
        {L"OrderBookBackground", L"<absent>"},
        {L"RU8URLTitlePrefix", L"RU8://.../"},
        {L"Multi-Accounts", L"false"},
        {L"GoodTillDateIsAbsolute", L"true"},
        {L"ForceValidAccountForOrder", L"<absent>"},
        {L"DialogRedrawDelay", L"300"},
        {L"WatchListCodeSearchDelay", L"500"},
        {L"DealQueryLimit", L"1000"},
        {L"PerInstDealCache", L"100"},
        {L"EnableEnergyFeatures", L"<absent>"},
        {L"EnableDeprecatedFeatures", L"<absent>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetailText(saved, c.key), c.text) << c.key;
    EXPECT_EQ(saved.GetValueCount(), 44u);
}

TEST(GeneralSettings, LoadingRules)
{
    CGeneralSettings settings;
    settings.Load(Record({{L"SingleFrameMode", L"True"},
                          {L"SaveWorkspaceOnExit", L"true"},
                          {L"PriceEntryCompatability", L"7"},
                          {L"PriceExpiryDefaultDurations", L" 60  120 x 300"},
                          {L"PriceExpiryDefaultInsertDuration", L"ten"},
                          {L"DealQueryLimit", L"-5"},
                          {L"CalsDepth", L"0"},
                          {L"TimeDiffThreshold", L"2.5"},
                          {L"ManualDealDefaultSide", L"Nobody"},
                          {L"AllowImportExport", L"y"},
                          {L"OrderBookFontSize", L"11.5"},
                          {L"MarketDepthBackground", L"1;2;3"},
                          {L"OrderBookBackground", L"not a colour"},
                          {L"EnableEnergyFeatures", L"false"},
                          {L"ForceValidAccountForOrder", L"true"},
                          {L"DisplayNumbersWithGroupSeparators", L"false"}}));
    EXPECT_FALSE(settings.GetSingleFrameMode());
    // Stored true, but reported false outside single-frame mode, and still
    // written as it is.
    EXPECT_FALSE(settings.GetSaveWorkspaceOnExit());
    EXPECT_EQ(settings.GetPriceEntryCompatability(), 3);
    EXPECT_EQ(settings.GetPriceExpiryDefaultDurations(), (std::vector<uint32_t>{60, 120}));
    EXPECT_EQ(settings.GetPriceExpiryDefaultInsertDuration(), 600u);
    EXPECT_EQ(settings.GetDealQueryLimit(), 1000);
    EXPECT_EQ(settings.GetCalsDepth(), 0);
    EXPECT_DOUBLE_EQ(settings.GetTimeDiffThreshold(), 2.5);
    EXPECT_EQ(settings.GetManualDealDefaultSide(), CGeneralSettings::kSideSeller);
    EXPECT_TRUE(settings.GetAllowImportExport());
    double size = 0;
    EXPECT_TRUE(settings.GetOrderBookFontSize(size));
    EXPECT_DOUBLE_EQ(size, 11.5);
    COLORREF colour = 0;
    EXPECT_TRUE(settings.GetMarketDepthBackground(colour));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    EXPECT_FALSE(settings.GetOrderBookBackground(colour));
    EXPECT_FALSE(settings.GetOrderBookSummaryText(colour));
    EXPECT_FALSE(settings.GetEnableEnergyFeatures());
    EXPECT_TRUE(settings.GetForceValidAccountForOrder());
    EXPECT_FALSE(GetDisplayNumbersWithGroupSeparators());
    // Without the key, a loaded record gets the reconnect text and the
    // title prefix back.
    EXPECT_EQ(settings.GetDisconnectNotificationMessage(), L"Trying to reconnect. Please wait... ");
    EXPECT_EQ(settings.GetRU8URLTitlePrefix(), L"RU8://.../");

    const CPersistableDetails saved = Saved(settings);
    EXPECT_EQ(DetailText(saved, L"SaveWorkspaceOnExit"), L"true");
    EXPECT_EQ(DetailText(saved, L"AllowImportExport"), L"Y");
    EXPECT_EQ(DetailText(saved, L"EnableEnergyFeatures"), L"false");
    EXPECT_EQ(DetailText(saved, L"OrderBookFontSize"), L"11.5");
    EXPECT_EQ(DetailText(saved, L"MarketDepthBackground"), L"1;2;3");
    EXPECT_EQ(DetailText(saved, L"PriceExpiryDefaultDurations"), L"60 120 ");
    // A hand-set value is used but never written.
    EXPECT_EQ(DetailText(saved, L"ForceValidAccountForOrder"), L"<absent>");
    EXPECT_EQ(DetailText(saved, L"DisplayNumbersWithGroupSeparators"), L"false");
    CGeneralSettings fresh;
    EXPECT_TRUE(GetDisplayNumbersWithGroupSeparators());
}

TEST(GeneralSettings, TheOlderCompatibilityKeyWins)
{
    CGeneralSettings settings;
    settings.Load(Record({{L"ZE7PriceEntryCompatability", L"1"}, {L"PriceEntryCompatability", L"2"}}));
    EXPECT_EQ(settings.GetPriceEntryCompatability(), 1);
    const CPersistableDetails saved = Saved(settings);
    EXPECT_EQ(DetailText(saved, L"PriceEntryCompatability"), L"1");
    EXPECT_EQ(DetailText(saved, L"ZE7PriceEntryCompatability"), L"<absent>");

    CGeneralSettings buyer;
    buyer.Load(Record({{L"ManualDealDefaultSide", L"Buyer"}, {L"AllowImportExport", L"yes"}}));
    EXPECT_EQ(buyer.GetManualDealDefaultSide(), CGeneralSettings::kSideBuyer);
    EXPECT_FALSE(buyer.GetAllowImportExport());
}

namespace
{
class OcoSession : public IOcoPricesSession
{
public:
    OcoSession(int32_t user, EOcoPricesState state, bool hasDb = true) : m_user(user), m_state(state), m_hasDb(hasDb) {}
    bool HasTradingDB() const override { return m_hasDb; }
    EOcoPricesState GetOcoPricesState() const override { return m_state; }
    int32_t GetUserId() const override { return m_user; }
    bool QueryAsync(const CUserSettings& package, uint32_t timeoutMs, CAsyncUserSettings& observer) override
    {
        sent.push_back({package.GetUserId(), package.GetFlag(), timeoutMs});
        if (refuse)
            return false;
        pending.push_back(&observer);
        return true;
    }
    struct Sent
    {
        int32_t user;
        bool flag;
        uint32_t timeout;
    };
    std::vector<Sent> sent;
    std::vector<CAsyncUserSettings*> pending;
    bool refuse = false;

private:
    int32_t m_user;
    EOcoPricesState m_state;
    bool m_hasDb;
};

class Sessions : public IOcoPricesSessions
{
public:
    explicit Sessions(std::vector<IOcoPricesSession*> sessions) : m_sessions(std::move(sessions))
    {
        m_previous = SetOcoPricesSessions(this);
    }
    ~Sessions() override { SetOcoPricesSessions(m_previous); }
    std::vector<IOcoPricesSession*> GetAccountSessions() const override { return m_sessions; }

private:
    std::vector<IOcoPricesSession*> m_sessions;
    IOcoPricesSessions* m_previous;
};

class CRequestWindow : public IUserSettingsRequestWindow
{
public:
    void BeginRequest() override { ++running; }
    void EndRequest() override { --running; }
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        posted.push_back({message, wParam, lParam});
    }
    int running = 0;
    struct Posted
    {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Posted> posted;
};
}

TEST(GeneralSettings, OcoPricesAcrossAccounts)
{
    using boost::logic::indeterminate;
    CGeneralSettings settings;
    EXPECT_TRUE(indeterminate(settings.GetOcoPricesState()));
    struct Case
    {
        const char* what;
        std::vector<OcoSession> sessions;
        int expected; // 1 enabled, 0 disabled, -1 indeterminate
    };
    const std::vector<Case> cases = {
        {"one enabled, one disabled", {{1, EOcoPricesState::Enabled}, {2, EOcoPricesState::Disabled}}, -1},
        {"both enabled", {{1, EOcoPricesState::Enabled}, {2, EOcoPricesState::Enabled}}, 1},
        {"never received counts as disabled", {{1, EOcoPricesState::Disabled}, {2, EOcoPricesState::NotReceived}}, 0},
        {"first without a trading database", {{1, EOcoPricesState::Enabled, false}}, -1},
        {"no sessions", {}, -1},
    };
    for (Case c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<IOcoPricesSession*> pointers;
        for (OcoSession& session : c.sessions)
            pointers.push_back(&session);
        Sessions sessions(pointers);
        const boost::logic::tribool state = settings.GetOcoPricesState();
        if (c.expected < 0)
            EXPECT_TRUE(indeterminate(state));
        else
            EXPECT_EQ(static_cast<bool>(state), c.expected == 1);
    }

    // Sending: one query per account; a failure posts 11050 with the flag;
    // the window is held until the last request ends.
    OcoSession first(7, EOcoPricesState::Disabled);
    OcoSession second(8, EOcoPricesState::Disabled);
    OcoSession refusing(9, EOcoPricesState::Disabled);
    refusing.refuse = true;
    Sessions sessions({&first, &second, &refusing});
    CRequestWindow window;
    settings.SendOcoPricesSetting(window, true);
    ASSERT_EQ(first.sent.size(), 1u);
    EXPECT_EQ(first.sent[0].user, 7);
    EXPECT_TRUE(first.sent[0].flag);
    EXPECT_EQ(first.sent[0].timeout, 120000u);
    EXPECT_EQ(window.running, 2);
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0].message, 11050u);
    EXPECT_EQ(window.posted[0].wParam, 1u);
    first.pending[0]->OnQuerySucceeded();
    second.pending[0]->OnQueryFailed();
    EXPECT_EQ(window.running, 0);
    EXPECT_EQ(window.posted.size(), 2u);
}

TEST(AppearanceSettings, FontSizesFollowTheScreenResolution)
{
    for (int dpi : {96, 120})
    {
        SCOPED_TRACE(dpi);
        testsupport::ScopedScreenResolution screen(dpi);
        CAppearanceSettings settings;
        platform::LOGFONTW font;
        settings.GetLogFont(font);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Arial");
        EXPECT_EQ(DetailText(Saved(settings), L"FontSize"), L"10");

        CPersistableDetails record(L"Appearance");
        record.SetString(L"FontName", L"Liberation Sans");
        record.SetString(L"FontSize", L"12");
        record.SetString(L"FontBold", L"True");
        record.SetString(L"FontItalic", L"true");
        settings.Load(record);
        settings.GetLogFont(font);
        EXPECT_EQ(font.lfHeight, dpi == 96 ? -16 : -20);
        EXPECT_EQ(font.lfWeight, 400);
        EXPECT_EQ(font.lfItalic, 1);
        EXPECT_EQ(font.lfCharSet, platform::DEFAULT_CHARSET);
        const CPersistableDetails saved = Saved(settings);
        EXPECT_EQ(DetailText(saved, L"FontSize"), L"12");
        EXPECT_EQ(DetailText(saved, L"FontName"), L"Liberation Sans");
        EXPECT_EQ(DetailText(saved, L"FontBold"), L"false");
        EXPECT_EQ(DetailText(saved, L"FontItalic"), L"true");
    }
}

TEST(AppearanceSettings, ColoursAndRecordsWithoutASize)
{
    CAppearanceSettings settings;
    COLORREF colour = 0;
    EXPECT_FALSE(settings.GetBuyBackColour(colour));
    EXPECT_FALSE(settings.GetSellBackColour(colour));
    EXPECT_EQ(DetailText(Saved(settings), L"BuyBackColour"), L"<absent>");

    CPersistableDetails record(L"Appearance");
    record.SetString(L"FontName", L"Other");
    record.SetString(L"FontSize", L"large");
    record.SetString(L"BuyBackColour", L"0;128;0");
    settings.Load(record);
    platform::LOGFONTW font;
    settings.GetLogFont(font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Arial");
    EXPECT_TRUE(settings.GetBuyBackColour(colour));
    EXPECT_EQ(colour, RGB(0, 128, 0));

    settings.SetBuyBackColour(false, 0);
    settings.SetSellBackColour(true, RGB(9, 9, 9));
    const CPersistableDetails saved = Saved(settings);
    EXPECT_EQ(DetailText(saved, L"BuyBackColour"), L"<absent>");
    EXPECT_EQ(DetailText(saved, L"SellBackColour"), L"9;9;9");
}

TEST(CountdownSettings, DefaultsAndLoading)
{
    CCountdownSettings settings;
    const CPersistableDetails saved = Saved(settings);
    EXPECT_EQ(DetailText(saved, L"CountdownEnabled"), L"true");
    EXPECT_EQ(DetailText(saved, L"WarningDlgOn"), L"true");
    EXPECT_EQ(DetailText(saved, L"FlashOn"), L"true");
    EXPECT_EQ(DetailText(saved, L"WarningDlgValue"), L"120000");
    EXPECT_EQ(DetailText(saved, L"WarningFlashValue"), L"10000");
    EXPECT_EQ(DetailText(saved, L"AlwaysUpdate"), L"true");
    EXPECT_EQ(DetailText(saved, L"DefaultValue"), L"600000");

    CPersistableDetails record(L"Countdown");
    record.SetString(L"CountdownEnabled", L"TRUE");
    record.SetString(L"DefaultValue", L"5000");
    record.SetString(L"WarningDlgValue", L"soon");
    settings.Load(record);
    EXPECT_FALSE(settings.GetCountdownEnabled());
    EXPECT_EQ(settings.GetDefaultValue(), 5000u);
    EXPECT_EQ(settings.GetWarningDlgValue(), 120000u);
}

TEST(ExpiryDurations, Bounds)
{
    EXPECT_EQ(GetMinimumExpiryDuration(), 1u);
    EXPECT_EQ(GetMaximumExpiryDuration(), 4233599u);
    EXPECT_TRUE(IsValidExpiryDuration(4233599));
    EXPECT_FALSE(IsValidExpiryDuration(4233600));
    EXPECT_FALSE(IsValidExpiryDuration(0));
    EXPECT_TRUE(IsValidExpiryDuration(1));
}

#include <gtest/gtest.h>

#include "records/UserId.h"
#include "records/ZQRecord.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourSettings.h"
#include "settings/StoredSettings.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/ScopedScreenResolution.h"
#include "tests/support/WorkCost.h"

namespace displaysettings
{
using K = PriceColourKey;

CSystemTimeSpan Ms(int64_t ms)
{
    return CSystemTimeSpan(ms * 10000);
}

CSystemTime At(uint16_t second, uint16_t ms = 0)
{
    return CSystemTime(2024, 3, 0, 5, 10, 0, second, ms);
}

CPersistableDetails SavedRecord(IPersistableObject& object)
{
    CPersistableDetails details(object.GetPersistName());
    object.Save(details);
    return details;
}

// A firm price that the user may trade now.
CZQRecord TradablePrice()
{
    recordstest::EnsurePriceRecordTypes();
    CZQRecord record;
    record.SetState(ZQS_FIRM);
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    record.SetPermittedActions(0xFFFFFFFF);
    return record;
}
}

using namespace displaysettings;

TEST(PriceColourKey, ADeletedPriceOfAnyStatusTakesTheOneDeletePendingKey)
{
    const PriceColourKey deleted(K::Summary, K::Delete, 3, 1);
    EXPECT_EQ(deleted.status, 0u);
    EXPECT_EQ(deleted.state, 3u);
    EXPECT_EQ(deleted.baseRule, 0u);
    EXPECT_EQ(deleted.highlightRule, 2u);
    // The keys the windows use all have entries of their own, with the
    // colour rules given.
    const CPriceColourSettings settings;
    for (const PriceColourKey& fixed : {PriceColourKey(0, 3, 0, 2), PriceColourKey(0, 4, 0, 2),
                                        PriceColourKey(8, 1, 2, 2), PriceColourKey(9, 1, 3, 2),
                                        PriceColourKey(6, 1, 3, 2)})
    {
        const CPriceColourEntry* entry = settings.GetFlashInfo().Find(fixed);
        ASSERT_NE(entry, nullptr) << fixed.status << "," << fixed.state;
        EXPECT_EQ(entry->GetKey().baseRule, fixed.baseRule);
        EXPECT_EQ(&settings.GetPriceColourEntry(fixed), entry);
    }
    const PriceColourKey summary(6, 1, 3, 2);
    EXPECT_EQ(std::make_tuple(summary.status, summary.state, summary.baseRule, summary.highlightRule),
              std::make_tuple(6u, 1u, 3u, 2u));
}

TEST(PriceColourSettings, RecordColourKeyFollowsPriceClassThenCondition)
{
    struct Case
    {
        const char* name;
        uint32_t state;
        uint32_t setFlags;
        uint32_t clearFlags;
        uint32_t status;
        uint32_t keyState;
    };
    const Case cases[] = {
        {"firm tradable", ZQS_FIRM, 0, 0, K::Firm, K::Tradable},
        {"firm without approval", ZQS_FIRM, 0, ZQQ_COUNTERPARTY_OK, K::Firm, K::NonTradable},
        {"firm with flag 0x10", ZQS_FIRM, 0x10, 0, K::Firm, K::UnknownTradability},
        {"withheld beats implied", ZQS_WITHHELD | ZQS_IMPLIED, 0, 0, K::Withheld, K::NonTradable},
        {"implied indicative", ZQS_IMPLIED | ZQS_INDICATIVE, 0, 0, K::CalculatedIndicative, K::NonTradable},
        {"implied firm", ZQS_FIRM | ZQS_IMPLIED, 0, 0, K::Calculated, K::Tradable},
        {"indicative", ZQS_INDICATIVE, 0, 0, K::Indicative, K::NonTradable},
        {"reference", ZQS_REFERENCE, 0, 0, K::Reference, K::NonTradable},
        {"stop order", ZQS_STOP_ORDER, 0, 0, K::StopOrder, K::NonTradable},
        {"take profit", ZQS_TAKE_PROFIT_ORDER, 0, 0, K::TakeProfit, K::NonTradable},
        {"dealt beats delete pending", ZQS_FIRM | ZQS_ORDER_DEALT | ZQS_DELETE_PENDING, 0, 0, K::Firm, K::OrderDealt},
        {"delete pending", ZQS_FIRM | ZQS_DELETE_PENDING, 0, 0, K::Firm, K::Delete},
        {"deleted indicative is the delete-pending key", ZQS_INDICATIVE | ZQS_DELETE_PENDING, 0, 0, K::Firm,
         K::Delete},
    };
    for (const Case& c : cases)
    {
        CZQRecord record = TradablePrice();
        record.SetState(c.state);
        record.SetControlFlag(c.setFlags, true);
        if (c.clearFlags)
            record.SetControlFlag(c.clearFlags, false);
        const PriceColourKey key = CPriceColourSettings::GetRecordColourKey(record);
        EXPECT_EQ(key.status, c.status) << c.name;
        EXPECT_EQ(key.state, c.keyState) << c.name;
        EXPECT_EQ(key.baseRule, 0u) << c.name;
        EXPECT_EQ(key.highlightRule, 2u) << c.name;
    }
}

TEST(PriceColourSettings, HighlightsStaySortedByDuration)
{
    CPriceColourSettings settings;
    CPriceColourInfo& info = settings.GetFlashInfo();
    const K key(K::Firm, K::Tradable);
    ASSERT_EQ(info.Find(key)->GetHighlightCount(), 1u);
    EXPECT_EQ(info.AddHighlight(key, CFlashColourProperties(1, 2, Ms(5000))), 1);
    EXPECT_EQ(info.AddHighlight(key, CFlashColourProperties(3, 4, Ms(1000))), 0);
    // Made shorter than the one before it, the last moves to the front.
    EXPECT_EQ(info.SetHighlight(key, 2, CFlashColourProperties(5, 6, Ms(500))), 0);
    CFlashColourProperties first;
    ASSERT_TRUE(info.GetHighlight(key, 0, first));
    EXPECT_EQ(first, CFlashColourProperties(5, 6, Ms(500)));
    EXPECT_EQ(info.SetHighlight(key, 7, first), -1);
    EXPECT_TRUE(info.RemoveHighlight(key, 0));
    EXPECT_FALSE(info.RemoveHighlight(key, 5));
    EXPECT_EQ(info.AddHighlight(K(12, K::NonTradable), first), -1);
}

TEST(PriceColourSettings, ColoursFollowTheHighlightsOfTheActiveTable)
{
    CPriceColourSettings settings;
    const K key(K::Firm, K::Tradable);
    CPriceColourEntry& flash = *settings.GetFlashInfo().Find(key);
    flash = CPriceColourEntry(key, CColourProperties(10, kInvalidColour));
    flash.AddHighlight(CFlashColourProperties(20, 21, Ms(1000)));
    flash.AddHighlight(CFlashColourProperties(30, 31, Ms(3000)));
    CPriceColourEntry& aged = *settings.GetPriceAgeInfo().Find(key);
    aged = CPriceColourEntry(key, CColourProperties(10, kInvalidColour));
    aged.AddHighlight(CFlashColourProperties(40, 41, Ms(1000)));
    aged.AddHighlight(CFlashColourProperties(50, 51, Ms(3000)));
    aged.AddHighlight(CFlashColourProperties(60, 61, Ms(5000)));

    struct Case
    {
        bool ageing;
        int elapsedMs;
        COLORREF text;
        COLORREF background;
        uint32_t next;
        uint32_t last;
    };
    const Case cases[] = {
        {false, 0, 20, 21, 1000, 3000},
        {false, 999, 20, 21, 1, 2001},
        {false, 1000, 30, 31, 2000, 2000},
        {false, 3000, 10, kInvalidColour, 0, 0},
        {false, -5000, 20, 21, 1000, 3000}, // a change time ahead of the server's
        {true, 500, 40, 41, 500, 4500},
        {true, 2000, 10, kInvalidColour, 1000, 3000},
        {true, 3500, 50, 51, 1500, 1500},
        {true, 60000, 60, 61, 0, 0},
    };
    for (const Case& c : cases)
    {
        settings.SetAgeingFlags(c.ageing ? CPriceColourSettings::kPriceAgeing : 0);
        const CSystemTime changed = At(10);
        const CSystemTime now = c.elapsedMs >= 0 ? changed + Ms(c.elapsedMs) : changed - Ms(-c.elapsedMs);
        COLORREF text = 0, background = 0;
        uint32_t next = 9, last = 9;
        settings.GetPriceColours(changed, now, key, text, background, next, last);
        EXPECT_EQ(text, c.text) << c.ageing << " " << c.elapsedMs;
        EXPECT_EQ(background, c.background) << c.ageing << " " << c.elapsedMs;
        EXPECT_EQ(next, c.next) << c.ageing << " " << c.elapsedMs;
        EXPECT_EQ(last, c.last) << c.ageing << " " << c.elapsedMs;
    }

    // No change time: the base colours, and nothing follows.
    settings.SetAgeingFlags(0);
    COLORREF text = 0, background = 0;
    uint32_t next = 9, last = 9;
    settings.GetPriceColours(CSystemTime(), At(10), key, text, background, next, last);
    EXPECT_EQ(std::make_tuple(text, background, next, last), std::make_tuple(10u, kInvalidColour, 0u, 0u));
}

TEST(PriceColourSettings, RecordColoursMarkTheUsersOwnPricesAndKeepWhatTheSettingsLeaveOpen)
{
    CPriceColourSettings settings;
    settings.SetMyPriceColour(RGB(1, 2, 3));
    CZQRecord record = TradablePrice();
    record.SetCompanyId(7);
    record.SetPriceOwnerId(70);
    record.SetDateTime(At(0));
    const CPriceColourContext context{At(30), At(30)};

    COLORREF text = 111, background = 222;
    uint32_t flash1 = 9, flash2 = 9;
    settings.GetRecordColours(record, context, CUserId(7, 70), false, text, background, flash1, flash2);
    EXPECT_EQ(text, RGB(1, 2, 3));
    EXPECT_EQ(background, 222u); // the firm tradable base has no background
    EXPECT_EQ(std::make_pair(flash1, flash2), std::make_pair(0u, 0u));

    text = 111;
    settings.GetRecordColours(record, context, CUserId(7, 70), true, text, background, flash1, flash2);
    EXPECT_EQ(text, RGB(0, 0, 0));
    text = 111;
    settings.GetRecordColours(record, context, CUserId(7, 71), false, text, background, flash1, flash2);
    EXPECT_EQ(text, RGB(0, 0, 0));

    // Just changed: the flash, with its delay.
    record.SetDateTime(At(29, 500));
    settings.GetRecordColours(record, context, CUserId(1, 1), false, text, background, flash1, flash2);
    EXPECT_EQ(text, RGB(255, 255, 255));
    EXPECT_EQ(background, RGB(0, 0, 0));
    EXPECT_EQ(flash1, 1500u);
}

TEST(PriceColourSettings, HoldBackDurationsComeFromTheDeletePendingAndDealtEntries)
{
    CPriceColourSettings settings;
    EXPECT_EQ(settings.GetDeletedPriceDurationMs(), 2000u);
    EXPECT_EQ(settings.GetDealtOrderDurationMs(), 2000u);
    const K deleted(K::Firm, K::Delete);
    settings.GetFlashInfo().AddHighlight(deleted, CFlashColourProperties(1, 2, CSystemTimeSpan(0, 0, 1, 5, 250)));
    EXPECT_EQ(settings.GetDeletedPriceDurationMs(), 65250u);
    // Only the active table counts.
    settings.SetAgeingFlags(CPriceColourSettings::kPriceAgeing);
    EXPECT_EQ(settings.GetDeletedPriceDurationMs(), 300000u);
    CPriceColourEntry& dealt = *settings.GetPriceAgeInfo().Find(K(K::Firm, K::OrderDealt));
    while (dealt.GetHighlightCount())
        dealt.RemoveHighlight(0);
    EXPECT_EQ(settings.GetDealtOrderDurationMs(), 0u);
}

TEST(PriceColourSettings, RoundTripsThroughItsRecordAndCopiesDeeply)
{
    CPriceColourSettings settings;
    settings.SetMyPriceColour(RGB(9, 8, 7));
    settings.SetAgeingFlags(3);
    const K countdown(K::Countdown, K::NonTradable, 3, 2);
    settings.GetFlashInfo().SetBaseColours(countdown, CColourProperties(RGB(1, 1, 1), kInvalidColour));
    settings.GetPriceAgeInfo().AddHighlight(countdown, CFlashColourProperties(5, 6, CSystemTimeSpan(1, 2, 3, 4, 5)));
    settings.GetFlashInfo().Ensure(K(K::StopOrder, K::Tradable)).AddHighlight(CFlashColourProperties(1, 2, Ms(7)));

    CPersistableDetails record = SavedRecord(settings);
    std::wstring text;
    ASSERT_TRUE(record.GetString(L"MyPrice", text));
    EXPECT_EQ(text, L"9;8;7");
    ASSERT_TRUE(record.GetString(L"Flash.Firm:Delete", text));
    EXPECT_EQ(text, L"255;0;0|InvalidColour|255;255;255|255;0;0|2000");

    CPriceColourSettings read;
    read.Load(record);
    EXPECT_TRUE(read == settings);

    const CPriceColourSettings copy(settings);
    settings.GetFlashInfo().Find(countdown)->SetTextColour(RGB(2, 2, 2));
    EXPECT_FALSE(copy == settings);
    read = settings;
    EXPECT_TRUE(read == settings);

    settings.ResetColourTables();
    EXPECT_EQ(settings.GetMyPriceColour(), RGB(9, 8, 7));
    EXPECT_TRUE(settings.GetFlashInfo() == CPriceColourSettings().GetFlashInfo());
}

TEST(PriceColourSettings, StoredEntriesThatDoNotReadKeepTheirDefaults)
{
    CPersistableDetails record(L"PriceColourSettings");
    record.SetString(L"Flash.Firm:Tradable", L"1;2;3|4;5;6|7;8;9");          // a highlight cut short
    record.SetString(L"Flash.Firm:NonTradable", L"1;2;3|4;5;6|7;8;9|0;0;0|x"); // a duration that is no number
    record.SetString(L"Flash.Bogus:Thing", L"1;2;3|4;5;6");                    // names no key
    record.SetString(L"Flash.Reference:NonTradable", L"InvalidColour|1;2;3");  // good
    record.SetString(L"PriceAgeingFlags", L"-1");
    record.SetString(L"MyPrice", L"red");
    CPriceColourSettings settings;
    settings.Load(record);
    const CPriceColourSettings defaults;
    EXPECT_TRUE(*settings.GetFlashInfo().Find(K(K::Firm, K::Tradable)) ==
                *defaults.GetFlashInfo().Find(K(K::Firm, K::Tradable)));
    EXPECT_TRUE(*settings.GetFlashInfo().Find(K(K::Firm, K::NonTradable)) ==
                *defaults.GetFlashInfo().Find(K(K::Firm, K::NonTradable)));
    const CPriceColourEntry& reference = *settings.GetFlashInfo().Find(K(K::Reference, K::NonTradable));
    EXPECT_EQ(reference.GetTextColour(), kInvalidColour);
    EXPECT_EQ(reference.GetBackgroundColour(), RGB(1, 2, 3));
    EXPECT_EQ(reference.GetHighlightCount(), 0u);
    EXPECT_EQ(settings.GetFlashInfo().GetEntries().size(), defaults.GetFlashInfo().GetEntries().size());
    EXPECT_EQ(settings.GetAgeingFlags(), 0u);
    EXPECT_EQ(settings.GetMyPriceColour(), defaults.GetMyPriceColour());
}

// A stored record of many values is read in one walk per table over the
// values of the table's prefix: its time grows in proportion to the record.
TEST(PriceColourSettings, ARecordOfManyValuesReadsInTimeInProportionToItsSize)
{
    const auto record = [](size_t count) {
        auto made = std::make_shared<CPersistableDetails>(L"PriceColourSettings");
        for (size_t index = 0; index < count; ++index)
            for (const wchar_t* prefix : {L"Flash.", L"PriceAge.", L"Other."})
                made->SetString(prefix + std::to_wstring(index) + L":Thing", L"1;2;3|4;5;6");
        made->SetString(L"PriceAge.Reference:NonTradable", L"InvalidColour|1;2;3");
        return made;
    };
    const auto loading = [&record](size_t count) {
        return [made = record(count)] {
            CPriceColourSettings settings;
            settings.Load(*made);
            ASSERT_EQ(settings.GetPriceAgeInfo().Find(K(K::Reference, K::NonTradable))->GetBackgroundColour(),
                      RGB(1, 2, 3));
        };
    };
    constexpr size_t kSmall = 2000;
    const double ratio = testsupport::CostRatio(loading(kSmall), loading(4 * kSmall));
    EXPECT_LT(ratio, 8.0) << "four times the values cost " << ratio << " times as much";
}

TEST(DealConfirmSettings, DefaultsAndTheStoredConfirmationType)
{
    testsupport::ScopedScreenResolution resolution(96);
    CDealConfirmSettings settings;
    EXPECT_EQ(settings.GetDealConfirmType(), CDealConfirmSettings::None);
    EXPECT_TRUE(settings.GetBringWindowToFront());
    EXPECT_TRUE(settings.GetFlashWindow());
    EXPECT_TRUE(settings.GetAutoSizeWindow());
    EXPECT_EQ(std::make_tuple(settings.GetTradedAs(), settings.GetBuySell(), settings.GetInitAgg()),
              std::make_tuple(2, 2, 2));
    EXPECT_EQ(settings.GetTextColour1(), platform::GetSysColor(platform::COLOR_BTNTEXT));
    EXPECT_EQ(settings.GetBackgroundColour1(), platform::GetSysColor(platform::COLOR_WINDOW));
    EXPECT_EQ(std::wstring(settings.GetDealFont().lfFaceName), L"Arial");
    EXPECT_EQ(settings.GetDealFont().lfHeight, -13);

    struct Case
    {
        const wchar_t* stored;
        uint32_t read;
    };
    for (const Case& c : {Case{L"0", 1}, Case{L"1", 1}, Case{L"4", 4}, Case{L"x", 4}})
    {
        CPersistableDetails record(L"DealConfirmation");
        record.SetString(L"DealConfirmType", c.stored);
        CDealConfirmSettings read;
        read.Load(record);
        EXPECT_EQ(read.GetDealConfirmType(), c.read) << c.stored;
    }
}

TEST(DealConfirmSettings, RoundTripsEveryValue)
{
    CDealConfirmSettings settings;
    settings.SetDealConfirmType(CDealConfirmSettings::DealsAsList);
    settings.SetDayRangeFilter(3);
    settings.SetTextColour2(RGB(1, 2, 3));
    settings.SetBackgroundColour1(RGB(4, 5, 6));
    platform::LOGFONTW font = settings.GetDealFont();
    platform::SetFaceName(font, L"Courier");
    font.lfWeight = platform::FW_BOLD;
    settings.SetDealFont(font);
    settings.SetBringWindowToFront(false);
    settings.SetFlashWindow(false);
    settings.SetCompanyId(-12);
    settings.SetCompanyIsBroker(true);
    settings.SetTraderId(44);
    settings.SetTradedAs(0);
    settings.SetBuySell(1);
    settings.SetInitAgg(0);
    const CInstLocator a(5, 0, 0, 0, 0), b(6, 0, 0, 0, 0);
    settings.SetInstrumentFilter({{3, {{a, b}, {b}}}, {9, {{}, {a}}}});
    settings.SetVisibleColumns({4, 1, -2});
    settings.SetColumnWidths({100, 60});
    settings.SetTreeState({1, 2, 3});
    settings.SetVoiceDealConfirmRequest(true);
    EXPECT_TRUE(settings.IsInstrumentFiltered(3));
    EXPECT_FALSE(settings.IsInstrumentFiltered(9));

    CPersistableDetails record = SavedRecord(settings);
    CDealConfirmSettings read;
    read.Load(record);
    EXPECT_EQ(read.GetDealConfirmType(), 1u);
    EXPECT_EQ(read.GetDayRangeFilter(), 3u);
    EXPECT_EQ(read.GetTextColour2(), RGB(1, 2, 3));
    EXPECT_EQ(read.GetBackgroundColour1(), RGB(4, 5, 6));
    EXPECT_EQ(std::wstring(read.GetDealFont().lfFaceName), L"Courier");
    EXPECT_EQ(read.GetDealFont().lfWeight, platform::FW_BOLD);
    EXPECT_FALSE(read.GetBringWindowToFront());
    EXPECT_FALSE(read.GetFlashWindow());
    EXPECT_EQ(read.GetCompanyId(), -12);
    EXPECT_TRUE(read.GetCompanyIsBroker());
    EXPECT_EQ(read.GetTraderId(), 44);
    EXPECT_EQ(std::make_tuple(read.GetTradedAs(), read.GetBuySell(), read.GetInitAgg()), std::make_tuple(0, 1, 0));
    EXPECT_EQ(read.GetInstrumentFilter(), settings.GetInstrumentFilter());
    EXPECT_TRUE(read.IsInstrumentFiltered(3));
    EXPECT_EQ(read.GetVisibleColumns(), (std::vector<int32_t>{4, 1, -2}));
    EXPECT_EQ(read.GetColumnWidths(), (std::vector<int32_t>{100, 60}));
    EXPECT_EQ(read.GetTreeState(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(read.GetVoiceDealConfirmNotify());
    EXPECT_TRUE(read.GetVoiceDealConfirmRequest());
}

TEST(DealConfirmSettings, MalformedInstrumentFiltersAreRefused)
{
    const CInstLocator a(5, 0, 0, 0, 0);
    const std::vector<uint8_t> good = CDealConfirmSettings::WriteInstrumentFilter({{3, {{a}, {}}}});
    ASSERT_EQ(good.size(), 4u + 4 + 4 + 24 + 4);
    CDealConfirmSettings::CInstrumentFilter filter{{1, {}}};
    const auto before = filter;
    std::vector<uint8_t> huge = good;
    huge[8] = 0xFF; // a locator count far beyond the bytes
    std::vector<uint8_t> tooManyConnections = good;
    tooManyConnections[0] = 200;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    for (const auto& bytes : {huge, tooManyConnections, trailing, std::vector<uint8_t>(good.begin(), good.end() - 1),
                              std::vector<uint8_t>{}})
    {
        EXPECT_FALSE(CDealConfirmSettings::ReadInstrumentFilter(bytes, filter));
        EXPECT_EQ(filter, before);
    }
    EXPECT_TRUE(CDealConfirmSettings::ReadInstrumentFilter(good, filter));
    EXPECT_EQ(filter.at(3).chosen.size(), 1u);
}

TEST(StoredSettings, CardAndScrollerSettingsStoreTheirRecordUnchanged)
{
    CCardScrollerSettings scroller;
    CDealCardSettings cards;
    EXPECT_EQ(scroller.GetPersistName(), L"CardScrollerSettings");
    EXPECT_EQ(cards.GetPersistName(), L"DealCardSettings");
    EXPECT_EQ(SavedRecord(cards).GetValueCount(), 0u);

    CPersistableDetails record(L"CardScrollerSettings");
    record.SetString(L"Speed", L"3");
    record.AddChild(std::make_unique<CPersistableDetails>(L"Cards"))->SetString(L"Count", L"2");
    scroller.Load(record);
    const CCardScrollerSettings copy(scroller);
    const CPersistableDetails saved = SavedRecord(const_cast<CCardScrollerSettings&>(copy));
    EXPECT_EQ(saved.GetName(), L"CardScrollerSettings");
    std::wstring text;
    EXPECT_TRUE(saved.GetString(L"Speed", text));
    EXPECT_EQ(text, L"3");
    ASSERT_NE(saved.FindChild(L"Cards"), nullptr);
    EXPECT_TRUE(saved.FindChild(L"Cards")->GetString(L"Count", text));
}

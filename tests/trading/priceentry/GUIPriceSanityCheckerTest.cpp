// The interactive sanity check of instrument 10's orders against a small
// market of the session's registry: the texts by code, the warnings the
// user may overrule, the crossing and hidden-delta confirmations.

#include "tests/trading/TradingSessionFixture.h"

#include "settings/GeneralSettings.h"
#include "trading/priceentry/GUIPriceSanityChecker.h"

#include <boost/smart_ptr/make_shared.hpp>

using namespace tradingtest;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
using Flags = CPriceSanityChecker;

namespace
{
constexpr wchar_t kSure[] = L"\nAre you sure you want to enter this order?";

class GUIPriceSanityCheckerTest : public TradingSessionFixture
{
protected:
    std::unique_ptr<CZQRecord> Order(int32_t side, const CPrice& price, uint32_t state = ZQS_FIRM)
    {
        auto record = pricestest::Price({.side = side, .order = 90, .state = state, .company = 6,
                                         .instrument = kInstrument});
        record->SetBidAskPrice(side, price);
        return record;
    }
    // The whole check as the price object runs it, the prompter answering.
    bool Run(const CZQRecord& record, std::initializer_list<int> answers, bool matching = false)
    {
        m_prompter.asked.clear();
        m_prompter.answers.assign(answers);
        return CGUIPriceSanityChecker::Run(record, Session(), matching, m_general, nullptr);
    }
    std::wstring Text(const CZQRecord& record, int32_t code, bool matching = false)
    {
        CGUIPriceSanityChecker checker(record, Session(), matching, m_general, nullptr);
        std::wstring text = L"untouched";
        EXPECT_EQ(checker.FormatFailure(code, text), text != L"untouched") << code;
        return text;
    }

    CGeneralSettings m_general;
};
}

TEST_F(GUIPriceSanityCheckerTest, FailureTextsByCode)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.FirstPriceBounds[0] = CPrice(10);
        record.FirstPriceBounds[1] = CPrice(200);
        record.QuantityIncrement = CQuantity(5, 2);
        record.QuantityDisplayFormat = {0, 2};
        record.PriceRangeFraction = 0.1;
    });
    const auto bid = Order(kBidSide, CPrice(5));
    const auto ask = Order(kAskSide, CPrice(250));
    auto withheldStop = Order(kBidSide, CPrice(50), ZQS_WITHHELD);
    withheldStop->SetStopActivationPrice(kBidSide, CPrice(2));
    struct Case
    {
        const CZQRecord* record;
        int32_t code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {bid.get(), 0, L""},
        {bid.get(), 1, L"Unable to enter or update the order."},
        {bid.get(), 3, L"Firm orders cannot be entered on this instrument"},
        {withheldStop.get(), 3, L"Withheld Stop Order orders cannot be entered on this instrument"},
        {bid.get(), 4, L"You cannot enter a Price less than 10.00"},
        {ask.get(), 4, L"You cannot enter a Price greater than 200.00"},
        {withheldStop.get(), 32, L"You cannot enter a activation price less than 10.00"},
        {bid.get(), 6, L"Quantity must be between 1 and 32000 "},
        {bid.get(), 7, L"Invalid Quantity stepping.\nQuantity must be in increments of 2.5"},
        {bid.get(), 8, L"This order is outside the sane price range for this instrument."},
        {bid.get(), 9, L"Invalid Spread. Your Bid is higher than the best Ask"},
        {ask.get(), 9, L"Invalid Spread. Your Ask is lower than the best Bid"},
        {bid.get(), 12, L"Your price is more than 10% off the market price."},
        {bid.get(), 13, L"This order must be either a Bid or an Offer."},
        {bid.get(), 31, L"The activation price is worse than the best bid."},
        {ask.get(), 46, L"The activation price is better than the best ask."},
        {bid.get(), 36, L"The order is missing a Price."},
        {bid.get(), 37, L"The order is missing a Quantity."},
        {bid.get(), 39, L"Hidden quantity is not allowed for this type of order."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(*c.record, c.code), c.text) << c.code;
    // The spread wording of a matching engine, and mirrored for an
    // instrument that ranks higher prices first.
    EXPECT_EQ(Text(*bid, 9, true), L"Invalid Spread. Your Bid is higher than your company's best Ask");
    auto descending = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
    auto& root = const_cast<PriceSorting::ISortNodeContainer&>(descending->GetRoot());
    dynamic_cast<PriceSorting::IConfigurableSortPolarity&>(*root.AddNode(0, PriceSorting::PriceValue))
        .SetDescending(true);
    m_factory.algorithms.algorithm = descending;
    EXPECT_EQ(Text(*bid, 9), L"Invalid Spread. Your Bid is lower than the best Ask");
    EXPECT_EQ(Text(*ask, 9, true), L"Invalid Spread. Your Ask is higher than your company's best Bid");
    // Codes without a message: the order is refused silently.
    for (int32_t code : {16, 20, 21, 22, 26, 35, 38, 47})
        EXPECT_EQ(Text(*bid, code), L"untouched") << code;
}

TEST_F(GUIPriceSanityCheckerTest, ReportsWarningsAndRefusals)
{
    const auto bid = Order(kBidSide, CPrice(100));
    CGUIPriceSanityChecker checker(*bid, Session(), false, m_general, nullptr);
    struct Case
    {
        int32_t code;
        int answer;
        bool result;
        const wchar_t* caption;
        uint32_t flags;
    };
    const Case cases[] = {
        {8, platform::IDYES, true, L"Order Warning", platform::MB_YESNO | platform::MB_ICONWARNING},
        {8, platform::IDNO, false, L"Order Warning", platform::MB_YESNO | platform::MB_ICONWARNING},
        {12, platform::IDYES, true, L"Order Warning", platform::MB_YESNO | platform::MB_ICONWARNING},
        {4, platform::IDOK, false, L"Incorrect Order Entry", platform::MB_OK | platform::MB_ICONERROR},
        {20, platform::IDOK, false, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        m_prompter.asked.clear();
        m_prompter.answers.assign({c.answer});
        EXPECT_EQ(checker.ReportFailure(c.code), c.result) << c.code;
        if (!c.caption)
        {
            EXPECT_TRUE(m_prompter.asked.empty());
            continue;
        }
        ASSERT_EQ(m_prompter.asked.size(), 1u) << c.code;
        EXPECT_EQ(m_prompter.asked[0].caption, c.caption);
        EXPECT_EQ(m_prompter.asked[0].flags, c.flags);
    }
    m_prompter.asked.clear();
    m_prompter.answers.assign({platform::IDNO});
    checker.ReportFailure(8);
    EXPECT_EQ(m_prompter.asked.at(0).text,
              std::wstring(L"This order is outside the sane price range for this instrument.") + kSure);
}

TEST_F(GUIPriceSanityCheckerTest, OffMarketWarningOverruled)
{
    // Bids of 100 and 101 with a tolerance of 10%; the sane range starts at
    // 95, so an accepted off-market warning is the only one the user sees.
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PriceRangeFraction = 0.1;
        record.SecondPriceBounds[0] = CPrice(95);
    });
    Rest({.side = kBidSide, .price = 100, .order = 1, .company = 1});
    Rest({.side = kBidSide, .price = 101, .order = 2, .company = 1});
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(90)), {platform::IDYES}));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, std::wstring(L"Your price is more than 10% off the market price.") + kSure);
    EXPECT_FALSE(Run(*Order(kBidSide, CPrice(90)), {platform::IDNO}));
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    // 90.5 is on the market but below the sane range.
    EXPECT_FALSE(Run(*Order(kBidSide, CPrice(181, 2)), {platform::IDNO}));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              std::wstring(L"This order is outside the sane price range for this instrument.") + kSure);
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(99)), {}));
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(GUIPriceSanityCheckerTest, SpreadAndCrossing)
{
    Rest({.side = kAskSide, .price = 100, .order = 1, .company = 1});
    // Equal prices do not cross; a tick above does, when the user wants the
    // warning.
    m_general.SetWarnWhenCrossingMarket(true);
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(100)), {}));
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_FALSE(Run(*Order(kBidSide, CPrice(10001, 100)), {platform::IDNO}));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, std::wstring(L"This order currently crosses the market.") + kSure);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning");
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(10001, 100)), {platform::IDYES}));
    // An offer below the best bid crosses as well; an indicative one never.
    Rest({.side = kBidSide, .price = 99, .order = 2, .company = 1});
    EXPECT_FALSE(Run(*Order(kAskSide, CPrice(9899, 100)), {platform::IDNO}));
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_TRUE(Run(*Order(kAskSide, CPrice(9899, 100), ZQS_INDICATIVE), {}));
    EXPECT_TRUE(m_prompter.asked.empty());
    m_general.SetWarnWhenCrossingMarket(false);
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(10001, 100)), {}));
    EXPECT_TRUE(m_prompter.asked.empty());

    // Never bid higher than the ask: a locked market is refused unless the
    // instrument allows it by choice.
    SetProperties([](InstrumentProperties::CRecord& record) { record.PropertyFlags = Flags::kNeverBidHigherThanAsk; });
    EXPECT_FALSE(Run(*Order(kBidSide, CPrice(100)), {}));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Invalid Spread. Your Bid is higher than the best Ask");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Incorrect Order Entry");
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PropertyFlags = Flags::kNeverBidHigherThanAsk | Flags::kAllowChoiceMarket;
    });
    EXPECT_TRUE(Run(*Order(kBidSide, CPrice(100)), {}));
}

TEST_F(GUIPriceSanityCheckerTest, HiddenDeltaWorsening)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PropertyFlags = InstrumentProperties::Flags::ENABLE_HIDDENQTY;
        record.FirstPriceBounds[0] = CPrice(10);
        record.FirstPriceBounds[1] = CPrice(20);
    });
    const auto hidden = [this](int32_t side) {
        auto record = Order(side, CPrice(11));
        record->SetHiddenQuantity(CQuantity(20), CQuantity(5), CPrice(2));
        return record;
    };
    // The bid worsens to 9, below the range: the user is asked.
    EXPECT_FALSE(Run(*hidden(kBidSide), {platform::IDNO}));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              std::wstring(L"The Price after worsening by the specified Hidden Qty Delta must be between 10.00 and "
                           L"20.00") +
                  kSure);
    EXPECT_TRUE(Run(*hidden(kBidSide), {platform::IDYES}));
    // The offer worsens to 13 and passes.
    EXPECT_TRUE(Run(*hidden(kAskSide), {}));
    EXPECT_TRUE(m_prompter.asked.empty());
}

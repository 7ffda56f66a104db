// The window-side working copy of a price: who may amend, delete or firm it
// under the instrument's state, the boxes of refused updates and deletions,
// the outcome texts of a send, and the validity text.

#include "tests/grid/PriceWindowFixture.h"

#include "actions/MultiActionRecord.h"
#include "actions/FillActionDropped.h"
#include "foundation/ValueText.h"
#include "grid/objects/FrontEndPrice.h"

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::Price;
using pricestest::kInstrument;

constexpr uint8_t kBroker = ISessionTradingDB::CompanyBroker;
constexpr uint8_t kTrader = ISessionTradingDB::CompanyTrader;

// Answers a send as the test says, without a server.
class CAnsweredPrice : public CFrontEndPrice
{
public:
    using CFrontEndPrice::CFrontEndPrice;
    bool reached = true;
    int32_t status = 0;
    std::wstring text;
    std::vector<CFillActionDropped::EFillActionType> priceResults;
    boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> sent;

protected:
    bool Execute(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& reply,
                 boost::intrusive_ptr<CMultiActionResults>& results, int32_t& outcome) override
    {
        sent = package;
        results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        for (const auto type : priceResults)
        {
            CMultiActionResult entry;
            entry.SetData(std::make_unique<CFillActionDropped>(type));
            results->GetRecords().push_back(std::move(entry));
        }
        results->GetRecords().emplace_back(); // a plain result adds no text
        reply = text;
        outcome = status;
        return reached;
    }
};

class FrontEndPriceTest : public PriceWindowFixture
{
protected:
    std::unique_ptr<CZQRecord> Record(uint32_t state, uint32_t rights = 0xFFFFFFFF)
    {
        auto record = Price(CPriceSpec{.state = state});
        record->SetPermittedActions(rights);
        return record;
    }
    void DisallowWithdrawal() { Database().stateMasks[17] = StateDisallowOrderWithdrawal; }
};
}

TEST_F(FrontEndPriceTest, AmendAndDeleteChecksFollowUserTypeStateAndRights)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        uint32_t state;
        uint32_t rights;
        bool disallowWithdrawal;
        bool amend, volume, remove, changeState;
    } cases[] = {
        {"trader, firm", kTrader, ZQS_FIRM, 0xFFFFFFFF, false, true, true, true, true},
        {"broker, firm, withdrawal disallowed", kBroker, ZQS_FIRM, 0xFFFFFFFF, true, true, true, true, true},
        {"trader, firm, withdrawal disallowed", kTrader, ZQS_FIRM, 0xFFFFFFFF, true, false, false, false, true},
        {"trader, withheld, withdrawal disallowed", kTrader, ZQS_WITHHELD, 0xFFFFFFFF, true, true, false, true, true},
        {"trader, reference", kTrader, ZQS_REFERENCE, 0xFFFFFFFF, false, false, false, false, false},
        {"broker, reference", kBroker, ZQS_REFERENCE, 0xFFFFFFFF, false, true, true, true, true},
        {"pending deletion", kBroker, ZQS_FIRM | ZQS_DELETE_PENDING, 0xFFFFFFFF, false, false, false, false, false},
        {"rights without update", kTrader, ZQS_FIRM, ~0x2u, false, false, true, false, true},
        {"rights without volume or state", kTrader, ZQS_FIRM, ~0x804u, false, true, false, true, false},
        {"read-only trader company", ISessionTradingDB::CompanyTraderReadOnly, ZQS_FIRM, 0xFFFFFFFF, false, true,
         true, true, true},
        {"unknown company type", 0, ZQS_FIRM, 0xFFFFFFFF, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Database().companyType = c.type;
        Database().stateMasks.clear();
        if (c.disallowWithdrawal)
            DisallowWithdrawal();
        const auto record = Record(c.state, c.rights);
        EXPECT_EQ(CanAmendPrice(*record, Database()), c.amend);
        EXPECT_EQ(CanAmendPriceVolume(*record, Database()), c.volume);
        EXPECT_EQ(CanDeletePrice(*record, Database()), c.remove);
        EXPECT_EQ(CanChangePriceState(*record, Database()), c.changeState);
    }
}

TEST_F(FrontEndPriceTest, ImpliedPricesOfTheOwnEngineCannotBeDeletedThoseOfTheServerCan)
{
    const auto implied = Record(ZQS_FIRM | ZQS_IMPLIED);
    EXPECT_FALSE(CanAmendPrice(*implied, Database()));
    EXPECT_FALSE(CanDeletePrice(*implied, Database()));
}

TEST_F(FrontEndPriceTest, RefusedUpdatesAndDeletionsSayWhyOnlyWhenTheStateForbidsThem)
{
    DisallowWithdrawal();
    CFrontEndPrice firm(*Record(ZQS_FIRM), Session());
    EXPECT_FALSE(firm.IsActionAllowed(PriceActionUpdate));
    EXPECT_FALSE(firm.IsActionAllowed(PriceActionDelete));
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Order updates are not currently allowed on this instrument");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(m_prompter.asked[1].text, L"Order deletion is not currently allowed on this instrument");

    // Withheld, the trader may update the same price again.
    CFrontEndPrice withheld(*Record(ZQS_WITHHELD), Session());
    EXPECT_TRUE(withheld.IsActionAllowed(PriceActionUpdate));

    // A reference price is refused without a box, as is a kind above 3.
    m_prompter.asked.clear();
    CFrontEndPrice reference(*Record(ZQS_REFERENCE), Session());
    EXPECT_FALSE(reference.IsActionAllowed(PriceActionUpdate));
    EXPECT_FALSE(reference.IsActionAllowed(4));
    EXPECT_TRUE(m_prompter.asked.empty());

    // Inserts need the instrument permission 0x2.
    EXPECT_FALSE(reference.IsActionAllowed(PriceActionInsertFrom));
    Database().permissions.insert({17, 0x2});
    EXPECT_TRUE(reference.IsActionAllowed(PriceActionInsert));
    EXPECT_TRUE(reference.IsActionAllowed(PriceActionInsertFrom));
}

TEST_F(FrontEndPriceTest, TheWorkingCopyIsPerformedByTheUserAndValidAgain)
{
    auto source = Record(ZQS_FIRM);
    source->SetControlFlag(ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID, true);
    Database().statusTexts[17] = L"Pre-open";
    CFrontEndPrice price(*source, Session());
    EXPECT_EQ(price.GetRecord().GetActionUserId(), 7);
    EXPECT_TRUE(price.GetRecord().IsQuantityValid());
    EXPECT_TRUE(price.GetRecord().IsPriceValid());
    EXPECT_EQ(price.GetStatusText(), L"Pre-open");

    CFrontEndPrice neither(kInstrument, 3, Session());
    EXPECT_EQ(neither.GetRecord().GetInstLocator(), kInstrument);
}

TEST_F(FrontEndPriceTest, SendOutcomesBecomeTheMessage)
{
    using Dropped = std::vector<CFillActionDropped::EFillActionType>;
    const std::wstring fillOrKill = CFillActionDropped(CFillActionDropped::FillOrKill).GetText();
    const std::wstring fillAndKill = CFillActionDropped(CFillActionDropped::FillAndKill).GetText();
    struct Case
    {
        const char* name;
        bool reached;
        int32_t status;
        std::wstring text;
        Dropped dropped;
        bool sent;
        std::wstring message;
    } cases[] = {
        {"executed", true, 0, L"", {}, true, L""},
        // The server executed the package but dropped the order.
        {"executed, one order dropped", true, 0, L"", {CFillActionDropped::FillOrKill}, false, fillOrKill},
        {"executed, two orders dropped", true, 0, L"",
         {CFillActionDropped::FillOrKill, CFillActionDropped::FillAndKill}, false, fillOrKill + L"\n" + fillAndKill},
        {"failed without text", true, 1, L"", {}, false, L"The server failed to execute this command."},
        {"failed with text", true, 1, L"No", {CFillActionDropped::FillOrKill}, false, L"No"},
        {"server error", true, 2, L"", {}, false, L"Server Error"},
        {"unreachable", false, 2, L"ignored", {}, false, L"Unable to contact the server.\nPlease try again later."},
        {"auction", false, 3, L"Held back", {}, false, L"Held back"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAnsweredPrice price(*Record(ZQS_FIRM), Session());
        price.reached = c.reached;
        price.status = c.status;
        price.text = c.text;
        price.priceResults = c.dropped;
        std::wstring message = L"stale";
        EXPECT_EQ(price.Submit(PriceActionDelete, message), c.sent);
        EXPECT_EQ(message, c.message);
        ASSERT_TRUE(price.sent);
        EXPECT_EQ(price.sent->GetActions().size(), 1u);
    }
}

TEST_F(FrontEndPriceTest, ASendThroughTheSessionThatCannotReachTheServerSaysSo)
{
    CFrontEndPrice price(*Record(ZQS_FIRM), Session());
    std::wstring message;
    EXPECT_FALSE(price.Submit(PriceActionUpdate, message));
    EXPECT_EQ(message, CFrontEndPrice::kUnreachable);
    EXPECT_FALSE(price.Submit(4, message));
    EXPECT_TRUE(message.empty());
}

TEST_F(FrontEndPriceTest, ValidityTextsByOrderType)
{
    Database().serverTime = CSystemTime(2024, 3, 0, 5, 10, 0, 0, 0);
    auto record = Record(ZQS_FIRM);
    std::wstring text;

    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"alias35/17");
    record->SetPermittedActions(~PriceRightHistory);
    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"");

    record->SetTimeInForce(TIF_MarketOrder);
    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"alias66/17");

    record->SetTimeInForce(TIF_GoodTillDate);
    record->SetExpiryTime(CSystemTime(2024, 3, 0, 5, 9, 0, 0, 0));
    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"alias39/17 (expired)");

    // Withheld on a recent server: the validity it keeps, as a span, unless
    // expiries are shown absolute or lie a day ahead.
    m_general.SetGoodTillDateIsAbsolute(false);
    record->SetState(ZQS_WITHHELD);
    record->SetExpiryTime(CSystemTime(2024, 3, 0, 5, 12, 0, 0, 0));
    record->SetDuration(3660);
    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"alias39/17 (" + CSystemTimeSpan(0, 1, 1, 0, 0).ToText() + L")");
    EXPECT_FALSE(IsExpiryShownAbsolute(*record, Database(), m_general));
    record->SetExpiryTime(CSystemTime(2024, 3, 0, 6, 10, 0, 0, 0));
    EXPECT_TRUE(IsExpiryShownAbsolute(*record, Database(), m_general));
    std::wstring absolute;
    FormatDateTimeWithLocale(record->GetExpiryTime(), absolute);
    GetPriceValidityText(text, *record, Database(), m_general, true);
    EXPECT_EQ(text, L"alias39/17 (" + absolute + L")");
}

TEST(PriceValidityOrder, GoodTillDatePricesSortByExpiryOthersByType)
{
    recordstest::EnsurePriceRecordTypes();
    CZQRecord early, late, day;
    early.SetTimeInForce(TIF_GoodTillDate);
    late.SetTimeInForce(TIF_GoodTillDate);
    early.SetExpiryTime(CSystemTime(2024, 3, 0, 5, 9, 0, 0, 0));
    late.SetExpiryTime(CSystemTime(2024, 3, 0, 5, 9, 0, 0, 1));
    day.SetTimeInForce(TIF_GoodForDay);
    EXPECT_TRUE(ComparePriceValidity(early, late));
    EXPECT_FALSE(ComparePriceValidity(late, early));
    EXPECT_TRUE(ComparePriceValidity(day, late));
    EXPECT_FALSE(ComparePriceValidity(late, day));
}

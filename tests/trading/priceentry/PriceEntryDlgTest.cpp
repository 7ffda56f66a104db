// The price entry dialog over instrument 10 of the order-entry session
// (engine type 3, the user a trader with firm prices on it): its modes and
// start keys, the side choice, the order types and their effects, the
// validation that fills the working record and what the price object sends,
// the two-way entry, the deal-volume variant, the read-only trader, the
// settlement lookup and the session's removal, a broker's company and trader,
// and the brokers of a gateway server with their titles and formats.

#include "tests/trading/TradingSessionFixture.h"

#include "tests/support/FakeFavouritesAccount.h"
#include "tests/support/TempDir.h"

#include "actions/DealSummary.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/CompanyRecord.h"
#include "packages/InstrumentLookup.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/OstraStringLookup.h"
#include "packages/StaticDataLists.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/DefaultAttributeValues.h"
#include "prices/registry/PriceSanityChecker.h"
#include "settings/FavouriteCompanies.h"
#include "settings/FavouriteSelectionManager.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/dialogs/PriceEntryDlgSupport.h"
#include "ui/dialogs/ScrollingAttributesPane.h"
#include "packages/TradingStaticDataLists.h"
#include "ui/edits/DoubleEditWnd.h"
#include "platform/text/Text.h"
#include "grid/workbook/KXSpinButtonCtrl.h"
#include "settings/AppearanceSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "ui/edits/EditColour.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "tests/support/gui/GuiTest.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "trading/priceentry/PriceEntryWindows.h"
#include "trading/priceentry/SettlementPriceLookup.h"
#include "session/ComsProgressPackage.h"
#include "ui/edits/NumEditWnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <tuple>
#include "actions/MultiActionRecord.h"

using namespace tradingtest;
using C = CPriceEntryController;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

namespace
{
// Answers every send as executed, keeping the packages.
class SentPrice : public CZentryPrice
{
public:
    using CZentryPrice::CZentryPrice;
    std::vector<boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord>> sent;

protected:
    bool Execute(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& reply,
                 boost::intrusive_ptr<CMultiActionResults>& results, int32_t& status) override
    {
        sent.push_back(package);
        results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        results->GetRecords().emplace_back();
        reply.clear();
        status = 0;
        return true;
    }
};

// The scenario with engine 1 auto-matching and the user of the type given,
// allowed to enter firm prices on instrument 10 (the instrument mask given),
// through the routing brokers given; a broker may act for the companies and
// traders given.
std::function<void(staticdatatest::CStaticDataScenario&)> Scenario(uint8_t userType, uint32_t instrumentMask = 0x7,
                                                                   std::vector<int32_t> routingBrokers = {},
                                                                   std::vector<int32_t> actForCompanies = {1},
                                                                   std::vector<int32_t> actForTraders = {8})
{
    return [userType, instrumentMask, routingBrokers, actForCompanies,
            actForTraders](staticdatatest::CStaticDataScenario& scenario) {
        // No gateway: the server's own engines take the orders.
        scenario.serverFlags = 0;
        scenario.Answer(L"GET MY USERREC", [userType] {
            auto user = CorePackageTypes::AdoptPackage(new CUserRecord());
            user->SetUserId(7);
            user->SetCompanyId(6);
            user->SetUserType(userType);
            user->SetUserName(L"user7");
            return std::vector<CorePackageTypes::CPackagePtr>{user};
        });
        scenario.Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [] {
            auto list = CorePackageTypes::AdoptPackage(new CEngineInstanceListPackage());
            list->GetRecords().emplace_back(3, CEngineId(1), L"one");
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
        scenario.Answer(L"GET INSTRUMENTS", [] {
            auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
            auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
            instruments->FindInstrument(10)->SetEngineId(CEngineId(1));
            list->GetRecords().push_back(std::move(instruments));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
        scenario.Answer(L"GET PERMISSIONS", [userType, instrumentMask, routingBrokers, actForCompanies,
                                             actForTraders] {
            auto list = CorePackageTypes::AdoptPackage(new CPermissionsListPackage());
            auto permissions = std::make_unique<CPermissionsMgr>();
            permissions->SetIdentity(7, 6, userType);
            permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(24, 2), CPermissionsMgr::kUserRightBit);
            // The user and the own company may enter firm prices; a broker
            // may act for the companies and traders given only.
            permissions->AddMask(CPermissionsMgr::KindUser, 7, 0x6);
            permissions->AddMask(CPermissionsMgr::KindCompany, 6, 0x6);
            for (const int32_t company : actForCompanies)
                permissions->AddMask(CPermissionsMgr::KindCompany, company, 0x16);
            for (const int32_t trader : actForTraders)
                permissions->AddMask(CPermissionsMgr::KindUser, trader, 0x16);
            for (const int32_t broker : routingBrokers)
                permissions->AddMask(CPermissionsMgr::KindBrokerCompany, broker, 0x12);
            CInstPermissionRecord all(CInstLocator(2147483647, 0, 0, 0, 0), 0, 0, 0);
            all.SetPermissionMask(instrumentMask);
            permissions->AddPendingRecord(all);
            const CInstCollection instruments = staticdatatest::ScenarioInstruments();
            permissions->SetInstCollection(&instruments);
            permissions->BuildInstrumentTree();
            permissions->SetInstCollection(nullptr);
            list->GetRecords().push_back(std::move(permissions));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
    };
}

// A price format of one text term common to both sides, edited in a text
// field: "Venue" for format 2, "Ref" for the others.
CDataTypeDefContainer EntryTextTerm(int32_t formatId)
{
    CDataTypeDefContainer format;
    format.SetFormatId(formatId);
    auto text = std::make_unique<CDataTypeDefString>();
    text->Label = formatId == 2 ? L"Venue" : L"Ref";
    text->CreateControl(CDataTypeControl::KindText, DataTypeString);
    format.AddDefinition(std::move(text));
    return format;
}

// The server's price format records of formats 2 and 3.
void ServeEntryTextTerms(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
        for (const int32_t id : {2, 3})
        {
            auto record = std::make_unique<CPriceFormatRecord>();
            record->GetDefinition() = EntryTextTerm(id);
            list->GetRecords().push_back(std::move(record));
        }
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

// The session's account, which also holds the per-account favourites (the
// favourite brokers among them).
class FavouritesSessionAccount : public sessiontest::FakeAccount, public testsupport::FakeFavouritesAccount
{
public:
    using sessiontest::FakeAccount::FakeAccount;
};

class PriceEntryDlgTest
    : public TradingSessionFixtureOver<sessiontest::FakeConnectionMgr, FavouritesSessionAccount>
{
protected:
    explicit PriceEntryDlgTest(uint8_t userType = 2) : PriceEntryDlgTest(Scenario(userType)) {}
    explicit PriceEntryDlgTest(std::function<void(staticdatatest::CStaticDataScenario&)> scenario)
        : TradingSessionFixtureOver(std::move(scenario))
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        C::ClearRememberedExpiryTypes();
        // Attribute defaults saved by an entry go to a folder of the test's.
        CAttributesDefaults::ResetInstance(std::make_unique<CAttributesDefaults>(m_defaultsFolder.Path().wstring(), L""));
        SetProperties(EntryProperties);
    }
    ~PriceEntryDlgTest() override
    {
        ReleaseFavouriteSelection(m_account);
        CAttributesDefaults::ResetInstance();
    }

    // Instrument 10's properties of these tests.
    static void EntryProperties(InstrumentProperties::CRecord& record)
    {
        record.PropertyFlags = CPriceEntryController::kAllowMarketOrder | CPriceEntryController::kEnableAllOrNone |
                               CPriceEntryController::kEnableHiddenQuantity | CPriceEntryController::kAllowGoodTillDate;
        record.AllowedPriceStates = 0x3F;
        record.QuantityDisplayFormat = {0, 2};
        record.PriceDisplayFormat = {2, 2};
        record.QuantityIncrement = CQuantity(1, 2);
    }
    // The same with the price formats of EntryTextTerm 2 and 3.
    void SetTermProperties()
    {
        SetProperties([](InstrumentProperties::CRecord& record) {
            EntryProperties(record);
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats = propertiestest::FormatsImage(EntryTextTerm(2), EntryTextTerm(3));
        });
    }
    // The text edit of the current attribute pane's row of the key (the
    // definition's number over both formats).
    static QLineEdit* Term(const CPriceEntryDlg& dialog, int32_t key)
    {
        const CAttributesUI* pane = dialog.GetCurrentPane();
        if (!pane || !pane->GetPane())
            return nullptr;
        CScrollingAttributesPane::CAttributeBase* row =
            static_cast<CScrollingAttributesPane*>(pane->GetPane())->GetAttribute(key);
        return row ? dynamic_cast<QLineEdit*>(row->GetControl()) : nullptr;
    }

    // Opens the dialog through the tools: the step answers it (a modeless
    // copy of the modal run).
    bool Open(int32_t mode, SentPrice& price, std::function<void(CPriceEntryDlg&)> step,
              const CPriceEntryOptions* options = nullptr)
    {
        m_step = std::move(step);
        return m_tools.RunPriceEntryDialog(mode, price, nullptr, options);
    }
    // A new order of the side as a price cell adds one: prepared with the
    // user's defaults, then the dialog, which the step answers.
    std::unique_ptr<SentPrice> Add(int32_t side, std::function<void(CPriceEntryDlg&)> step)
    {
        auto price = std::make_unique<SentPrice>(kInstrument, side, Session(), m_tools, m_general);
        m_step = std::move(step);
        price->Add(nullptr, nullptr);
        return price;
    }
    std::unique_ptr<SentPrice> NewPrice(int32_t side)
    {
        auto price = std::make_unique<SentPrice>(kInstrument, side, Session(), m_tools, m_general);
        price->PrepareNewPrice();
        price->GetRecord().SetQuantity(CQuantity(5));
        price->GetRecord().SetPriceState(ZQS_FIRM);
        return price;
    }
    std::unique_ptr<SentPrice> OwnOrder(int32_t side, const CPrice& value)
    {
        auto record = pricestest::Price({.side = side, .order = 90, .state = ZQS_FIRM, .company = 6,
                                         .instrument = kInstrument});
        record->SetBidAskPrice(side, value);
        record->SetQuantity(CQuantity(3));
        return std::make_unique<SentPrice>(*record, Session(), m_tools, m_general);
    }
    static void Status(CPriceEntryDlg& dialog, uint32_t data)
    {
        auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kStatusCombo));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << data;
        combo->setCurrentIndex(index);
        dialog.SendCommand(CPriceEntryDlg::kStatusCombo, gui::CBN_SELCHANGE);
    }
    static void Type(CNumEditWnd* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    static void Ok(CPriceEntryDlg& dialog) { dialog.SendCommand(gui::IDOK, gui::BN_CLICKED); }
    static const CZQRecord* Inserted(const SentPrice& price)
    {
        if (price.sent.empty() || price.sent.back()->GetActions().empty())
            return nullptr;
        const auto* insert = dynamic_cast<const CPriceInsAction*>(price.sent.back()->GetActions().back().get());
        return insert ? insert->GetRecord() : nullptr;
    }

    testsupport::CGuiApplication m_application;
    testsupport::TempDir m_defaultsFolder;
    CGeneralSettings m_general;
    // The user's order defaults, when a test gives some.
    std::unique_ptr<CDefaultsData> m_defaults;
    std::function<void(CPriceEntryDlg&)> m_step;
    int m_opened = 0;
    CPriceEntryWindowTools m_tools{CPriceEntryWindowTools::CServices{
        [this]() -> const CGeneralSettings& { return m_general; }, nullptr, nullptr,
        [this]() -> CDefaultsData* { return m_defaults.get(); },
        [this](CPriceEntryDlg& dialog) {
            ++m_opened;
            dialog.Create(nullptr);
            dialog.show();
            if (m_step)
                m_step(dialog);
            const int result = dialog.result();
            dialog.DestroyWindow();
            return result;
        },
        [this]() -> const CAppearanceSettings* { return &m_appearance; }}};
    CAppearanceSettings m_appearance;
};

class ReadOnlyPriceEntryTest : public PriceEntryDlgTest
{
protected:
    ReadOnlyPriceEntryTest() : PriceEntryDlgTest(6) {}
};
}

TEST_F(PriceEntryDlgTest, ANewBidIsEnteredWithItsStatusQuantityAndPriceAndReachesThePriceObject)
{
    auto price = NewPrice(kBidSide);
    EXPECT_TRUE(Open(0, *price, [](CPriceEntryDlg& dialog) {
        const C::CForm& form = dialog.GetController().Form();
        EXPECT_EQ(L"OK", form.okCaption);
        // Firm and its immediate order types, indicative, the conditional
        // orders and the withheld ones.
        std::vector<uint32_t> statuses;
        for (const auto& entry : form.statuses)
            statuses.push_back(entry.data);
        EXPECT_EQ((std::vector<uint32_t>{C::StatusFirm, C::StatusFillAndKill, C::StatusMarket, C::StatusIndicative,
                                         C::StatusStopOrder, C::StatusTakeProfit, C::StatusWithheld,
                                         C::StatusWithheldStop, C::StatusWithheldTakeProfit}),
                  statuses);
        EXPECT_TRUE(form.firstChecked);
        EXPECT_FALSE(dialog.GetController().GetSections()[C::SectionAdditionalTerms]);
        testsupport::GrabToPng(dialog, "PriceEntryDlg_SingleSide");
        Type(dialog.GetPriceEdit(), QStringLiteral("99.5"));
        Type(dialog.GetQuantityEdit(), QStringLiteral("7"));
        Ok(dialog);
    }));
    const CZQRecord* sent = Inserted(*price);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(kBidSide, sent->GetSide());
    EXPECT_EQ(CPrice(199, 2), sent->GetPriceValue());
    EXPECT_EQ(CQuantity(7), sent->GetQuantity());
    EXPECT_EQ(ZQS_FIRM, sent->GetState() & 0xFF);
}

TEST_F(PriceEntryDlgTest, UpdateModeSaysUpdateAndOffersNoTwoWayAndAPrefilledOrderStartsWithoutItsOrderId)
{
    m_general.SetAllowTwoWayPriceEntry(true);
    auto own = OwnOrder(kAskSide, CPrice(101));
    EXPECT_TRUE(Open(1, *own, [](CPriceEntryDlg& dialog) {
        const C::CForm& form = dialog.GetController().Form();
        EXPECT_EQ(L"Upd&ate", form.okCaption);
        EXPECT_EQ(L"Upd&ate", gui::GetWindowTextOf(dialog.GetDlgItem(gui::IDOK)));
        ASSERT_EQ(2u, form.sideChoices.size());
        EXPECT_EQ(1, form.sideIndex);
        Ok(dialog);
    }));
    ASSERT_EQ(1u, own->sent.size());
    EXPECT_NE(nullptr, dynamic_cast<const CPriceUpdAction*>(own->sent[0]->GetActions().back().get()));

    auto from = OwnOrder(kAskSide, CPrice(101));
    EXPECT_TRUE(Open(3, *from, [](CPriceEntryDlg& dialog) {
        EXPECT_EQ(COrderId(), dialog.GetController().GetRecord().GetPriceLocator().GetOrderId());
        EXPECT_EQ(3u, dialog.GetController().Form().sideChoices.size());
        Ok(dialog);
    }));
    EXPECT_NE(nullptr, Inserted(*from));
}

TEST_F(PriceEntryDlgTest, AStartKeyIsTypedIntoThePriceOrTheQuantityOrOnlyMovesTheFocus)
{
    struct Case
    {
        uint16_t character;
        bool focusOnly;
        bool quantity;
        const char* price;
        const char* quantityText;
        bool quantityFocus;
    } cases[] = {
        {'7', false, false, "7", "5", false},
        {'7', false, true, "", "7", true},
        {'x', false, false, "", "5", false},
        {CPriceEntryOptions::kNoCharacter, true, true, "", "5", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        auto price = NewPrice(kBidSide);
        CPriceEntryOptions options;
        options.active = true;
        options.character = c.character;
        options.noCharacter = c.focusOnly;
        options.quantityFirst = c.quantity;
        Open(0, *price, [&](CPriceEntryDlg& dialog) {
            EXPECT_EQ(c.price, dialog.GetPriceEdit()->text().toStdString());
            EXPECT_EQ(c.quantityText, dialog.GetQuantityEdit()->text().toStdString());
            EXPECT_EQ(c.quantityFocus ? C::FocusQuantity : C::FocusPrice, dialog.GetController().Form().focus);
        }, &options);
    }
}

TEST_F(PriceEntryDlgTest, RefusalsNameTheFieldAndKeepTheDialogOpen)
{
    auto price = NewPrice(0);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        // No side chosen.
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        Ok(dialog);
        ASSERT_EQ(1u, m_prompter.asked.size());
        EXPECT_EQ(L"Warning", m_prompter.asked[0].caption);
        EXPECT_EQ(0u, m_prompter.asked[0].text.find(L"Please select "));
        EXPECT_TRUE(dialog.isVisible());
        // A side, but no price.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetSecondRadioId()))->click();
        Type(dialog.GetPriceEdit(), QString());
        Ok(dialog);
        ASSERT_EQ(2u, m_prompter.asked.size());
        EXPECT_EQ(0u, m_prompter.asked[1].text.find(L"Please enter a "));
        // A market order needs none: it goes with the side alone.
        Status(dialog, C::StatusMarket);
        EXPECT_FALSE(dialog.GetPriceEdit()->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CPriceEntryDlg::kAllOrNone)->isEnabled());
        EXPECT_EQ(C::FocusQuantity, dialog.GetController().Form().focus);
        Ok(dialog);
        EXPECT_EQ(2u, m_prompter.asked.size());
        EXPECT_FALSE(dialog.isVisible());
    });
    const CZQRecord* sent = Inserted(*price);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(TIF_MarketOrder, sent->GetTimeInForce());
    EXPECT_EQ(kAskSide, sent->GetSide());
    EXPECT_FALSE(sent->HasPresence(ZQP_PRICE));
}

TEST_F(PriceEntryDlgTest, AWithheldStopOrderIsStoredWithheldWithItsActivationPrice)
{
    auto price = NewPrice(kAskSide);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        Type(dialog.GetPriceEdit(), QStringLiteral("100"));
        Status(dialog, C::StatusWithheldStop);
        // A conditional order needs its activation price.
        Ok(dialog);
        ASSERT_EQ(1u, m_prompter.asked.size());
        EXPECT_EQ(CPriceEntryDlgSupport::kActivationMissing, m_prompter.asked[0].text);
        EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CPriceEntryDlg::kActivationEdit));
        Type(dynamic_cast<CNumEditWnd*>(dialog.GetDlgItem(CPriceEntryDlg::kActivationEdit)), QStringLiteral("98.5"));
        Ok(dialog);
    });
    const CZQRecord* sent = Inserted(*price);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(ZQS_WITHHELD, sent->GetState() & 0xFF);
    EXPECT_TRUE(sent->HasStopActivationPrice());
    EXPECT_EQ(CPrice(197, 2), sent->GetActivationPriceValue());
}

// An activation price the chosen status does not take is refused with the
// warning; nothing is sent and the focus stays where the user left it.
TEST_F(PriceEntryDlgTest, AnActivationPriceOfAStatusWithoutOneIsRefusedWithoutMovingTheFocus)
{
    auto price = NewPrice(kAskSide);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        Type(dialog.GetPriceEdit(), QStringLiteral("100"));
        Status(dialog, C::StatusStopOrder);
        auto* activation = dynamic_cast<CNumEditWnd*>(dialog.GetDlgItem(CPriceEntryDlg::kActivationEdit));
        Type(activation, QStringLiteral("98.5"));
        // The status becomes Firm while the activation price stays typed.
        auto* status = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kStatusCombo));
        ASSERT_NE(status, nullptr);
        status->setCurrentIndex(status->findData(C::StatusFirm));
        dialog.GetQuantityEdit()->setFocus();
        Ok(dialog);
        ASSERT_EQ(1u, m_prompter.asked.size());
        EXPECT_EQ(CPriceEntryDlgSupport::kActivationRefused, m_prompter.asked[0].text);
        EXPECT_EQ(L"Warning", m_prompter.asked[0].caption);
        EXPECT_EQ(platform::MB_ICONWARNING, m_prompter.asked[0].flags & platform::MB_ICONMASK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.GetQuantityEdit());
    });
    EXPECT_TRUE(price->sent.empty());
}

TEST_F(PriceEntryDlgTest, OnlyWithheldPermittedLeavesOneEntryAndADisabledCombo)
{
    SetProperties([](InstrumentProperties::CRecord& record) { record.AllowedPriceStates = ZQS_WITHHELD; });
    auto price = NewPrice(kBidSide);
    Open(0, *price, [](CPriceEntryDlg& dialog) {
        const C::CForm& form = dialog.GetController().Form();
        ASSERT_EQ(1u, form.statuses.size());
        EXPECT_EQ(L"Withheld", form.statuses[0].text);
        EXPECT_FALSE(dialog.GetDlgItem(CPriceEntryDlg::kStatusCombo)->isEnabled());
    });
}

TEST_F(PriceEntryDlgTest, HiddenQuantitiesAreRoundedToTheInstrumentsPlacesBeforeTheyAreCheckedAndSent)
{
    struct Case
    {
        const char* hidden;
        const char* delta;
        bool sent;
        CQuantity quantity;
        CPrice sentDelta;
    } cases[] = {
        // Off the grid by less than a half of the last place: rounded onto it.
        {"10.004", "0.014", true, CQuantity(10), CPrice(1, 100)},
        {"2.5", "0", true, CQuantity(5, 2), CPrice(0)},
        // A hidden quantity of nothing, or off the increment, is refused.
        {"0", "0", false, CQuantity(0), CPrice(0)},
        {"2.25", "0", false, CQuantity(0), CPrice(0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hidden);
        m_prompter.asked.clear();
        auto price = NewPrice(kBidSide);
        Open(0, *price, [&](CPriceEntryDlg& dialog) {
            Type(dialog.GetPriceEdit(), QStringLiteral("99"));
            qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenCheck))->click();
            EXPECT_TRUE(dialog.GetDlgItem(CPriceEntryDlg::kHiddenEdit)->isEnabled());
            Type(dynamic_cast<CNumEditWnd*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenEdit)), c.hidden);
            Type(dynamic_cast<CNumEditWnd*>(dialog.GetDlgItem(CPriceEntryDlg::kDeltaEdit)), c.delta);
            Ok(dialog);
        });
        const CZQRecord* sent = Inserted(*price);
        EXPECT_EQ(c.sent, sent != nullptr);
        if (sent)
        {
            EXPECT_EQ(c.quantity, sent->GetHiddenQuantity());
            EXPECT_EQ(c.sentDelta, sent->GetHiddenPriceDelta());
            EXPECT_TRUE(m_prompter.asked.empty());
        }
        else
        {
            ASSERT_EQ(1u, m_prompter.asked.size());
            EXPECT_EQ(L"Error", m_prompter.asked[0].caption);
        }
    }
}

TEST_F(PriceEntryDlgTest, ATwoWayEntrySendsTheOfferTheSpreadAboveTheBidExactly)
{
    m_general.SetAllowTwoWayPriceEntry(true);
    m_general.SetShowKeypad(true);
    auto price = NewPrice(0);
    Open(0, *price, [](CPriceEntryDlg& dialog) {
        C::CForm& form = dialog.GetController().Form();
        ASSERT_EQ(4u, form.sideChoices.size());
        EXPECT_EQ(C::kSelectType, form.sideChoices[0].text);
        EXPECT_NE(nullptr, dialog.GetKeypad());
        testsupport::GrabToPng(dialog, "PriceEntryDlg_TwoWayKeypad");
        auto* sides = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kSideCombo));
        sides->setCurrentIndex(sides->findData(EntrySideTwoWay));
        dialog.SendCommand(CPriceEntryDlg::kSideCombo, gui::CBN_SELCHANGE);
        // The placeholder goes once a side is chosen.
        EXPECT_EQ(3u, form.sideChoices.size());
        EXPECT_TRUE(dialog.GetSpreadEdit()->isEnabled());
        Type(dialog.GetPriceEdit(), QStringLiteral("99.5"));
        Type(dialog.GetSpreadEdit(), QStringLiteral("0.25"));
        Ok(dialog);
    });
    ASSERT_EQ(1u, price->sent.size());
    const auto& actions = price->sent[0]->GetActions();
    ASSERT_EQ(2u, actions.size());
    const auto* bid = dynamic_cast<const CPriceInsAction*>(actions[0].get());
    const auto* offer = dynamic_cast<const CPriceInsAction*>(actions[1].get());
    ASSERT_TRUE(bid && offer);
    EXPECT_EQ(CPrice(199, 2), bid->GetRecord()->GetPriceValue());
    EXPECT_EQ(CPrice(399, 4), offer->GetRecord()->GetPriceValue());
}

TEST_F(PriceEntryDlgTest, TheAccountIsAskedForWhenTheSettingDemandsOne)
{
    auto price = NewPrice(kBidSide);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        EXPECT_TRUE(dialog.GetController().GetSections()[C::SectionTradingAccount]);
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        m_general.SetForceValidAccountForOrder(true);
        Ok(dialog);
        ASSERT_EQ(1u, m_prompter.asked.size());
        EXPECT_EQ(C::kSelectAccount, m_prompter.asked[0].text);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_TRUE(price->sent.empty());
}

TEST_F(PriceEntryDlgTest, TheDealVolumeVariantTurnsTheSideAndPreparesAFillAndKillOrder)
{
    auto record = pricestest::Price({.side = kBidSide, .order = 91, .state = ZQS_FIRM, .company = 1,
                                     .instrument = kInstrument});
    record->SetBidAskPrice(kBidSide, CPrice(98));
    record->SetQuantity(CQuantity(4));
    SentPrice dealt(*record, Session(), m_tools, m_general);
    m_appearance.SetBuyBackColour(true, RGB(0, 0, 200));
    m_appearance.SetSellBackColour(true, RGB(200, 0, 0));
    m_step = [](CPriceEntryDlg& dialog) {
        const C::CForm& form = dialog.GetController().Form();
        EXPECT_TRUE(form.secondChecked);
        EXPECT_FALSE(form.firstChecked);
        // The price edit takes the colour of the side the order goes on.
        auto* edit = dynamic_cast<CEditColour*>(dialog.GetPriceEdit());
        ASSERT_NE(edit, nullptr);
        gui::COLORREF text = 0;
        EXPECT_EQ(RGB(200, 0, 0), edit->CtlColor(false, text));
        ASSERT_TRUE(form.price);
        EXPECT_DOUBLE_EQ(98.0, *form.price);
        ASSERT_GE(form.statusIndex, 0);
        EXPECT_EQ(C::StatusFillAndKill, form.statuses[static_cast<size_t>(form.statusIndex)].data);
        EXPECT_EQ(COrderId(), dialog.GetController().GetRecord().GetPriceLocator().GetOrderId());
        Ok(dialog);
    };
    EXPECT_TRUE(dealt.EditDealVolume(nullptr));
    const CZQRecord* sent = Inserted(dealt);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(kAskSide, sent->GetSide());
    EXPECT_EQ(TIF_FillAndKill, sent->GetTimeInForce());
}

TEST_F(ReadOnlyPriceEntryTest, AReadOnlyTraderGetsNoEntryDialogFromAnyDoor)
{
    auto price = NewPrice(kBidSide);
    EXPECT_FALSE(Open(0, *price, {}));
    CPriceEntryOptions shortcut;
    shortcut.active = true;
    shortcut.character = '7';
    EXPECT_FALSE(Open(0, *price, {}, &shortcut));
    EXPECT_FALSE(price->EditDealVolume(nullptr));
    CSessionPriceEntryWindows windows(m_tools, [this]() -> const CGeneralSettings& { return m_general; });
    EXPECT_FALSE(windows.MakePrice(Session(), kInstrument, kBidSide, nullptr)->Add(nullptr, &shortcut));
    EXPECT_EQ(0, m_opened);
    EXPECT_TRUE(price->sent.empty());
}

TEST(DealSummaryFirstSide, TheFirstSidesFieldIsGivenOnlyWhenHeld)
{
    CDealSummary summary;
    EXPECT_FALSE(summary.GetFirstSideField(0));
    summary.GetSide(1).current.SetField(0, OptionalRational(CPrice(13125, 100)));
    summary.GetSide(2).current.SetField(1, OptionalRational(CPrice(7)));
    ASSERT_TRUE(summary.GetFirstSideField(0));
    EXPECT_EQ(CPrice(525, 4), *summary.GetFirstSideField(0));
    EXPECT_FALSE(summary.GetFirstSideField(1));
    EXPECT_FALSE(summary.GetFirstSideField(CDealSummaryRecord::kFieldCount));
}

TEST_F(PriceEntryDlgTest, ThePriceEditTakesTheSidesColourAndTheDeltaMayReachTheHighestPrice)
{
    m_appearance.SetBuyBackColour(true, RGB(0, 0, 200));
    m_appearance.SetSellBackColour(true, RGB(200, 0, 0));
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PropertyFlags = CPriceEntryController::kEnableHiddenQuantity | CPriceEntryController::kAllowGoodForSession |
                               CPriceEntryController::kAllowGoodForDay;
        record.AllowedPriceStates = 0x3F;
        record.PriceDisplayFormat = {2, 2};
        record.PriceTick = CPrice(5, 100);
        record.FirstPriceBounds[1] = CPrice(150);
    });
    auto price = NewPrice(kBidSide);
    Open(0, *price, [](CPriceEntryDlg& dialog) {
        auto* edit = dynamic_cast<CEditColour*>(dialog.GetPriceEdit());
        ASSERT_NE(edit, nullptr);
        gui::COLORREF text = 0;
        EXPECT_EQ(RGB(0, 0, 200), edit->CtlColor(false, text));
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetSecondRadioId()))->click();
        EXPECT_EQ(RGB(200, 0, 0), edit->CtlColor(false, text));

        // With the hidden quantity on, the delta steps by the tick up to
        // the highest price less the price entered.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenCheck))->click();
        Type(dialog.GetPriceEdit(), QStringLiteral("99.5"));
        auto* spin = dynamic_cast<CKXSpinButtonCtrl*>(dialog.GetDlgItem(CPriceEntryDlg::kDeltaSpin));
        ASSERT_NE(spin, nullptr);
        EXPECT_DOUBLE_EQ(0, spin->GetMinimum());
        EXPECT_DOUBLE_EQ(50.5, spin->GetMaximum());
        EXPECT_DOUBLE_EQ(0.05, spin->GetStep());

        // Without the expiry time the good-for-session check sits 5 pixels
        // below the expiry type.
        const QWidget* check = dialog.GetDlgItem(CPriceEntryDlg::kGoodForSession);
        const QWidget* combo = dialog.GetDlgItem(CPriceEntryDlg::kExpiryTypeCombo);
        EXPECT_TRUE(check->isVisible());
        EXPECT_EQ(combo->geometry().bottom() + 6, check->y());
    });
}

namespace
{
// Instrument 10 has settlement prices, shown with two decimals.
void WithSettlementPrices(InstrumentProperties::CRecord& record)
{
    record.PropertyFlags = CPriceEntryController::kHasSettlementPrice;
    record.AllowedPriceStates = 0x3F;
    record.PriceDisplayFormat = {2, 2};
    record.SettlementPriceDisplayFormat = {2, 2};
}
}

TEST_F(PriceEntryDlgTest, TheSettlementLookupFollowsTheEditsAndTheRemovedSessionClosesTheDialog)
{
    SetProperties(WithSettlementPrices);
    auto price = NewPrice(kBidSide);
    bool closed = false;
    Open(0, *price, [this, &closed](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().GetSections()[C::SectionSettlement]);
        // A trader without favourite accounts chooses none or edits them.
        auto* accounts = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kAccountCombo));
        ASSERT_NE(accounts, nullptr);
        EXPECT_GE(accounts->findData(QVariant::fromValue<int32_t>(kNoAccountItem)), 0);
        EXPECT_GE(accounts->findData(QVariant::fromValue<int32_t>(kEditAccountsItem)), 0);
        CSettlementPriceLookup* lookup = dialog.GetSettlementLookup();
        ASSERT_NE(lookup, nullptr);
        EXPECT_TRUE(lookup->IsEnabled());
        // Typing in either field waits for the pause; the other side keeps
        // the lookup bound to the same fields.
        struct
        {
            CNumEditWnd* edit;
            int32_t pending;
        } typed[] = {{dialog.GetPriceEdit(), CSettlementPriceLookup::PendingPrice},
                     {dialog.GetSettlementEdit(), CSettlementPriceLookup::PendingSettlement}};
        for (const auto& t : typed)
        {
            ASSERT_NE(t.edit, nullptr);
            QTest::keyClick(t.edit, Qt::Key_5);
            EXPECT_EQ(lookup->GetPending(), t.pending);
        }
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetSecondRadioId()))->click();
        EXPECT_EQ(dialog.GetSettlementLookup(), lookup);
        EXPECT_TRUE(lookup->IsEnabled());

        // Another session going changes nothing; this one's removal (code
        // 10) cancels the dialog.
        m_sessions.PublishConnectionProgress(
            CComsProgressPackage(static_cast<uint32_t>(kConnector + 1), CComsProgressPackage::SessionRemoved));
        testsupport::ProcessEvents();
        EXPECT_TRUE(dialog.isVisible());
        m_sessions.PublishConnectionProgress(
            CComsProgressPackage(static_cast<uint32_t>(kConnector), CComsProgressPackage::SessionRemoved));
        testsupport::ProcessEvents();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsWindowCreated());
        closed = true;
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(price->sent.empty());
}

// An order amended shows the settlement price it carries, without asking
// the server for it.
TEST_F(PriceEntryDlgTest, AnAmendedOrderShowsItsStoredSettlementPrice)
{
    SetProperties(WithSettlementPrices);
    auto order = OwnOrder(kBidSide, CPrice(98));
    order->GetRecord().SetSettlementPrice(CPrice(9725, 100));
    bool shown = false;
    Open(1, *order, [&shown](CPriceEntryDlg& dialog) {
        ASSERT_NE(dialog.GetSettlementEdit(), nullptr);
        EXPECT_DOUBLE_EQ(97.25, dialog.GetSettlementEdit()->GetNumEdit().GetValue());
        ASSERT_NE(dialog.GetSettlementLookup(), nullptr);
        EXPECT_EQ(CSettlementPriceLookup::PendingNone, dialog.GetSettlementLookup()->GetPending());
        shown = true;
        dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(order->sent.empty());
}

namespace
{
// A gateway server: brokers ONE (1) and NIN (9) mapped as "X1" and "X9",
// LOC (4) the gateway's own local company, LCL (5) another local broker
// without mapping, the user's company OWN (6). The
// trader may route instrument 10 to each of them; NIN's instrument
// properties are its own (five price decimals, no price states).
std::function<void(staticdatatest::CStaticDataScenario&)> GatewayScenario()
{
    return [](staticdatatest::CStaticDataScenario& scenario) {
        // Routing through each broker.
        Scenario(2, 0x47, {1, 4, 5, 9})(scenario);
        using CorePackageTypes::AdoptPackage;
        using CorePackageTypes::CPackagePtr;
        scenario.serverFlags = 0x4;
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x2)),
                                            AdoptPackage(new CCompanyRecord(4, L"LOC", L"Local", L"", 0x6)),
                                            AdoptPackage(new CCompanyRecord(5, L"LCL", L"Other local", L"", 0x6)),
                                            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4)),
                                            AdoptPackage(new CCompanyRecord(9, L"NIN", L"Nine", L"", 0x2))};
        });
        scenario.Answer(L"GET ALL OSTRA STRINGS", [] {
            std::vector<CPackagePtr> lists;
            for (int32_t key : {1, 9})
            {
                auto list = AdoptPackage(new COstraStringLookupListPackage());
                auto lookup = std::make_unique<COstraStringLookup>();
                lookup->SetKey(key);
                lookup->AddInstrumentLookup(CInstrumentLookup(10, L"X" + std::to_wstring(key)));
                list->GetRecords().push_back(std::move(lookup));
                lists.push_back(list);
            }
            return lists;
        });
    };
}

class GatewayPriceEntryTest : public PriceEntryDlgTest
{
protected:
    GatewayPriceEntryTest() : PriceEntryDlgTest(GatewayScenario()) {}
};
}

TEST_F(GatewayPriceEntryTest, TheBrokersAreTheMappedOnesAndAChangeBringsTheBrokersFormats)
{
    auto price = NewPrice(kBidSide);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().IsGatewayMode());
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        QStringList names;
        for (int row = 0; row < brokers->count(); ++row)
            names << brokers->item(row)->text();
        EXPECT_EQ(names, (QStringList{QStringLiteral("First"), QStringLiteral("Local"), QStringLiteral("Other local"),
                                      QStringLiteral("Nine")}));
        // A new order without a favourite broker starts with none.
        EXPECT_EQ(brokers->currentRow(), -1);
        dialog.show();
        testsupport::ProcessEvents();
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "PriceEntryDlgGateway").empty());

        // A mapped broker adds its mapping to the name, the gateway's own
        // local company shows the name, another local one has no mapping.
        const struct
        {
            int row;
            const wchar_t* title;
            int decimals;
        } choices[] = {{0, L"A10 - X1", 2}, {1, L"A10", 2}, {2, L"Mapping not found", 2}, {3, L"A10 - X9", 5}};
        for (const auto& c : choices)
        {
            brokers->setCurrentRow(c.row);
            dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
            EXPECT_EQ(dialog.windowTitle().toStdWString(), c.title);
            auto* edit = dynamic_cast<CDoubleEditWnd*>(dialog.GetPriceEdit());
            ASSERT_NE(edit, nullptr);
            edit->GetEdit().SetValue(1.123456);
            edit->GetEdit().UpdateText();
            EXPECT_EQ(edit->text().section(QLatin1Char('.'), 1).size(), c.decimals) << c.row;
        }
        // NIN permits no price state: its constraints differed and the
        // question was answered yes.
        ASSERT_FALSE(m_prompter.asked.empty());
        EXPECT_EQ(m_prompter.asked.back().text, CPriceEntryController::kBrokerConstraints);
    });
}

namespace
{
class BrokerPriceEntryTest : public PriceEntryDlgTest
{
protected:
    // Company 1 trades; the broker's own company 6 does not.
    BrokerPriceEntryTest()
        : PriceEntryDlgTest([](staticdatatest::CStaticDataScenario& scenario) {
              Scenario(1)(scenario);
              scenario.Answer(L"GET COMPANIES", [] {
                  return std::vector<CorePackageTypes::CPackagePtr>{
                      CorePackageTypes::AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x1)),
                      CorePackageTypes::AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
              });
          })
    {
    }
};
}

TEST_F(BrokerPriceEntryTest, ABrokerEntersForACompanyAndTraderHeMayActFor)
{
    auto price = NewPrice(kBidSide);
    Open(0, *price, [this](CPriceEntryDlg& dialog) {
        auto* companies = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kCompanyCombo));
        auto* traders = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kTraderCombo));
        ASSERT_NE(companies, nullptr);
        ASSERT_NE(traders, nullptr);
        ASSERT_NE(dialog.GetSelection(), nullptr);
        // Only the company the broker may act for; its traders once chosen.
        QStringList names;
        for (int i = 0; i < companies->count(); ++i)
            names << companies->itemText(i);
        EXPECT_TRUE(names.contains(QStringLiteral("ONE"))) << names.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(names.contains(QStringLiteral("OWN")));
        dialog.show();
        testsupport::ProcessEvents();
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "PriceEntryDlgBroker").empty());

        // No trader yet: refused with the selection's message.
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        companies->setCurrentIndex(companies->findText(QStringLiteral("ONE")));
        dialog.SendCommand(CPriceEntryDlg::kCompanyCombo, gui::CBN_SELCHANGE);
        traders->setCurrentIndex(-1);
        traders->setEditText(QString());
        Ok(dialog);
        ASSERT_EQ(1u, m_prompter.asked.size());
        EXPECT_EQ(L"Warning", m_prompter.asked[0].caption);
        EXPECT_TRUE(dialog.isVisible());

        const int trader = traders->findText(QStringLiteral("user8"));
        ASSERT_GE(trader, 0);
        traders->setCurrentIndex(trader);
        dialog.SendCommand(CPriceEntryDlg::kTraderCombo, gui::CBN_SELCHANGE);
        Ok(dialog);
    });
    const CZQRecord* sent = Inserted(*price);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(1, sent->GetCompanyId());
    EXPECT_EQ(8, sent->GetPriceOwnerId());
}

namespace
{
// A broker acting for two trader companies, SCR (1) with its trader ann
// (11) and CPY (2) with eve (13), both among the broker's favourite
// traders.
class BrokerFavouritesPriceEntryTest : public PriceEntryDlgTest
{
protected:
    BrokerFavouritesPriceEntryTest()
        : PriceEntryDlgTest([](staticdatatest::CStaticDataScenario& scenario) {
              Scenario(1, 0x7, {}, {1, 2}, {11, 13})(scenario);
              scenario.Answer(L"GET COMPANIES", [] {
                  return std::vector<CorePackageTypes::CPackagePtr>{
                      CorePackageTypes::AdoptPackage(new CCompanyRecord(1, L"SCR", L"Scarlet", L"", 0x1)),
                      CorePackageTypes::AdoptPackage(new CCompanyRecord(2, L"CPY", L"Copper", L"", 0x1)),
                      CorePackageTypes::AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
              });
              scenario.Answer(L"GET USERS", [] {
                  std::vector<CorePackageTypes::CPackagePtr> users;
                  for (const auto& [id, company, name] : {std::tuple{7, 6, L"user7"}, std::tuple{11, 1, L"ann"},
                                                          std::tuple{13, 2, L"eve"}})
                  {
                      auto user = CorePackageTypes::AdoptPackage(new CUserRecord());
                      user->SetUserId(id);
                      user->SetCompanyId(company);
                      user->SetUserType(id == 7 ? 1 : 2);
                      user->SetUserName(name);
                      users.push_back(user);
                  }
                  return users;
              });
          })
    {
    }
};
}

// The entry opens on a favourite trader, which the favourites list selects
// as it opens; choosing another favourite in the list puts its company and
// trader into the combos, and OK enters the order for them.
TEST_F(BrokerFavouritesPriceEntryTest, AChosenFavouriteIsTheCompanyAndTraderTheOrderIsEnteredFor)
{
    GetFavouriteSelection(m_account);
    CFavouriteSelectionManager* favourites = FindFavouriteSelection(m_account);
    ASSERT_NE(favourites, nullptr);
    favourites->GetCompanies().Append(CFavouriteCompanyEntry(L"SCR", L"ann", CUserId(1, 11)));
    favourites->GetCompanies().Append(CFavouriteCompanyEntry(L"CPY", L"eve", CUserId(2, 13)));
    auto price = NewPrice(kBidSide);
    price->GetRecord().SetCompanyId(1);
    price->GetRecord().SetPriceOwnerId(11);
    Open(0, *price, [](CPriceEntryDlg& dialog) {
        auto* companies = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kCompanyCombo));
        auto* traders = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kTraderCombo));
        auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerTraderList));
        ASSERT_NE(companies, nullptr);
        ASSERT_NE(traders, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(companies->currentText(), QStringLiteral("SCR"));
        EXPECT_EQ(traders->currentText(), QStringLiteral("ann"));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);

        // The user clicks eve's line.
        dialog.show();
        testsupport::ProcessEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(companies->currentText(), QStringLiteral("CPY"));
        EXPECT_EQ(traders->currentText(), QStringLiteral("eve"));
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        Ok(dialog);
    });
    const CZQRecord* sent = Inserted(*price);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetCompanyId(), 2);
    EXPECT_EQ(sent->GetPriceOwnerId(), 13);
}

namespace
{
// Instrument 10 with two text terms: "Venue" (term format 2) and "Ref"
// (primary format 3).
class AttributesPriceEntryTest : public PriceEntryDlgTest
{
protected:
    AttributesPriceEntryTest()
        : PriceEntryDlgTest([](staticdatatest::CStaticDataScenario& scenario) {
              Scenario(2)(scenario);
              ServeEntryTextTerms(scenario);
          })
    {
        SetTermProperties();
    }
    static std::wstring TermValue(const CZQRecord& record, size_t format)
    {
        std::wstring text;
        const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
        if (format < values.GetEntryCount())
            if (const CDataField* value = values.GetEntry(format).values.GetValue(0, PrcFmt::SideCommon))
                value->GetString(text);
        return text;
    }
};
}

TEST_F(AttributesPriceEntryTest, TermsSavedAsDefaultsStartTheNextOrderOfTheSide)
{
    auto first = Add(kBidSide, [](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().GetSections()[C::SectionAdditionalTerms]);
        const CAttributesUI* pane = dialog.GetCurrentPane();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(2, pane->GetRowCount());
        ASSERT_TRUE(Term(dialog, 0) && Term(dialog, 1));
        EXPECT_FALSE(Term(dialog, 0)->isReadOnly());
        QCheckBox* save = pane->GetSaveAsDefaultsButton();
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->isVisibleTo(&dialog));
        Term(dialog, 0)->setText(QStringLiteral("Eurex"));
        Term(dialog, 1)->setText(QStringLiteral("R-17"));
        save->setChecked(true);
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        Type(dialog.GetQuantityEdit(), QStringLiteral("5"));
        Ok(dialog);
    });
    const CZQRecord* sent = Inserted(*first);
    ASSERT_NE(sent, nullptr);
    // The values name the formats they belong to.
    ASSERT_EQ(2u, sent->GetAttributeValues().GetEntryCount());
    EXPECT_EQ(2, sent->GetAttributeValues().GetFirstFormatId());
    EXPECT_EQ(3, sent->GetAttributeValues().GetPrimaryFormatId());
    EXPECT_EQ(L"Eurex", TermValue(*sent, 0));
    EXPECT_EQ(L"R-17", TermValue(*sent, 1));
    EXPECT_EQ(1u, CAttributesDefaults::Instance().GetMap().size());

    // The next bid starts from the stored terms, its box unticked (they are
    // stored already); the ask pane has none of them.
    auto second = Add(kBidSide, [](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(Term(dialog, 0) && Term(dialog, 1));
        EXPECT_EQ(QStringLiteral("Eurex"), Term(dialog, 0)->text());
        EXPECT_EQ(QStringLiteral("R-17"), Term(dialog, 1)->text());
        ASSERT_NE(dialog.GetCurrentPane()->GetSaveAsDefaultsButton(), nullptr);
        EXPECT_FALSE(dialog.GetCurrentPane()->GetSaveAsDefaultsButton()->isChecked());
        dialog.show();
        testsupport::ProcessEvents();
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "PriceEntryDlgTerms").empty());
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetSecondRadioId()))->click();
        ASSERT_TRUE(Term(dialog, 0) && Term(dialog, 1));
        EXPECT_EQ(QString(), Term(dialog, 0)->text());
        EXPECT_EQ(QString(), Term(dialog, 1)->text());
    });
}

namespace
{
class GatewayTermsPriceEntryTest : public PriceEntryDlgTest
{
protected:
    GatewayTermsPriceEntryTest()
        : PriceEntryDlgTest([](staticdatatest::CStaticDataScenario& scenario) {
              GatewayScenario()(scenario);
              ServeEntryTextTerms(scenario);
              // NIN's formats define no terms.
              scenario.Answer(L"GET FOREIGN INSTRUMENT PROPERTIES", [] {
                  auto command = CorePackageTypes::AdoptPackage(
                      new InstrumentProperties::CCommand(L"GET FOREIGN INSTRUMENT PROPERTIES"));
                  auto record = std::make_unique<InstrumentProperties::CRecord>();
                  record->Locator = kInstrument;
                  record->SectionMask = InstrumentProperties::Prices | InstrumentProperties::InstrumentDefinition;
                  record->PriceDisplayFormat = {5, 5};
                  record->PriceFormats = propertiestest::FormatsImage(1, 1);
                  record->OwnerServerId = 9;
                  command->Records.push_back(std::move(record));
                  return std::vector<CorePackageTypes::CPackagePtr>{command};
              });
          })
    {
        SetTermProperties();
    }
    static void Choose(CPriceEntryDlg& dialog, int row)
    {
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        brokers->setCurrentRow(row);
        dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
    }
};
}

// The own tree (which brokers ONE and LCL fall back to) defines the terms;
// NIN's own properties define none. A broker whose formats the terms do not
// fit rebuilds the panes (and keeps what still fits); one with the same
// formats leaves the panes and what was typed alone.
TEST_F(GatewayTermsPriceEntryTest, ABrokerWithOtherFormatsRebuildsThePanes)
{
    auto price = Add(kBidSide, [](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().GetSections()[C::SectionAdditionalTerms]);
        QWidget* blank = dialog.GetDlgItem(CPriceEntryDlg::kBlankLabel);
        ASSERT_NE(blank, nullptr);
        const auto side = [&dialog](bool ask) {
            qobject_cast<QAbstractButton*>(
                dialog.GetDlgItem(ask ? dialog.GetSecondRadioId() : dialog.GetFirstRadioId()))
                ->click();
        };
        const struct
        {
            int row;
            int rows; // of both panes
            const char* venue; // the bid pane's, once chosen
        } choices[] = {{0, 2, ""}, {1, 2, "Eurex"}, {3, 0, nullptr}, {0, 2, ""}};
        for (const auto& c : choices)
        {
            SCOPED_TRACE(c.row);
            ASSERT_NO_FATAL_FAILURE(Choose(dialog, c.row));
            for (const bool ask : {true, false})
            {
                side(ask);
                ASSERT_NE(dialog.GetCurrentPane(), nullptr);
                EXPECT_EQ(c.rows, dialog.GetCurrentPane()->GetRowCount()) << ask;
                EXPECT_EQ(c.rows == 0, blank->isVisibleTo(&dialog)) << ask;
                if (c.rows == 0)
                {
                    EXPECT_EQ(L"No additional terms available", gui::GetWindowTextOf(blank));
                    continue;
                }
                ASSERT_TRUE(Term(dialog, 0) && Term(dialog, 1));
                EXPECT_FALSE(Term(dialog, 0)->isReadOnly()) << ask;
                EXPECT_FALSE(Term(dialog, 1)->isReadOnly()) << ask;
            }
            // The bid pane is current again.
            if (c.venue)
            {
                EXPECT_EQ(QString::fromLatin1(c.venue), Term(dialog, 0)->text());
                Term(dialog, 0)->setText(QStringLiteral("Eurex"));
            }
        }
        dialog.show();
        testsupport::ProcessEvents();
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "PriceEntryDlgTermsRebuilt").empty());
    });
}

// A trader's broker is stored as the instrument's favourite once the order
// is entered; the next new order starts with it, a favourite that can no
// longer be routed to (LCL: local but not the gateway's own, so unmapped)
// with none.
TEST_F(GatewayPriceEntryTest, TheBrokerOfAnEnteredOrderBecomesTheInstrumentsFavourite)
{
    GetFavouriteSelection(m_account);
    CFavouriteSelectionManager* favourites = FindFavouriteSelection(m_account);
    ASSERT_NE(favourites, nullptr);
    auto first = NewPrice(kBidSide);
    Open(0, *first, [](CPriceEntryDlg& dialog) {
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        EXPECT_EQ(brokers->currentRow(), -1);
        brokers->setCurrentRow(0);
        dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
        Type(dialog.GetPriceEdit(), QStringLiteral("99"));
        Ok(dialog);
    });
    const CZQRecord* sent = Inserted(*first);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(1, sent->GetBrokerCompanyId());
    EXPECT_EQ(1, favourites->GetBrokers().GetBroker(kInstrument));

    auto second = NewPrice(kBidSide);
    Open(0, *second, [](CPriceEntryDlg& dialog) {
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        EXPECT_EQ(brokers->currentRow(), 0);
        EXPECT_EQ(dialog.GetController().GetRoutingBroker(), 1);
        EXPECT_EQ(dialog.windowTitle().toStdWString(), L"A10 - X1");
    });

    // A cancelled entry stores nothing.
    favourites->GetBrokers().SetBroker(kInstrument, 5);
    auto third = NewPrice(kBidSide);
    Open(0, *third, [](CPriceEntryDlg& dialog) {
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        EXPECT_EQ(brokers->currentRow(), -1);
        brokers->setCurrentRow(3);
        dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
        dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_EQ(5, favourites->GetBrokers().GetBroker(kInstrument));
}

namespace
{
// NIN's own properties of instrument 10 (OwnerServerId 9), with settlement
// prices and the price decimals given.
std::unique_ptr<InstrumentProperties::CRecord> NineSettlementProperties(uint8_t decimals)
{
    auto record = std::make_unique<InstrumentProperties::CRecord>();
    record->Locator = kInstrument;
    record->SectionMask = InstrumentProperties::Prices | InstrumentProperties::CorePropertyFlags;
    record->PropertyFlags = CPriceEntryController::kHasSettlementPrice;
    record->AllowedPriceStates = 0x3F;
    record->PriceDisplayFormat = {decimals, decimals};
    record->SettlementPriceDisplayFormat = {2, 2};
    record->OwnerServerId = 9;
    return record;
}

// The gateway server with NIN's own instrument properties as made.
std::function<void(staticdatatest::CStaticDataScenario&)>
GatewayWithNinesProperties(std::function<std::unique_ptr<InstrumentProperties::CRecord>()> make)
{
    return [make](staticdatatest::CStaticDataScenario& scenario) {
        GatewayScenario()(scenario);
        scenario.Answer(L"GET FOREIGN INSTRUMENT PROPERTIES", [make] {
            auto command = CorePackageTypes::AdoptPackage(
                new InstrumentProperties::CCommand(L"GET FOREIGN INSTRUMENT PROPERTIES"));
            command->Records.push_back(make());
            return std::vector<CorePackageTypes::CPackagePtr>{command};
        });
    };
}

class GatewaySettlementPriceEntryTest : public PriceEntryDlgTest
{
protected:
    GatewaySettlementPriceEntryTest()
        : PriceEntryDlgTest(GatewayWithNinesProperties([] { return NineSettlementProperties(5); }))
    {
    }
};
}

namespace
{
// NIN alone allows orders good till a date.
class GatewayExpiryPriceEntryTest : public PriceEntryDlgTest
{
protected:
    GatewayExpiryPriceEntryTest()
        : PriceEntryDlgTest(GatewayWithNinesProperties([] {
              auto record = NineSettlementProperties(2);
              record->PropertyFlags = CPriceEntryController::kAllowGoodForDay | CPriceEntryController::kAllowGoodTillDate;
              return record;
          }))
    {
    }
};
}

// The expiry time is shown as it is enabled, by the flags of every broker
// the order may go to: a broker without good till date routing it keeps
// the control shown, enabled once good till date is chosen.
TEST_F(GatewayExpiryPriceEntryTest, TheExpiryTimeIsShownWhenAnyListedBrokerAllowsGoodTillDate)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PropertyFlags = CPriceEntryController::kAllowGoodForDay;
        record.AllowedPriceStates = 0x3F;
    });
    auto price = NewPrice(kBidSide);
    bool ran = false;
    Open(0, *price, [&ran](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().IsGatewayMode());
        ASSERT_NE(dialog.GetController().GetRoutingBroker(), 9);
        QWidget* time = dialog.GetDlgItem(CPriceEntryDlg::kExpiryTime);
        ASSERT_NE(time, nullptr);
        EXPECT_TRUE(time->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(CPriceEntryDlg::kExpiryLabel)->isVisible());
        // Routed through NIN the order may be good till a date.
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        brokers->setCurrentRow(3);
        dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
        ASSERT_EQ(dialog.GetController().GetRoutingBroker(), 9);
        auto* types = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kExpiryTypeCombo));
        ASSERT_NE(types, nullptr);
        const int goodTillDate = types->findData(TIF_GoodTillDate);
        ASSERT_GE(goodTillDate, 0);
        types->setCurrentIndex(goodTillDate);
        dialog.SendCommand(CPriceEntryDlg::kExpiryTypeCombo, gui::CBN_SELCHANGE);
        EXPECT_TRUE(time->isVisible());
        EXPECT_TRUE(time->isEnabled());
        ran = true;
        dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_TRUE(ran);
}

// An order through NIN, whose instrument properties are its own, waits for
// its settlement lookup (the user typed a price) when the server sends NIN's
// properties again ("UPDATE FOREIGN PROPERTIES" replaces NIN's tree). The
// lookup's timer then checks the price against the properties NIN has now.
TEST_F(GatewaySettlementPriceEntryTest, TheSettlementLookupReadsTheBrokersPropertiesAsTheyAreNow)
{
    SetProperties(WithSettlementPrices);
    auto price = NewPrice(kBidSide);
    bool ran = false;
    Open(0, *price, [this, &ran](CPriceEntryDlg& dialog) {
        ASSERT_TRUE(dialog.GetController().GetSections()[C::SectionSettlement]);
        auto* brokers = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPriceEntryDlg::kBrokerList));
        ASSERT_NE(brokers, nullptr);
        brokers->setCurrentRow(3);
        dialog.SendCommand(CPriceEntryDlg::kBrokerList, gui::LBN_SELCHANGE);
        ASSERT_EQ(dialog.GetController().GetRoutingBroker(), 9);
        // The sides bind the lookup to the broker's properties.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetSecondRadioId()))->click();
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetFirstRadioId()))->click();
        CSettlementPriceLookup* lookup = dialog.GetSettlementLookup();
        ASSERT_NE(lookup, nullptr);
        QTest::keyClick(dialog.GetPriceEdit(), Qt::Key_5);
        ASSERT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingPrice);

        auto update = CorePackageTypes::AdoptPackage(
            new InstrumentProperties::CCommand(CClientInstrumentPropertiesDB::kUpdateForeignProperties));
        update->Records.push_back(NineSettlementProperties(3));
        update->SetOwnerWord(static_cast<uint32_t>(kConnector));
        m_sessions.HandleServerPackage(*update);
        ASSERT_EQ(Database().GetInstrumentProperties().GetTree(9).GetRecord(kInstrument).PriceDisplayFormat.maxDecimals,
                  3);

        // The pause is over: the lookup runs.
        lookup->Run();
        EXPECT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingNone);
        ran = true;
        dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(price->sent.empty());
}

namespace
{
// Formats 2 ("Venue") and 3 ("Ref", flagged as not copied on joining) with
// one text each.
PrcFmt::CAttribValsCollection VenueAndRef(const PrcFmt::CDataTypeDefCollection& formats, const wchar_t* venue,
                                          const wchar_t* ref)
{
    PrcFmt::CAttribValsCollection values = PrcFmt::MakeDefaultAttributeValues(formats, 3);
    values.GetEntry(0).values.GetWritableValue(0, PrcFmt::SideCommon).SetString(venue);
    values.GetEntry(1).values.GetWritableValue(0, PrcFmt::SideCommon).SetString(ref);
    return values;
}

std::wstring SlotText(const PrcFmt::CAttribValsCollection& values, size_t entry)
{
    std::wstring text;
    if (const CDataField* value = values.GetEntry(entry).values.GetValue(0, PrcFmt::SideCommon))
        value->GetString(text);
    return text;
}
}

// The user's defaults over a pane's terms: a new order takes them all; an
// order joining the market keeps its terms unless the defaults apply on
// joining (or the order is implied), and even then its not-copied terms stay.
TEST(PriceEntryPaneValuesTest, DefaultsReplaceTheTermsFieldByFieldExceptNotCopiedOnesWhenJoining)
{
    CDataTypeDefContainer ref = EntryTextTerm(3);
    ref.GetDefinition(0)->Flags |= kAttributeNotCopiedOnJoin;
    const PrcFmt::CDataTypeDefCollection formats(EntryTextTerm(2), ref);
    const PrcFmt::CAttribValsCollection record = VenueAndRef(formats, L"rec-V", L"rec-R");
    const PrcFmt::CAttribValsCollection defaulted = VenueAndRef(formats, L"def-V", L"def-R");
    const struct
    {
        bool joining;
        bool useDefaultsOnJoin;
        bool implied;
        const wchar_t* venue;
        const wchar_t* ref;
    } cases[] = {
        {false, false, false, L"def-V", L"def-R"},
        {false, true, true, L"def-V", L"def-R"},
        {true, false, false, L"pane-V", L"pane-R"},
        {true, true, false, L"def-V", L"rec-R"},
        {true, false, true, L"def-V", L"rec-R"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.joining << c.useDefaultsOnJoin << c.implied);
        PrcFmt::CAttribValsCollection pane = VenueAndRef(formats, L"pane-V", L"pane-R");
        ApplyDefaultedPaneValues(formats, pane, defaulted, record, c.joining, c.useDefaultsOnJoin, c.implied);
        EXPECT_EQ(c.venue, SlotText(pane, 0));
        EXPECT_EQ(c.ref, SlotText(pane, 1));
    }
    // A replacement of other formats leaves the values as they are.
    PrcFmt::CAttribValsCollection pane = VenueAndRef(formats, L"pane-V", L"pane-R");
    const PrcFmt::CDataTypeDefCollection others(EntryTextTerm(4), EntryTextTerm(5));
    ApplyDefaultedPaneValues(formats, pane, VenueAndRef(others, L"x", L"y"), record, false, false, false);
    EXPECT_EQ(L"pane-V", SlotText(pane, 0));
    EXPECT_EQ(L"pane-R", SlotText(pane, 1));
}

namespace
{
// What the expiry controls show when the dialog opens.
struct ExpiryShown
{
    int32_t type = -1;
    uint32_t seconds = 0;
    bool absolute = false;
    CSystemTime local;
};

ExpiryShown ShownExpiry(const CPriceEntryDlg& dialog)
{
    const C::CForm& form = const_cast<CPriceEntryDlg&>(dialog).GetController().Form();
    ExpiryShown shown;
    if (form.expiryIndex >= 0)
        shown.type = form.expiryTypes[static_cast<size_t>(form.expiryIndex)].data;
    shown.seconds = form.expirySeconds;
    shown.absolute = form.absoluteExpiry;
    shown.local = form.expiryLocal;
    return shown;
}
}

TEST_F(PriceEntryDlgTest, EveryModeOpensWithTheExpiryOfItsOrderOrTheOneRememberedForANewOrder)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        EntryProperties(record);
        record.PropertyFlags |= C::kAllowGoodForDay;
    });
    m_general.SetGoodTillDateIsAbsolute(false);
    const CSystemTime now = Session().GetSessionTradingDB().GetServerTime();
    const auto goodTillDate = [&](CZQRecord& record, int32_t seconds) {
        record.SetTimeInForce(TIF_GoodTillDate);
        CSystemTime expiry = now;
        expiry += CSystemTimeSpan(0, 0, 0, 0, 0).AddSeconds(seconds);
        record.SetExpiryTime(expiry);
        record.SetDuration(static_cast<uint32_t>(seconds));
    };
    // Good for day is remembered for the instrument by an earlier entry.
    const auto rememberGoodForDay = [&] {
        auto earlier = NewPrice(kBidSide);
        Open(0, *earlier, [](CPriceEntryDlg& dialog) {
            auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kExpiryTypeCombo));
            combo->setCurrentIndex(combo->findData(TIF_GoodForDay));
            dialog.SendCommand(CPriceEntryDlg::kExpiryTypeCombo, gui::CBN_SELCHANGE);
            Type(dialog.GetPriceEdit(), QStringLiteral("99"));
            Ok(dialog);
        });
        ASSERT_EQ(TIF_GoodForDay, C::GetRememberedExpiryType(kInstrument));
    };
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t recordType; // the order's time in force
        int32_t lifetime;   // its good-till-date lifetime, seconds
        bool remembered;    // good for day remembered for the instrument
        bool defaulted;     // the user's order defaults give a time in force
        int32_t shownType;
        uint32_t shownSeconds;
        ETimeInForce sentType;
    } cases[] = {
        {"update keeps good till date", 1, TIF_GoodTillDate, 7200, false, false, TIF_GoodTillDate, 7200,
         TIF_GoodTillDate},
        {"update ignores the remembered type", 1, TIF_GoodTillDate, 7200, true, false, TIF_GoodTillDate, 7200,
         TIF_GoodTillDate},
        {"update keeps good for day", 1, TIF_GoodForDay, 0, false, false, TIF_GoodForDay, 600, TIF_GoodForDay},
        {"new order of good till date", 0, TIF_GoodTillDate, 3600, false, false, TIF_GoodTillDate, 3600,
         TIF_GoodTillDate},
        {"new order takes the remembered type", 0, TIF_GoodTillDate, 3600, true, false, TIF_GoodForDay, 3600,
         TIF_GoodForDay},
        {"new order keeps the type its defaults gave", 0, TIF_GoodTillDate, 3600, true, true, TIF_GoodTillDate,
         3600, TIF_GoodTillDate},
        {"joined order takes the remembered type", 3, TIF_GoodTillCancelled, 0, true, false, TIF_GoodForDay, 600,
         TIF_GoodForDay},
        {"joined order of good till date", 3, TIF_GoodTillDate, 1800, false, false, TIF_GoodTillDate, 1800,
         TIF_GoodTillDate},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C::ClearRememberedExpiryTypes();
        m_defaults.reset();
        if (c.remembered)
            rememberGoodForDay();
        if (c.defaulted)
        {
            m_defaults = std::make_unique<CDefaultsData>(
                CDefaultsData::CContext{m_defaultsFolder.Path().wstring(), [](int32_t) { return true; }, nullptr});
            CDefaultsMap map;
            CDefaultValues values;
            values.timeInForce = TIF_GoodTillDate;
            SetLevelValues(map, MakeDefaultsKey(kConnector, kInstrument), values);
            m_defaults->ReplaceAll(map);
        }
        auto price = c.mode == 0 ? NewPrice(kAskSide) : OwnOrder(kAskSide, CPrice(101));
        if (c.recordType == TIF_GoodTillDate)
            goodTillDate(price->GetRecord(), c.lifetime);
        else
            price->GetRecord().SetTimeInForce(static_cast<ETimeInForce>(c.recordType));
        ExpiryShown shown;
        Open(c.mode, *price, [&](CPriceEntryDlg& dialog) {
            shown = ShownExpiry(dialog);
            if (c.mode == 0)
                Type(dialog.GetPriceEdit(), QStringLiteral("101"));
            Ok(dialog);
        });
        EXPECT_EQ(c.shownType, shown.type);
        EXPECT_EQ(c.shownSeconds, shown.seconds);
        ASSERT_FALSE(price->sent.empty());
        const auto& action = price->sent.back()->GetActions().back();
        const CZQRecord* sent = c.mode == 1 ? dynamic_cast<const CPriceUpdAction*>(action.get())->GetNewRecord()
                                            : dynamic_cast<const CPriceInsAction*>(action.get())->GetRecord();
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(c.sentType, sent->GetTimeInForce());
        if (c.sentType == TIF_GoodTillDate)
            EXPECT_EQ(c.shownSeconds, sent->GetDuration());
    }

    // An order expiring in three days opens with its expiry date and time,
    // and an update sends that expiry again.
    C::ClearRememberedExpiryTypes();
    auto far = OwnOrder(kAskSide, CPrice(101));
    goodTillDate(far->GetRecord(), 3 * 86400);
    const CSystemTime expiry = far->GetRecord().GetExpiryTime();
    ExpiryShown shown;
    Open(1, *far, [&](CPriceEntryDlg& dialog) {
        shown = ShownExpiry(dialog);
        Ok(dialog);
    });
    EXPECT_EQ(TIF_GoodTillDate, shown.type);
    EXPECT_TRUE(shown.absolute);
    EXPECT_EQ(CSystemTime::UtcToLocal(expiry), shown.local);
    ASSERT_EQ(1u, far->sent.size());
    const CZQRecord* sent =
        dynamic_cast<const CPriceUpdAction*>(far->sent[0]->GetActions().back().get())->GetNewRecord();
    EXPECT_EQ(TIF_GoodTillDate, sent->GetTimeInForce());
    EXPECT_LE(std::abs(sent->GetExpiryTime().Difference(expiry).TotalSeconds()), 1);
}

TEST_F(PriceEntryDlgTest, TheQuantitiesSpinWithinTheInstrumentsLimitsByItsIncrementAndTakeTheLargeVolumeKeys)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        EntryProperties(record);
        record.MinQuantity = CQuantity(2);
        record.MaxQuantity = CQuantity(500000);
    });
    for (const bool shortcuts : {true, false})
    {
        SCOPED_TRACE(shortcuts);
        CPersistableDetails general(L"General");
        m_general.Save(general);
        general.SetString(L"EnableLargeVolumeEntryShortcuts", shortcuts ? L"true" : L"false");
        m_general.Load(general);
        ASSERT_EQ(shortcuts, m_general.GetEnableLargeVolumeEntryShortcuts());
        auto price = NewPrice(kBidSide);
        Open(0, *price, [&](CPriceEntryDlg& dialog) {
            auto* spin = dynamic_cast<CKXSpinButtonCtrl*>(dialog.GetDlgItem(CPriceEntryDlg::kQuantitySpin));
            ASSERT_NE(spin, nullptr);
            EXPECT_DOUBLE_EQ(2, spin->GetMinimum());
            EXPECT_DOUBLE_EQ(500000, spin->GetMaximum());
            EXPECT_DOUBLE_EQ(0.5, spin->GetStep());
            auto* hiddenSpin = dynamic_cast<CKXSpinButtonCtrl*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenSpin));
            ASSERT_NE(hiddenSpin, nullptr);
            EXPECT_DOUBLE_EQ(0.5, hiddenSpin->GetStep());
            EXPECT_DOUBLE_EQ(1000000000.0, hiddenSpin->GetMaximum());

            Type(dialog.GetPriceEdit(), QStringLiteral("99"));
            Type(dialog.GetQuantityEdit(), QString());
            QTest::keyClicks(dialog.GetQuantityEdit(), QStringLiteral("3k"));
            qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenCheck))->click();
            auto* hidden = dynamic_cast<CNumEditWnd*>(dialog.GetDlgItem(CPriceEntryDlg::kHiddenEdit));
            Type(hidden, QString());
            QTest::keyClicks(hidden, QStringLiteral("2h"));
            Ok(dialog);
        });
        const CZQRecord* sent = Inserted(*price);
        ASSERT_NE(sent, nullptr);
        // The keys type zeros only where the setting is on.
        EXPECT_EQ(shortcuts ? CQuantity(3000) : CQuantity(3), sent->GetQuantity());
        EXPECT_EQ(shortcuts ? CQuantity(200) : CQuantity(2), sent->GetHiddenQuantity());
    }
}

TEST_F(PriceEntryDlgTest, AnOrderStartedFromAPriceIsANewOrderThatTheChecksHoldAgainstThatPrice)
{
    // Orders of company 6 are the user's own company's.
    struct Case
    {
        const char* name;
        bool dealVolume;      // else joining the market
        int32_t side;         // of the price the order starts from
        int64_t value;
        int32_t company;
        bool neverCrossed;    // the instrument never lets a bid reach the ask
        const char* entered;  // the order's price
        const wchar_t* asked; // the question or refusal, none when it goes
    } cases[] = {
        {"a joined bid above the ask it came from", false, kAskSide, 101, 1, false, "101.5",
         L"This order currently crosses the market"},
        {"a joined bid under that ask", false, kAskSide, 101, 1, false, "100.5", nullptr},
        {"a joined bid above the own company's ask", false, kAskSide, 101, 6, true, "101.5", L"Invalid Spread"},
        {"a deal-volume ask under the bid it came from", true, kBidSide, 98, 1, false, "97.5",
         L"This order currently crosses the market"},
        {"a deal-volume ask on the own company's bid", true, kBidSide, 98, 6, true, "98", L"Invalid Spread"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prices().Clear();
        m_prompter.asked.clear();
        SetProperties([&c](InstrumentProperties::CRecord& record) {
            EntryProperties(record);
            if (c.neverCrossed)
                record.PropertyFlags |= CPriceSanityChecker::kNeverBidHigherThanAsk;
        });
        const pricestest::CPriceSpec spec{
            .side = c.side, .price = c.value, .order = 91, .company = c.company, .instrument = kInstrument};
        Rest(spec);
        auto record = pricestest::Price(spec);
        record->SetServerWord(17);
        record->SetSystemRank(5);
        SentPrice from(*record, Session(), m_tools, m_general);
        m_prompter.answers = {platform::IDNO};
        m_step = [&c](CPriceEntryDlg& dialog) {
            if (!c.dealVolume)
            {
                qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.GetFirstRadioId()))->click();
                Status(dialog, C::StatusFirm);
            }
            Type(dialog.GetPriceEdit(), QString::fromLatin1(c.entered));
            Ok(dialog);
        };
        if (c.dealVolume)
            from.EditDealVolume(nullptr);
        else
            from.Edit(PriceActionInsertFrom, nullptr, nullptr);
        const CZQRecord* sent = Inserted(from);
        if (c.asked)
        {
            EXPECT_EQ(nullptr, sent);
            ASSERT_EQ(1u, m_prompter.asked.size());
            EXPECT_NE(std::wstring::npos, m_prompter.asked[0].text.find(c.asked))
                << sessiontest::Narrow(m_prompter.asked[0].text);
            continue;
        }
        ASSERT_NE(sent, nullptr);
        EXPECT_TRUE(m_prompter.asked.empty());
        // Nothing of the other order's identity goes with the new one.
        EXPECT_EQ(COrderId(), sent->GetPriceLocator().GetOrderId());
        EXPECT_EQ(0, sent->GetPersistentOrderId());
        EXPECT_EQ(0u, sent->GetServerWord());
        EXPECT_EQ(0, sent->GetSystemRank());
    }
}

TEST_F(PriceEntryDlgTest, AnAcceptedWarningDoesNotMoveTheFocusWhenALaterQuestionIsDeclined)
{
    // The only price, an ask at 50, makes a bid at 90 both far off the
    // market and crossing it.
    SetProperties([](InstrumentProperties::CRecord& record) {
        EntryProperties(record);
        record.PriceRangeFraction = 0.1;
    });
    Rest({.side = kAskSide, .price = 50, .order = 91, .company = 1});
    auto price = NewPrice(kBidSide);
    m_prompter.answers = {platform::IDYES, platform::IDNO};
    C::EFocus focus = C::FocusNone;
    Open(0, *price, [&focus](CPriceEntryDlg& dialog) {
        Type(dialog.GetPriceEdit(), QStringLiteral("90"));
        dialog.GetController().Form().focus = C::FocusQuantity;
        Ok(dialog);
        focus = dialog.GetController().Form().focus;
    });
    EXPECT_EQ(nullptr, Inserted(*price));
    ASSERT_EQ(2u, m_prompter.asked.size());
    EXPECT_NE(std::wstring::npos, m_prompter.asked[0].text.find(L"off the market"));
    EXPECT_NE(std::wstring::npos, m_prompter.asked[1].text.find(L"crosses the market"));
    EXPECT_NE(C::FocusPrice, focus);
}

// The spins of the price, the spread and the activation price move by the
// instrument's tick rules, band by band (0.01 up to 10, then 0.05), within
// the price limits; the hidden price delta's spin by the plain tick.
TEST_F(PriceEntryDlgTest, ThePriceSpinsStepByTheInstrumentsBandsWithinItsLimits)
{
    m_general.SetAllowTwoWayPriceEntry(true);
    SetProperties([](InstrumentProperties::CRecord& record) {
        EntryProperties(record);
        record.PriceTick = CPrice(1, 100);
        record.PriceStepping = CPriceStepping(0.05);
        record.PriceStepping.SetBands({{CPrice(10), CPrice(1, 100)}});
        record.FirstPriceBounds[0] = CPrice(1);
        record.FirstPriceBounds[1] = CPrice(203, 20);
    });
    auto price = NewPrice(kBidSide);
    Open(0, *price, [](CPriceEntryDlg& dialog) {
        const struct
        {
            const char* name;
            CNumEditWnd* edit;
            int spin;
            const char* from;
            int delta;
            double to;
        } steps[] = {
            {"the price up across the band's end", dialog.GetPriceEdit(), CPriceEntryDlg::kTwoWayPriceSpin, "10.05", 1,
             10.10},
            {"the price down into the lower band", dialog.GetPriceEdit(), CPriceEntryDlg::kTwoWayPriceSpin, "10", -1,
             9.99},
            {"the price up from the band's top", dialog.GetPriceEdit(), CPriceEntryDlg::kTwoWayPriceSpin, "10", 1,
             10.05},
            {"the price up past the highest", dialog.GetPriceEdit(), CPriceEntryDlg::kTwoWayPriceSpin, "10.10", 2,
             10.15},
            {"the spread", dialog.GetSpreadEdit(), CPriceEntryDlg::kSpreadSpin, "10.05", -1, 10.0},
            {"the activation price", nullptr, CPriceEntryDlg::kActivationSpin, "9.5", 1, 9.51},
        };
        for (const auto& s : steps)
        {
            SCOPED_TRACE(s.name);
            auto* spin = dynamic_cast<gui::CSpinButtonCtrl*>(dialog.GetDlgItem(s.spin));
            ASSERT_NE(spin, nullptr);
            auto* edit = s.edit ? s.edit : dynamic_cast<CNumEditWnd*>(spin->GetBuddy());
            ASSERT_NE(edit, nullptr);
            edit->setEnabled(true);
            spin->setEnabled(true);
            edit->setText(QString::fromLatin1(s.from));
            for (int i = 0; i < std::abs(s.delta); ++i)
                spin->Step(s.delta > 0 ? 1 : -1);
            EXPECT_NEAR(edit->GetNumEdit().GetValue(), s.to, 1e-9) << edit->text().toStdString();
        }
        // The delta keeps the plain tick.
        auto* delta = dynamic_cast<CKXSpinButtonCtrl*>(dialog.GetDlgItem(CPriceEntryDlg::kDeltaSpin));
        ASSERT_NE(delta, nullptr);
        EXPECT_DOUBLE_EQ(0.01, delta->GetStep());
    });
}

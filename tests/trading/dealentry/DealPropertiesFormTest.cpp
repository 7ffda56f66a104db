// The deal editor's page over the real trading database of the small
// static-data scenario, with trading companies 1 and 6 both listed and the
// user's permissions to list them: the broker row in the read-only modes,
// the crossing question, "Start HVQ session", the attribute panes by side
// and the instrument button. The message boxes are answered by the test.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"
#include "tests/trading/dealentry/DealTermFormats.h"

#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/gui/DateTimeCtrl.h"
#include "pricefmt/DataTypeControl.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefString.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "trading/confirmation/DealConfirmNotificationDlg.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "trading/dealentry/DealPropertiesDlg.h"
#include "trading/priceentry/SettlementPriceLookup.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/edits/NumEditWnd.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace dealformtest
{
using Model = CDealPropertiesModel;
using Form = IDealPropertiesForm;

class CAcceptingConfirmation : public IDealConfirmNotificationDlg
{
public:
    int DoModal(const CParams&) override { return platform::IDOK; }
};

// The instrument button without the tree: the test names the choice.
class CPickingPage : public CDealPropertiesDlg
{
public:
    using CDealPropertiesDlg::CDealPropertiesDlg;
    CInstLocator choice;
    bool chosen = false;

protected:
    bool RunInstrumentPicker(CInstLocator& picked) override
    {
        picked = choice;
        return chosen;
    }
};

// The settlement price lookup timed on the test's loop (the page asks for
// it while it is made).
class CLookupPage : public CDealPropertiesDlg
{
public:
    using CDealPropertiesDlg::CDealPropertiesDlg;
    static inline platform::IWindowThreadLoop* loop = nullptr;

protected:
    platform::IWindowThreadLoop* GetLookupLoop() const override { return loop; }
};

// Two dates of the deal's common terms; the first moves the settlement
// price.
CDataTypeDefContainer DateFormat(int32_t id)
{
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    for (uint32_t flags : {CDataTypeDef::FlagAffectsSettlementPrice, 0u})
    {
        auto definition = std::make_unique<CDataTypeDefDateTime>();
        definition->Label = flags ? L"Fixing" : L"Delivery";
        definition->Default = CSystemTime(2026, 12, 0, 14, 0, 0, 0, 0);
        definition->MinValue = CSystemTime(2000, 1, 0, 1, 0, 0, 0, 0);
        definition->MaxValue = CSystemTime(2099, 12, 0, 31, 0, 0, 0, 0);
        definition->Flags = flags;
        definition->SetCounterparty(CounterpartyCommon);
        EXPECT_TRUE(definition->CreateControl(CDataTypeControl::KindCalendar, DataTypeDateTime));
        format.AddDefinition(std::move(definition));
    }
    return format;
}

using dealtermtest::Format;

class DealPropertiesFormTest : public ::testing::Test
{
protected:
    DealPropertiesFormTest()
    {
        recordstest::EnsureDealRecordTypes();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }

    // The own user 7 of company 6 of the type; users 8 (a broker) and 9 of
    // company 1; both companies trade and broker; the user may list them.
    void Load(uint8_t ownType, const std::function<void(InstrumentProperties::CRecord&)>& change = {},
              std::vector<std::pair<int32_t, int32_t>> rights = {})
    {
        database.Clear();
        tradingtest::LoadTradingDatabase(database, change, [ownType, rights](staticdatatest::CStaticDataScenario& scenario) {
            using staticdatatest::CStaticDataScenario;
            scenario.Answer(L"GET COMPANIES", [] {
                return std::vector<CorePackageTypes::CPackagePtr>{
                    CorePackageTypes::AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x3)),
                    CorePackageTypes::AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x3))};
            });
            scenario.Answer(L"GET USERS", [] {
                auto broker = CStaticDataScenario::User(8, 1);
                dynamic_cast<CUserRecord&>(*broker).SetUserType(1);
                return std::vector<CorePackageTypes::CPackagePtr>{CStaticDataScenario::User(7, 6), broker,
                                                                 CStaticDataScenario::User(9, 1)};
            });
            scenario.Answer(L"GET MY USERREC", [ownType] {
                auto user = CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(ownType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
            scenario.Answer(L"GET INSTRUMENTS", [] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
                instruments->FindInstrument(10)->SetFlags(CInstTypeBase::FlagLiveInstrument);
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
            // The scenario's permissions, and the parties listed.
            scenario.Answer(L"GET PERMISSIONS", [rights] {
                auto list = CorePackageTypes::AdoptPackage(new CPermissionsListPackage());
                auto permissions = std::make_unique<CPermissionsMgr>();
                permissions->SetIdentity(7, 6, 2);
                std::vector<std::pair<int32_t, int32_t>> granted = {{24, 2}};
                granted.insert(granted.end(), rights.begin(), rights.end());
                for (const auto& [right, level] : granted)
                    permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(right, level),
                                         CPermissionsMgr::kUserRightBit);
                for (int32_t company : {1, 6})
                {
                    permissions->AddMask(CPermissionsMgr::KindCompany, company, 0xFF);
                    permissions->AddMask(CPermissionsMgr::KindBrokerCompany, company, 0xFF);
                }
                for (int32_t user : {7, 8, 9})
                    permissions->AddMask(CPermissionsMgr::KindUser, user, 0xFF);
                CInstPermissionRecord all(CInstLocator(2147483647, 0, 0, 0, 0), 0, 0, 0);
                all.SetPermissionMask(0x5);
                permissions->AddPendingRecord(all);
                const CInstCollection instruments = staticdatatest::ScenarioInstruments();
                permissions->SetInstCollection(&instruments);
                permissions->BuildInstrumentTree();
                permissions->SetInstCollection(nullptr);
                list->GetRecords().push_back(std::move(permissions));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        });
        deal = CDealRecord();
        deal.SetInstLocator(tradingtest::kInstrument);
        deal.SetSide(1);
        deal.SetDealKey(1, CDealId(42));
    }

    Model::CInputs Inputs(int32_t mode)
    {
        Model::CInputs inputs;
        inputs.mode = mode;
        inputs.database = &database;
        inputs.prior = &deal;
        inputs.target = &deal;
        inputs.showAdvancedOptions = true;
        inputs.initialCrossing = 2;
        return inputs;
    }

    template <typename Page = CDealPropertiesDlg> std::unique_ptr<Page> Open(const Model::CInputs& inputs)
    {
        auto page = std::make_unique<Page>(inputs, confirmation, nullptr);
        EXPECT_TRUE(page->Create());
        page->show();
        testsupport::ProcessEvents();
        return page;
    }

    // Every box asked so far, for the failure messages.
    std::string Asked() const
    {
        std::string all;
        for (const auto& box : prompter.asked)
            all += std::string(box.caption.begin(), box.caption.end()) + ": " +
                   std::string(box.text.begin(), box.text.end()) + "\n";
        return all;
    }

    static std::wstring Text(const QComboBox* combo) { return combo ? combo->currentText().toStdWString() : L"?"; }

    // Chooses the entry of the combo as the user does.
    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        testsupport::ProcessEvents();
    }

    testsupport::CGuiApplication app;
    // Deal records can be made once their types are set up.
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CClientTradingDB database;
    CDealRecord deal;
    CAcceptingConfirmation confirmation;
    testsupport::AnsweringPrompter prompter;
};
}

using namespace dealformtest;

TEST_F(DealPropertiesFormTest, ReadOnlyModesShowNoneAsBrokerExactlyForTheTradersOwnName)
{
    Load(2);
    deal.GetInitiator().UserName = L"Ann";
    deal.GetInitiator().TraderName = L"Ann";
    deal.GetAggressor().UserName = L"Bob";
    deal.GetAggressor().TraderName = L"Ben";
    for (int32_t mode : {Model::ModeDeal, Model::ModeDelete, Model::ModeRestore})
    {
        SCOPED_TRACE(mode);
        auto page = Open(Inputs(mode));
        const QComboBox* reporting = page->PartyCombo(true, CDealPropertiesDlg::RowBroker);
        const QComboBox* counterparty = page->PartyCombo(false, CDealPropertiesDlg::RowBroker);
        ASSERT_NE(reporting, nullptr);
        ASSERT_NE(counterparty, nullptr);
        EXPECT_EQ(Text(reporting), L"<None>");
        EXPECT_EQ(reporting->count(), 1);
        EXPECT_EQ(Text(counterparty), L"Bob");
        EXPECT_FALSE(reporting->isEnabled());
        if (mode == Model::ModeDeal)
            EXPECT_FALSE(testsupport::GrabToPng(*page, "DealEditorReadOnly").empty());
        page->DestroyWindow();
    }
}

TEST_F(DealPropertiesFormTest, TheSamePersonOnBothSidesAsksForACrossingDeal)
{
    Load(1);
    deal.GetInitiator().SetBroker(1, L"ONE");
    deal.GetInitiator().SetCompany(1, L"ONE");
    deal.GetAggressor().SetBroker(1, L"ONE");
    deal.GetAggressor().SetCompany(1, L"ONE");
    auto page = Open(Inputs(Model::ModeAdd));
    ASSERT_FALSE(page->IsCrossingTicked());
    QComboBox* counterBroker = page->PartyCombo(false, CDealPropertiesDlg::RowBroker);
    QComboBox* counterTrader = page->PartyCombo(false, CDealPropertiesDlg::RowTrader);
    ASSERT_NE(counterBroker, nullptr);
    ASSERT_NE(counterTrader, nullptr);
    // Company 1 has one trader: both trader rows take him and are locked.
    EXPECT_EQ(counterTrader->currentData().toInt(), 9);
    EXPECT_FALSE(counterTrader->isEnabled());
    // The reporting party: broker 8 for trader 9.
    ASSERT_TRUE(page->ChoosePartyEntry(true, CDealPropertiesDlg::RowBroker, 8));
    EXPECT_TRUE(prompter.asked.empty()) << Asked();

    // The same broker on the other side. No: the choice is emptied and
    // nothing crosses.
    prompter.answers = {platform::IDNO};
    Choose(counterBroker, counterBroker->findData(8));
    ASSERT_EQ(prompter.asked.size(), 1u) << Asked();
    EXPECT_EQ(prompter.asked[0].text, CDealPropertiesDlg::kCrossingQuestion);
    EXPECT_EQ(prompter.asked[0].caption, CDealPropertiesDlg::kCrossingCaption);
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    EXPECT_EQ(counterBroker->currentIndex(), -1);
    EXPECT_FALSE(page->IsCrossingTicked());

    // Yes: the deal crosses and the counterparty follows the reporting party.
    prompter.answers = {platform::IDYES};
    Choose(counterBroker, counterBroker->findData(8));
    EXPECT_EQ(prompter.asked.size(), 2u) << Asked();
    EXPECT_TRUE(page->IsCrossingTicked());
    EXPECT_FALSE(counterBroker->isEnabled());
    EXPECT_EQ(counterBroker->currentData().toInt(), 8);
    EXPECT_EQ(counterTrader->currentData().toInt(), 9);
    page->DestroyWindow();
}

TEST_F(DealPropertiesFormTest, StartingAnHvqSessionMakesAVoiceDealAtTheServersTime)
{
    Load(
        1, [](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::HvqSettings;
            record.HvqFirstFlag = true;
        },
        {{UserRightJoinTheTrade, 1}, {UserRightDealEditing, 2}});
    auto page = Open(Inputs(Model::ModeAdd));
    ASSERT_TRUE(page->HasItem(Form::ItemStartHVQSession));
    ASSERT_TRUE(page->IsItemEnabled(Form::ItemStartHVQSession));
    QWidget* date = page->GetDlgItem(CDealPropertiesDlg::kDatePlaceholderId);
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->isEnabled());
    ASSERT_TRUE(page->TickItem(Form::ItemStartHVQSession, true));
    EXPECT_TRUE(page->IsItemTicked(Form::ItemVoiceDeal));
    EXPECT_FALSE(page->IsItemEnabled(Form::ItemVoiceDeal));
    EXPECT_FALSE(date->isEnabled());
    // Unticking frees the date; the voice deal stays as it is.
    ASSERT_TRUE(page->TickItem(Form::ItemStartHVQSession, false));
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(page->IsItemTicked(Form::ItemVoiceDeal));
    EXPECT_FALSE(page->IsItemEnabled(Form::ItemVoiceDeal));
    page->DestroyWindow();

    // A trader never gets the item.
    Load(
        2, [](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::HvqSettings;
            record.HvqFirstFlag = true;
        },
        {{UserRightJoinTheTrade, 1}, {UserRightDealEditing, 2}});
    page = Open(Inputs(Model::ModeAdd));
    EXPECT_FALSE(page->HasItem(Form::ItemStartHVQSession));
    page->DestroyWindow();
}

TEST_F(DealPropertiesFormTest, AttributePanesFollowTheSideAndAChangeOfSideResetsTheValues)
{
    const auto formats = [](InstrumentProperties::CRecord& record) {
        record.SectionMask |= InstrumentProperties::InstrumentDefinition;
        record.PriceFormats = propertiestest::FormatsImage(
            Format(2, {CounterpartyCommon}), Format(3, {CounterpartyBuyer, CounterpartySeller, CounterpartyCommon}));
    };
    Load(2, formats);
    const PrcFmt::CDataTypeDefCollection& instrumentFormats =
        database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(tradingtest::kInstrument);
    PrcFmt::CAttribValsCollection values(instrumentFormats, false);
    instrumentFormats.MakeAllDefaultValues(values);
    values.GetEntry(1).values.GetWritableValue(0, PrcFmt::SideBuyer).SetString(L"typed");
    deal.SetAttributeValues(values);

    auto page = Open(Inputs(Model::ModeAdd));
    // A trader adding a deal edits the deal's terms and his own side's.
    ASSERT_NE(page->GetAttributePane(Form::PaneDeal), nullptr) << Asked();
    ASSERT_NE(page->GetAttributePane(Form::PaneBuyer), nullptr);
    EXPECT_EQ(page->GetAttributePane(Form::PaneSeller), nullptr);
    EXPECT_EQ(page->GetAttributeEditMode(), 2);
    EXPECT_EQ(page->GetModel().GetWorkingCopy().GetAttributeValues(), values);
    EXPECT_FALSE(testsupport::GrabToPng(*page, "DealEditorAttributes").empty());

    // The pane reads back what it shows.
    PrcFmt::CAttribValsCollection read;
    std::wstring error;
    ASSERT_TRUE(page->ReadAttributes(Form::PaneBuyer, read, error)) << std::string(error.begin(), error.end());
    const CDataField* typed = read.GetEntry(1).values.GetValue(0, PrcFmt::SideBuyer);
    std::wstring text;
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(typed->GetString(text));
    EXPECT_EQ(text, L"typed");

    QComboBox* side = qobject_cast<QComboBox*>(page->GetDlgItem(CDealPropertiesDlg::kSideId));
    ASSERT_NE(side, nullptr);
    Choose(side, side->findData(2));
    EXPECT_EQ(page->GetModel().GetWorkingCopy().GetSide(), 2);
    EXPECT_NE(page->GetModel().GetWorkingCopy().GetAttributeValues(), values);
    EXPECT_EQ(page->GetAttributePane(Form::PaneBuyer), nullptr);
    EXPECT_NE(page->GetAttributePane(Form::PaneSeller), nullptr);
    page->DestroyWindow();

    // Read-only modes lock every attribute.
    deal.SetAttributeValues(values);
    page = Open(Inputs(Model::ModeDeal));
    EXPECT_EQ(page->GetAttributeEditMode(), 0);
    page->DestroyWindow();
}

TEST_F(DealPropertiesFormTest, AnInstrumentThatFailsValidationNeedsForceDeal)
{
    Load(2, {}, {{UserRightDealEditing, 2}});
    auto page = Open<CPickingPage>(Inputs(Model::ModeAdd));
    ASSERT_TRUE(page->HasItem(Form::ItemForceDeal));
    // An unknown instrument: No keeps the deal's instrument.
    page->choice = CInstLocator(77, 0, 0, 0, 0);
    page->chosen = true;
    prompter.answers = {platform::IDNO};
    page->PickInstrument();
    ASSERT_EQ(prompter.asked.size(), 1u) << Asked();
    EXPECT_NE(prompter.asked[0].text.find(L"\"Force Deal\" must be enabled. Do you want to continue?"),
              std::wstring::npos);
    EXPECT_EQ(prompter.asked[0].caption, L"Deal Editor");
    EXPECT_EQ(page->GetModel().GetWorkingCopy().GetInstLocator(), tradingtest::kInstrument);
    EXPECT_FALSE(page->IsItemTicked(Form::ItemForceDeal));
    // Yes forces the deal through with the new instrument.
    prompter.answers = {platform::IDYES};
    page->PickInstrument();
    EXPECT_EQ(page->GetModel().GetWorkingCopy().GetInstLocator(), page->choice);
    EXPECT_TRUE(page->IsItemTicked(Form::ItemForceDeal));
    EXPECT_TRUE(page->IsItemEnabled(Form::ItemForceDeal));
    page->DestroyWindow();

    // Without the right to force deals the instrument stays.
    Load(2);
    page = Open<CPickingPage>(Inputs(Model::ModeAdd));
    ASSERT_FALSE(page->HasItem(Form::ItemForceDeal));
    page->choice = CInstLocator(77, 0, 0, 0, 0);
    page->chosen = true;
    prompter.asked.clear();
    page->PickInstrument();
    ASSERT_EQ(prompter.asked.size(), 1u) << Asked();
    EXPECT_NE(prompter.asked[0].text.find(L" You need permission to force deals through to submit this deal."),
              std::wstring::npos);
    EXPECT_EQ(page->GetModel().GetWorkingCopy().GetInstLocator(), tradingtest::kInstrument);
    page->DestroyWindow();
}

TEST_F(DealPropertiesFormTest, ASettlementTermChangedInAPaneAsksForTheSettlementPriceAgain)
{
    const auto settled = [](InstrumentProperties::CRecord& record) {
        record.SectionMask |= InstrumentProperties::InstrumentDefinition;
        record.PropertyFlags |= InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
        record.PriceFormats = propertiestest::FormatsImage(Format(2, {CounterpartyCommon}), DateFormat(3));
    };
    Load(2, settled);
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    CLookupPage::loop = &loop;
    auto page = Open<CLookupPage>(Inputs(Model::ModeAdd));
    CLookupPage::loop = nullptr;
    CSettlementPriceLookup* lookup = page->GetSettlementLookup();
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(lookup->IsEnabled());
    if (lookup->GetPending() != CSettlementPriceLookup::PendingNone)
        lookup->Run();
    ASSERT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingNone);
    CAttributesUI* pane = page->GetAttributePane(Form::PaneDeal);
    ASSERT_NE(pane, nullptr) << Asked();
    const QList<gui::CDateTimeCtrl*> dates = pane->GetPane()->findChildren<gui::CDateTimeCtrl*>();
    ASSERT_EQ(dates.size(), 2);

    // A date that does not move the settlement price asks nothing.
    dates[1]->setDateTime(dates[1]->dateTime().addDays(1));
    testsupport::ProcessEvents();
    EXPECT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingNone);
    // The fixing date does: the price is looked up again after the pause.
    dates[0]->setDateTime(dates[0]->dateTime().addDays(1));
    EXPECT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingNone); // posted, not sent
    testsupport::ProcessEvents();
    EXPECT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingPrice);
    page->DestroyWindow();
}

TEST_F(DealPropertiesFormTest, AnInstrumentOfTheSamePriceDisplayKeepsThePriceField)
{
    Load(2, [](InstrumentProperties::CRecord& record) { record.PriceDisplayFormat = {2, 2}; },
         {{UserRightDealEditing, 2}});
    deal.SetSideAndPrice(2, Quintrel_Numeric::CPrecisionDouble(99.25, 2));
    auto page = Open<CPickingPage>(Inputs(Model::ModeAdd));
    CNumEditWnd* field = page->GetPriceEdit();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(page->GetDlgItem(CDealPropertiesDlg::kPriceId), field);
    EXPECT_EQ(field->text().toStdWString(), L"99.25");

    // Another instrument priced alike (forced through): the field and what
    // the user typed stay.
    field->setText(QStringLiteral("97.50"));
    page->choice = CInstLocator(77, 0, 0, 0, 0);
    page->chosen = true;
    prompter.answers = {platform::IDYES};
    page->PickInstrument();
    ASSERT_EQ(page->GetModel().GetWorkingCopy().GetInstLocator(), page->choice) << Asked();
    EXPECT_EQ(page->GetPriceEdit(), field);
    EXPECT_EQ(field->text().toStdWString(), L"97.50");
    EXPECT_DOUBLE_EQ(*page->GetPrice(), 97.5);
    page->DestroyWindow();
}

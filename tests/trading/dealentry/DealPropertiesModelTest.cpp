// The deal editor's model over a form the test fills, on the real trading
// database of the small static-data scenario (instrument 10, live; the own
// user 7 of company 6 is a trader; user 8 of company 1 a broker, user 9 of
// company 1 a trader), with the message boxes and the confirmation answered
// by the test.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "pricefmt/DataTypeDefString.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "trading/confirmation/DealConfirmNotificationDlg.h"
#include "trading/dealentry/DealPropertiesModel.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Model = CDealPropertiesModel;
using Form = IDealPropertiesForm;

std::string EditorText(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class CEditorForm : public IDealPropertiesForm
{
public:
    std::map<EFlagItem, bool> ticked;
    std::optional<CSystemTime> time;
    int32_t side = 1;
    std::optional<double> price = 100.25;
    std::optional<double> quantity = 5;
    std::optional<double> settlement;
    // Selections by (initiator, field).
    std::map<std::pair<bool, EPartyField>, CSelection> parties;
    bool companyEnabled = true;
    bool crossing = false;
    bool sleeves[2] = {false, false};
    bool brokerage[2] = {true, true};
    PrcFmt::CAttribValsCollection attributes;
    // Values of single panes (else the attributes above), and the panes read.
    std::map<EAttributePane, PrcFmt::CAttribValsCollection> panes;
    mutable std::vector<EAttributePane> readPanes;
    std::wstring paneError;
    std::wstring clearingId;
    int32_t clearingStatus = 0;
    std::wstring clearingHouse;

    // Company 6 trader 7 buys from company 1 trader 9, each its own broker,
    // both through broker company 1.
    CEditorForm()
    {
        for (bool initiator : {true, false})
        {
            parties[{initiator, FieldBrokerCompany}] = {1, L"ONE"};
            parties[{initiator, FieldCompany}] = initiator ? CSelection{6, L"OWN"} : CSelection{1, L"ONE"};
            parties[{initiator, FieldTrader}] = initiator ? CSelection{7, L"user7"} : CSelection{9, L"user9"};
            parties[{initiator, FieldBroker}] = parties[{initiator, FieldTrader}];
        }
    }

    bool IsItemTicked(EFlagItem item) const override
    {
        const auto found = ticked.find(item);
        return found != ticked.end() && found->second;
    }
    bool ReadDealTime(CSystemTime& out) const override
    {
        if (time)
            out = *time;
        return time.has_value();
    }
    int32_t GetSide() const override { return side; }
    std::optional<double> GetPrice() const override { return price; }
    std::optional<double> GetQuantity() const override { return quantity; }
    std::optional<double> GetSettlementPrice() const override { return settlement; }
    std::optional<CSelection> GetPartySelection(bool initiator, EPartyField field) const override
    {
        const auto found = parties.find({initiator, field});
        return found == parties.end() ? std::nullopt : std::optional<CSelection>(found->second);
    }
    bool IsCompanyFieldEnabled(bool) const override { return companyEnabled; }
    bool IsCrossingTicked() const override { return crossing; }
    bool IsSleeveTicked(bool initiator) const override { return sleeves[initiator ? 0 : 1]; }
    bool IsBrokerageTicked(bool initiator) const override { return brokerage[initiator ? 0 : 1]; }
    bool ReadAttributes(EAttributePane pane, PrcFmt::CAttribValsCollection& values, std::wstring& error) const override
    {
        readPanes.push_back(pane);
        if (!paneError.empty())
        {
            error = paneError;
            return false;
        }
        const auto found = panes.find(pane);
        values = found == panes.end() ? attributes : found->second;
        return true;
    }
    std::wstring GetClearingIdText() const override { return clearingId; }
    int32_t GetClearingStatus() const override { return clearingStatus; }
    std::wstring GetClearingHouse() const override { return clearingHouse; }
    void* GetWindow() const override { return nullptr; }
};

class CRecordingConfirmation : public IDealConfirmNotificationDlg
{
public:
    int answer = platform::IDOK;
    std::vector<CParams> shown;
    int DoModal(const CParams& params) override
    {
        shown.push_back(params);
        return answer;
    }
};

class DealPropertiesModelTest : public ::testing::Test
{
protected:
    DealPropertiesModelTest()
    {
        recordstest::EnsureDealRecordTypes();
        Load();
        deal.SetInstLocator(tradingtest::kInstrument);
        deal.SetDealKey(1, CDealId(42));
        form.time = deal.GetDealTime();
    }

    // The panes read values of the instrument's own formats.
    PrcFmt::CAttribValsCollection OwnFormatValues() const
    {
        return PrcFmt::CAttribValsCollection(
            database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(tradingtest::kInstrument), false);
    }

    // The database with the instrument properties changed by the function;
    // the own user of the type; instrument 10 live or not.
    void Load(const std::function<void(InstrumentProperties::CRecord&)>& change = {}, uint8_t ownType = 2,
              bool live = true)
    {
        database.Clear();
        LoadEditorDatabase(change, ownType, live);
        form.attributes = OwnFormatValues();
    }
    void LoadEditorDatabase(const std::function<void(InstrumentProperties::CRecord&)>& change, uint8_t ownType,
                            bool live)
    {
        tradingtest::LoadTradingDatabase(database, change, [ownType, live](staticdatatest::CStaticDataScenario& scenario) {
            using staticdatatest::CStaticDataScenario;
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
            scenario.Answer(L"GET INSTRUMENTS", [live] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
                if (live)
                    instruments->FindInstrument(10)->SetFlags(CInstTypeBase::FlagLiveInstrument);
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        });
    }

    Model::CInputs Inputs(int32_t mode)
    {
        Model::CInputs inputs;
        inputs.mode = mode;
        inputs.database = &database;
        inputs.prior = &prior;
        inputs.target = &deal;
        inputs.confirmBeforeCommit = true;
        return inputs;
    }

    std::wstring LastMessage() const { return prompter.asked.empty() ? L"" : prompter.asked.back().text; }

    // Deal records can be made once their types are set up.
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CClientTradingDB database;
    CDealRecord deal;
    CDealRecord prior;
    CEditorForm form;
    CRecordingConfirmation confirmation;
    testsupport::AnsweringPrompter prompter;
};

TEST_F(DealPropertiesModelTest, ModesNameTheWindowAndTheButton)
{
    struct Case
    {
        int32_t mode;
        const wchar_t* title;
        const wchar_t* ok;
        bool editable;
    };
    const Case cases[] = {
        {Model::ModeDeal, L"Deal 42", L"", false},
        {Model::ModeAdd, L"Add Deal", L"", true},
        {Model::ModeClone, L"Clone Deal", L"", true},
        {Model::ModeDelete, L"Delete Deal 42", L"&Delete!", false},
        {Model::ModeUpdate, L"Update Deal 42", L"&Update", true},
        {Model::ModeRestore, L"Restore Deal 42", L"&Restore", false},
        {Model::ModeAddDefaults, L"\"Add Deal\" Defaults", L"", true},
    };
    for (const Case& c : cases)
    {
        Model model(Inputs(c.mode), form, confirmation);
        EXPECT_EQ(model.GetTitle(), c.title);
        EXPECT_EQ(model.GetOkCaption(), c.ok);
        EXPECT_EQ(model.IsEditable(), c.editable) << c.mode;
        // Only new deals are manual deals from the start.
        EXPECT_EQ(model.GetWorkingCopy().HasFlags(CDealFlags::ManualDeal),
                  c.mode == Model::ModeAdd || c.mode == Model::ModeClone);
    }
}

TEST_F(DealPropertiesModelTest, AnAddCommitsTheFormIntoTheTarget)
{
    // Rounded to the two price decimals.
    form.price = 100.254;
    Model model(Inputs(Model::ModeAdd), form, confirmation);
    ASSERT_TRUE(model.OnOK()) << EditorText(LastMessage());
    EXPECT_EQ(deal.GetChangeKind(), DealChangeInsert);
    EXPECT_EQ(deal.GetSide(), 1);
    EXPECT_DOUBLE_EQ(deal.GetPrice().GetValue(), 100.25);
    EXPECT_DOUBLE_EQ(deal.GetStoredPrice().GetValue(), -100.25);
    EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 5);
    EXPECT_EQ(deal.GetInitiator().BrokerId, 1);
    EXPECT_EQ(deal.GetInitiator().BrokerName, L"First");
    EXPECT_EQ(deal.GetInitiator().CompanyName, L"Own");
    EXPECT_EQ(deal.GetAggressor().TraderId, 9);
    EXPECT_EQ(deal.GetAggressor().UserId, 9);
    EXPECT_TRUE(deal.HasFlags(CDealFlags::ManualDeal));
    EXPECT_FALSE(deal.HasSettlementPrice());
    EXPECT_TRUE(prompter.asked.empty());

    // An instrument with settlement prices takes the field's, rounded.
    Load([](InstrumentProperties::CRecord& record) { record.PropertyFlags = 0x80000000ull; });
    form.settlement = 99.996;
    Model settled(Inputs(Model::ModeAdd), form, confirmation);
    ASSERT_TRUE(settled.OnOK()) << EditorText(LastMessage());
    EXPECT_TRUE(deal.HasSettlementPrice());
    EXPECT_DOUBLE_EQ(deal.GetSettlementPrice().GetValue(), 100);
}

namespace
{
// A term format (2) with a common term; the primary format (3) with a
// buyer, a seller, a both-sides and a common term.
CDataTypeDefContainer EditorFormat(int32_t id, std::initializer_list<int32_t> counterparties)
{
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    for (int32_t counterparty : counterparties)
    {
        auto definition = std::make_unique<CDataTypeDefString>();
        definition->SetCounterparty(counterparty);
        format.AddDefinition(std::move(definition));
    }
    return format;
}

// Values of every slot for the side, each the pane's name.
PrcFmt::CAttribValsCollection PaneValues(PrcFmt::CAttribValsCollection values, int32_t side, const wchar_t* text)
{
    for (size_t entry = 0; entry < values.GetEntryCount(); ++entry)
        for (size_t slot = 0; slot < values.GetEntry(entry).values.GetCount(); ++slot)
            values.GetEntry(entry).values.GetWritableValue(slot, side).SetString(text);
    return values;
}

std::wstring SlotText(const CDealRecord& deal, size_t entry, size_t slot, int32_t side)
{
    std::wstring text;
    if (const CDataField* value = deal.GetAttributeValues().GetEntry(entry).values.GetValue(slot, side))
        value->GetString(text);
    return text;
}
}

TEST_F(DealPropertiesModelTest, AttributePanesFillTheSlotsTheyServe)
{
    Load([](InstrumentProperties::CRecord& record) {
        record.SectionMask |= InstrumentProperties::InstrumentDefinition;
        record.PriceFormats = propertiestest::FormatsImage(
            EditorFormat(2, {CounterpartyCommon}),
            EditorFormat(3, {CounterpartyBuyer, CounterpartySeller, CounterpartyBoth,
                             CounterpartyCommon}));
    });
    ASSERT_EQ(form.attributes.GetEntryCount(), 2u);
    ASSERT_EQ(form.attributes.GetEntry(1).values.GetCount(), 4u);
    form.panes[Form::PaneDeal] = PaneValues(form.attributes, PrcFmt::SideCommon, L"deal");
    form.panes[Form::PaneBuyer] = PaneValues(form.attributes, PrcFmt::SideBuyer, L"buyer");
    form.panes[Form::PaneSeller] = PaneValues(form.attributes, PrcFmt::SideSeller, L"seller");
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t side;
        bool crossing;
        std::vector<Form::EAttributePane> read;
    };
    const Case cases[] = {
        {"a trader's own side only", Model::ModeAdd, 2, false, {Form::PaneDeal, Form::PaneSeller}},
        {"crossing: both sides", Model::ModeAdd, 2, true, {Form::PaneDeal, Form::PaneBuyer, Form::PaneSeller}},
        {"an update: both sides", Model::ModeUpdate, 1, false, {Form::PaneDeal, Form::PaneBuyer, Form::PaneSeller}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        form.side = c.side;
        form.crossing = c.crossing;
        form.readPanes.clear();
        Model model(Inputs(c.mode), form, confirmation);
        ASSERT_TRUE(model.OnOK()) << EditorText(LastMessage());
        EXPECT_EQ(form.readPanes, c.read);
        const bool buyer = c.read.size() == 3;
        EXPECT_EQ(SlotText(deal, 0, 0, PrcFmt::SideCommon), L"deal");
        EXPECT_EQ(SlotText(deal, 1, 0, PrcFmt::SideBuyer), buyer ? L"buyer" : L"");
        EXPECT_EQ(SlotText(deal, 1, 1, PrcFmt::SideSeller), L"seller");
        EXPECT_EQ(SlotText(deal, 1, 2, PrcFmt::SideSeller), L"seller");
        EXPECT_EQ(SlotText(deal, 1, 3, PrcFmt::SideCommon), L"deal");
        // A pane's values of slots it does not serve stay out.
        EXPECT_EQ(SlotText(deal, 1, 1, PrcFmt::SideBuyer), L"");
        EXPECT_EQ(SlotText(deal, 1, 0, PrcFmt::SideCommon), L"");
    }
}

TEST_F(DealPropertiesModelTest, OnlyTheFirstFieldMessageIsShown)
{
    struct Case
    {
        const char* name;
        std::function<void(CEditorForm&)> change;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"a price without a side, later fields empty too",
         [](CEditorForm& f) {
             f.side = 0;
             f.quantity.reset();
             f.parties.clear();
             f.clearingId = L"x";
         },
         L"You have not selected buyer/seller."},
        {"no price", [](CEditorForm& f) { f.price.reset(); }, L"You have not entered a valid Price"},
        {"no date", [](CEditorForm& f) { f.time.reset(); }, L"You have not entered a valid Date."},
        {"no quantity", [](CEditorForm& f) { f.quantity.reset(); }, L"You have not entered a valid Quantity."},
        {"no counterparty trader", [](CEditorForm& f) { f.parties.erase({false, Form::FieldTrader}); },
         L"You have not entered a valid Trader Name for the Counterparty side of the deal."},
        {"no reporting broker company", [](CEditorForm& f) { f.parties.erase({true, Form::FieldBrokerCompany}); },
         L"You have not entered a valid Broker Company for the Reporting Party side of the deal."},
        {"a negative clearing id", [](CEditorForm& f) { f.clearingId = L"-1"; },
         L"'-1' is not a valid clearing id."},
        {"a pane that does not read", [](CEditorForm& f) { f.paneError = L"Bad term"; }, L"Bad term"},
        {"values of other formats", [](CEditorForm& f) { f.attributes = PrcFmt::CAttribValsCollection(); },
         L"Incompatible Price Formats"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEditorForm edited;
        edited.time = form.time;
        edited.attributes = form.attributes;
        c.change(edited);
        prompter.asked.clear();
        Model model(Inputs(Model::ModeAdd), edited, confirmation);
        EXPECT_FALSE(model.OnOK());
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, c.message);
        EXPECT_EQ(prompter.asked[0].caption, L"Add Deal");
        EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_EQ(deal.GetChangeKind(), DealChangeNone);
    }
}

TEST_F(DealPropertiesModelTest, ClearingIdsReadAsWholeNumbers)
{
    for (const auto& [text, id] : std::vector<std::pair<std::wstring, uint32_t>>{{L"", 0}, {L"0", 0}, {L"77", 77}})
    {
        form.clearingId = text;
        form.clearingStatus = 1;
        form.clearingHouse = L"House";
        // An unprocessed deal warns of changed clearing fields; OK goes on.
        prompter.answers = {platform::IDOK};
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        ASSERT_TRUE(model.OnOK()) << EditorText(LastMessage());
        EXPECT_EQ(deal.GetClearingId().Get(), id);
        EXPECT_EQ(deal.GetClearingHouse(), L"House");
    }
}

TEST_F(DealPropertiesModelTest, ForceDealSkipsTheInstrumentAndLimitChecksButNotTheFields)
{
    Load({}, 2, false);
    form.quantity = 0.5; // not a multiple of 1
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_FALSE(model.OnOK());
        EXPECT_NE(LastMessage().find(L" To continue using this Instrument, \"Force Deal\" must be enabled."),
                  std::wstring::npos);
    }
    form.ticked[Form::ItemForceDeal] = true;
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_TRUE(model.OnOK()) << EditorText(LastMessage());
        EXPECT_TRUE(deal.HasFlags(0, CDealFlags::ForcedDeal));
        EXPECT_EQ(model.GetOptionFlags() & Model::OptionForceDeal, Model::OptionForceDeal);
    }
    form.quantity.reset();
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_FALSE(model.OnOK());
        EXPECT_EQ(LastMessage(), L"You have not entered a valid Quantity.");
    }
}

TEST_F(DealPropertiesModelTest, TheDateDecidesTheServerTimeOption)
{
    // Left as shown: the server's clock and option 0x8.
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        ASSERT_TRUE(model.OnOK());
        EXPECT_FALSE(model.HasEnteredTime());
        EXPECT_TRUE(model.GetOptionFlags() & Model::OptionServerTime);
        EXPECT_GT(deal.GetDealTime(), database.GetServerTime() - CSystemTimeSpan(0, 0, 1, 0, 0));
    }
    // A changed date stays and clears 0x8.
    const CSystemTime yesterday = database.GetServerTime() - CSystemTimeSpan(1, 0, 0, 0, 0);
    form.time = yesterday;
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        ASSERT_TRUE(model.OnOK());
        EXPECT_TRUE(model.HasEnteredTime());
        EXPECT_FALSE(model.GetOptionFlags() & Model::OptionServerTime);
        EXPECT_EQ(deal.GetDealTime(), yesterday);
    }
    // "Start HVQ session" always takes the current time.
    form.ticked[Form::ItemStartHVQSession] = true;
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        ASSERT_TRUE(model.OnOK());
        EXPECT_NE(deal.GetDealTime(), yesterday);
        EXPECT_TRUE(deal.HasFlags(0, CDealFlags::StartHVQSession));
    }
    // A date in the future asks; No stops the commit.
    form.ticked.clear();
    form.time = database.GetServerTime() + CSystemTimeSpan(1, 0, 0, 0, 0);
    prompter.answers = {platform::IDNO};
    Model model(Inputs(Model::ModeAdd), form, confirmation);
    EXPECT_FALSE(model.OnOK());
    EXPECT_EQ(prompter.asked.back().caption, L"Warning: Deal Date");
}

TEST_F(DealPropertiesModelTest, NoneAsBrokerMakesTheTraderTheBroker)
{
    // The counterparty's broker is "<None>": its trader 9 (a trader) acts.
    form.parties[{false, Form::FieldBroker}] = {0, L"<None>"};
    // The reporting party's broker is the broker user 8.
    form.parties[{true, Form::FieldBroker}] = {8, L"user8"};
    Model model(Inputs(Model::ModeAdd), form, confirmation);
    ASSERT_TRUE(model.OnOK()) << EditorText(LastMessage());
    EXPECT_EQ(deal.GetAggressor().UserId, 9);
    EXPECT_EQ(deal.GetAggressor().UserName, L"user9");
    EXPECT_EQ(deal.GetFlags().GetFirst() & 0x3, 0x1u);

    // A broker that is no user stops the commit without a message.
    form.parties[{true, Form::FieldBroker}] = {55, L"ghost"};
    prompter.asked.clear();
    Model unknown(Inputs(Model::ModeAdd), form, confirmation);
    EXPECT_FALSE(unknown.OnOK());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(DealPropertiesModelTest, QuantityLimitsAndTheOverride)
{
    Load([](InstrumentProperties::CRecord& record) {
        record.MinQuantity = InstrumentProperties::CQuantity(2);
        record.MaxQuantity = InstrumentProperties::CQuantity(100);
        record.QuantityIncrement = InstrumentProperties::CQuantity(1, 2);
        record.QuantityDisplayFormat = {0, 2};
    });
    struct Case
    {
        double quantity;
        bool overrideMinimum;
        bool passes;
        const wchar_t* start;
    };
    const Case cases[] = {
        {0, false, false, L"The quantity you entered is not valid for this instrument.\nValid quantity range for "
                          L"this instrument is "},
        {0, true, true, L""},
        {1.5, true, true, L""},
        {101, true, false, L"The quantity you entered is not valid"},
        {2.25, false, false, L"The quantity stepping you entered is not valid for this instrument.\nThe quantity "
                             L"must be a multiple of "},
        {99.5, false, true, L""},
    };
    for (const Case& c : cases)
    {
        form.quantity = c.quantity;
        form.ticked[Form::ItemOverrideMinimumQuantity] = c.overrideMinimum;
        prompter.asked.clear();
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_EQ(model.OnOK(), c.passes) << c.quantity;
        if (!c.passes)
        {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text.rfind(c.start, 0), 0u) << EditorText(prompter.asked[0].text);
            EXPECT_EQ(prompter.asked[0].caption, L"Deal Editor");
        }
    }
}

TEST_F(DealPropertiesModelTest, AZeroQuantityStepIsRefusedWithoutDividing)
{
    Load([](InstrumentProperties::CRecord& record) { record.QuantityIncrement = InstrumentProperties::CQuantity(0); });
    Model model(Inputs(Model::ModeAdd), form, confirmation);
    EXPECT_FALSE(model.OnOK());
    EXPECT_EQ(LastMessage().rfind(L"The quantity stepping you entered is not valid", 0), 0u);
}

TEST_F(DealPropertiesModelTest, PriceRangeAndSameCompanyChecks)
{
    Load([](InstrumentProperties::CRecord& record) {
        record.FirstPriceBounds[0] = InstrumentProperties::CPrice(90);
        record.FirstPriceBounds[1] = InstrumentProperties::CPrice(110);
    });
    form.price = 120;
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_FALSE(model.OnOK());
        EXPECT_EQ(LastMessage().rfind(L"The Price value must be between ", 0), 0u);
    }
    form.price = 100;
    form.parties[{false, Form::FieldCompany}] = {6, L"OWN"};
    prompter.answers = {platform::IDNO};
    {
        Model model(Inputs(Model::ModeAdd), form, confirmation);
        EXPECT_FALSE(model.OnOK());
        EXPECT_EQ(LastMessage(), L"The Reporting Party and Counterparty companies are the same. Continue?");
    }
    // A ticked crossing box asks nothing.
    form.crossing = true;
    prompter.asked.clear();
    Model crossing(Inputs(Model::ModeAdd), form, confirmation);
    EXPECT_TRUE(crossing.OnOK());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(DealPropertiesModelTest, ClearingChangesOfAnUpdate)
{
    struct Case
    {
        const char* name;
        bool processed;
        int32_t priorStatus;
        const wchar_t* id;
        int32_t status;
        bool overrideCredit;
        int answer;
        bool passes;
        const wchar_t* caption;
        bool processedAfter;
    };
    const Case cases[] = {
        {"nothing changed", true, 1, L"5", 1, false, 0, true, nullptr, true},
        {"override credit", true, 1, L"6", 1, true, 0, true, nullptr, true},
        {"unprocessed, OK", false, 1, L"6", 1, false, platform::IDOK, true, L"Warning: Clearing Information", false},
        {"unprocessed, Cancel", false, 1, L"6", 1, false, platform::IDCANCEL, false,
         L"Warning: Clearing Information", false},
        {"processed, id changed", true, 1, L"6", 1, false, 0, false, L"Error: Clearing Information", true},
        {"processed, granted", true, 2, L"5", 1, false, 0, false, L"Error: Clearing Information", true},
        {"processed, only the status", true, 1, L"5", 4, false, 0, true, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prior = CDealRecord();
        prior.SetInstLocator(tradingtest::kInstrument);
        prior.SetDealKey(1, CDealId(42));
        prior.SetClearing(CDealClearingId(5), c.priorStatus);
        if (c.processed)
            prior.SetFlags(0x8000, 0);
        deal = prior;
        form.time = deal.GetDealTime();
        form.clearingId = c.id;
        form.clearingStatus = c.status;
        form.ticked[Form::ItemOverrideCredit] = c.overrideCredit;
        prompter.asked.clear();
        if (c.answer)
            prompter.answers = {c.answer};
        Model model(Inputs(Model::ModeUpdate), form, confirmation);
        EXPECT_EQ(model.OnOK(), c.passes);
        if (c.caption)
        {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].caption, c.caption);
        }
        else
            EXPECT_TRUE(prompter.asked.empty());
        if (c.passes)
            EXPECT_EQ(deal.HasFlags(0x8000, 0), c.processedAfter);
    }
}

TEST_F(DealPropertiesModelTest, FlagWordsAreRecomputedFromTheForm)
{
    // Stale bits of the computed sets go; others stay.
    deal.SetFlagWords(0x170013 | 0x4, 0x3C | 0x1);
    Load([](InstrumentProperties::CRecord& record) { record.PropertyFlags = 0x10; });
    form.parties[{false, Form::FieldBroker}] = {8, L"user8"};
    form.ticked[Form::ItemDealIsQRB] = true;
    form.ticked[Form::ItemVoiceDeal] = true;
    form.ticked[Form::ItemOverrideCredit] = true;
    form.ticked[Form::ItemOTCGiveUp] = true;
    form.sleeves[0] = true;
    form.brokerage[1] = false;
    Model model(Inputs(Model::ModeAdd), form, confirmation);
    ASSERT_TRUE(model.OnOK()) << EditorText(LastMessage());
    // Aggressor broker (0x2), property 0x10, sleeve 0x10000, QRB, manual,
    // voice; the untouched 0x4.
    EXPECT_EQ(deal.GetFlags().GetFirst(), 0x2u | 0x10 | 0x10000 | 0x40000 | 0x80000 | 0x100000 | 0x4);
    // HVQ 0x1 stays; override credit 0x8, no aggressor brokerage 0x20, OTC 0x200.
    EXPECT_EQ(deal.GetFlags().GetSecond(), 0x1u | 0x8 | 0x20 | 0x200);
    EXPECT_EQ(model.GetOptionFlags(), Model::OptionOverrideCredit | Model::OptionServerTime);
}

TEST_F(DealPropertiesModelTest, ConfirmationCodesByMode)
{
    struct Case
    {
        int32_t mode;
        uint32_t code;
        bool showsWorkingCopy;
    };
    const Case cases[] = {
        {Model::ModeAdd, 13, true},       {Model::ModeClone, 16389, true}, {Model::ModeUpdate, 22, false},
        {Model::ModeDelete, 33, false},   {Model::ModeRestore, 65, false},
    };
    for (const Case& c : cases)
    {
        confirmation.shown.clear();
        Model model(Inputs(c.mode), form, confirmation);
        ASSERT_TRUE(model.OnOK()) << c.mode << EditorText(LastMessage());
        ASSERT_EQ(confirmation.shown.size(), 1u);
        EXPECT_EQ(confirmation.shown[0].code, c.code);
        EXPECT_EQ(confirmation.shown[0].shown, c.showsWorkingCopy ? &model.GetWorkingCopy() : &prior);
        EXPECT_EQ(confirmation.shown[0].edited, &model.GetWorkingCopy());
        EXPECT_EQ(confirmation.shown[0].style, 2);
    }
    // The view mode commits nothing and asks nothing; a refusal writes nothing.
    confirmation.shown.clear();
    Model view(Inputs(Model::ModeDeal), form, confirmation);
    EXPECT_TRUE(view.OnOK());
    EXPECT_TRUE(confirmation.shown.empty());
    confirmation.answer = platform::IDCANCEL;
    deal = CDealRecord();
    deal.SetInstLocator(tradingtest::kInstrument);
    Model refused(Inputs(Model::ModeAdd), form, confirmation);
    EXPECT_FALSE(refused.OnOK());
    EXPECT_EQ(confirmation.shown.size(), 1u);
    EXPECT_EQ(deal.GetChangeKind(), DealChangeNone);
    // Without the confirm input nothing is shown.
    Model::CInputs inputs = Inputs(Model::ModeAdd);
    inputs.confirmBeforeCommit = false;
    confirmation.shown.clear();
    Model silent(inputs, form, confirmation);
    EXPECT_TRUE(silent.OnOK());
    EXPECT_TRUE(confirmation.shown.empty());
}

TEST_F(DealPropertiesModelTest, DeleteAndRestoreWriteTheirFlags)
{
    deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(7, 0), L"lots");
    deal.SetFlags(0x80000000u, 0);
    const CDealRecord before = deal;
    {
        Model model(Inputs(Model::ModeDelete), form, confirmation);
        ASSERT_TRUE(model.OnOK());
        CDealRecord expected = before;
        expected.SetChangeKind(DealChangeDelete);
        expected.SetFlags(0x2000, 0);
        EXPECT_EQ(deal.GetChangeKind(), DealChangeDelete);
        EXPECT_EQ(deal.GetFlags(), expected.GetFlags());
        EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 7);
        EXPECT_EQ(deal.GetUnit(), L"lots");
        EXPECT_EQ(deal.GetInitiator(), before.GetInitiator());
    }
    form.ticked[Form::ItemVoiceDeal] = true;
    Model restore(Inputs(Model::ModeRestore), form, confirmation);
    ASSERT_TRUE(restore.OnOK());
    EXPECT_EQ(deal.GetChangeKind(), DealChangeUpdate);
    EXPECT_EQ(deal.GetFlags().GetFirst(), static_cast<uint32_t>(CDealFlags::VoiceDeal));
}

TEST_F(DealPropertiesModelTest, AddDefaultsCollectTheChosenFew)
{
    form.side = 2;
    form.ticked[Form::ItemDealIsQRB] = true;
    form.ticked[Form::ItemPopupConfirmation] = false;
    form.parties[{true, Form::FieldBroker}] = {8, L"user8"};
    Model model(Inputs(Model::ModeAddDefaults), form, confirmation);
    ASSERT_TRUE(model.OnOK());
    EXPECT_TRUE(confirmation.shown.empty());
    EXPECT_EQ(model.GetDefaultSide(), 2);
    EXPECT_TRUE(deal.HasFlags(CDealFlags::QRB));
    EXPECT_EQ(deal.GetInitiator().UserId, 8);
    EXPECT_EQ(deal.GetInitiator().UserName, L"");
    EXPECT_EQ(deal.GetAggressor().UserId, 9);
    EXPECT_EQ(model.GetOptionFlags() & Model::OptionPopupConfirm, 0u);
}
}

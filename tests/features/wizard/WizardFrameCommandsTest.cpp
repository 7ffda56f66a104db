// The workbook frame's price sheet wizard commands over a real frame and a
// session of sequential instruments, with the session choice, the chooser
// and the wizard's pages faked: their enabling, the session they build for,
// new, edited, copied and split sheets, and the new workbook of one price
// sheet. Then the pages of a sheet edited again (saved choices preset) and
// the overview tree's colours.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QEvent>

#include <gtest/gtest.h>

#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "features/wizard/InstSelectionPage.h"
#include "features/wizard/OverallSelectionPage.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/PriceSheetWizardCommands.h"
#include "features/wizard/SampleGridBase.h"
#include "features/wizard/SequenceTypeSelectionPage.h"
#include "features/wizard/WelcomePage.h"
#include "features/wizard/WizardSettings.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "grid/interests/GridObjectMakers.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/ScrollBarAttribute.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/ZentryGridView.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "packages/InstPermissionRecord.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ListCtrl.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "tests/features/wizard/WizardSession.h"
#include "tests/grid/workbook/WorkbookFrameFakes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/WizardWithTitle.h"
#include "ui/lists/KXTreeCtrl.h"
#include "platform/gridmodel/GXRange.h"

using gridmodel::ROWCOL;

using namespace nsWorkbookWiz;

namespace wizardframetest
{
constexpr int32_t kAccount = 7;
constexpr int32_t kOtherAccount = 8;
constexpr uint32_t kYears = 9;
// 40 trades single years and spreads of them, 43 single years only, 41 no
// years at all.
constexpr uint32_t kTraded = 40;
constexpr uint32_t kUntraded = 41;
constexpr uint32_t kSinglesOnly = 43;

// Years 2020 to 2040 (item id = the year): the current one always exists.
std::unique_ptr<CSequence> Years()
{
    auto years = std::make_unique<CSequenceUserDefined>(kYears, L"Years");
    for (uint16_t year = 2020; year <= 2040; ++year)
    {
        auto item = std::make_unique<CSequenceItem>(year, L"Y" + std::to_wstring(year));
        item->SetPosition(static_cast<uint16_t>(year - 2019));
        item->SetTradingWindow(CSystemTime(year, 1, 0, 1, 0, 0, 0, 0),
                               CSystemTime(static_cast<uint16_t>(year + 1), 1, 0, 1, 0, 0, 0, 0));
        EXPECT_TRUE(years->GetItems().Add(item));
    }
    return years;
}

// One period type of the years: single periods of the items, then a spread
// of the first two when asked.
CPeriodType YearsType(std::vector<uint16_t> items, bool spread = false)
{
    CPeriodType type(kYears, L"Years", kAccount);
    for (uint16_t year : items)
        type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(year, L"Y" + std::to_wstring(year)),
                                                 CSequenceItem(), 1, false, 0, 0, 0));
    if (spread && items.size() >= 2)
        type.AddPeriod(std::make_unique<CPeriod>(
            nullptr, CSequenceItem(items[0], L"Y" + std::to_wstring(items[0])),
            CSequenceItem(items[1], L"Y" + std::to_wstring(items[1])), 1, false, 0, 0, 0));
    return type;
}

// A session of account 7 whose trading database holds the years, the three
// instruments (offered: live, in a group, permitted) and every permission.
class WizardSession : public testsupport::SessionCollectionWiring<>, public testing::Test
{
protected:
    WizardSession()
    {
        recordstest::EnsureInstrumentPropertyTypes();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CToolsOptionsManager::Instance(m_folder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(m_folder.Path().wstring());
        m_subscribersBefore = SetInterestSubscriberMaker(&m_subscribers);
        m_database = std::make_unique<COrdoSessionTradingDB>();
        CClientTradingDB& trading = m_database->GetTradingDB();
        CInstCollection& instruments = trading.GetInstCollection();
        instruments.ResetIdCounters();
        std::unique_ptr<CSequence> years = Years();
        EXPECT_TRUE(instruments.AddSequence(years));
        for (auto [id, sequence] : {std::pair{kTraded, true}, std::pair{kUntraded, false}, std::pair{kSinglesOnly, true}})
        {
            std::unique_ptr<CInstTypeBase> instrument =
                wizardtest::Sequential(id, sequence ? std::optional<uint32_t>(kYears) : std::nullopt);
            if (id == kSinglesOnly)
            {
                instrument = wizardtest::Sequential(id, std::nullopt);
                auto adaptor = std::make_unique<CSequenceAdaptor>(static_cast<int32_t>(kYears),
                                                                  CSequenceAdaptor::FormSingle, 0);
                EXPECT_TRUE(static_cast<CInstTypeSequential&>(*instrument).AddSequenceAdaptor(adaptor, false));
            }
            instrument->SetFlags(instrument->GetFlags() | CInstTypeBase::FlagLiveInstrument);
            EXPECT_TRUE(instruments.AddInstrument(instrument));
        }
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(1);
        testsupport::WriteInstrumentGroup(groups, 4, 0x4000, {kTraded, kUntraded, kSinglesOnly}, L"Energy");
        groups.SeekToBegin();
        EXPECT_TRUE(instruments.GetInstrumentGroups().Read(groups));
        trading.GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        EXPECT_TRUE(trading.GetPermissions().BuildInstrumentTree());
        m_session.instruments = &instruments;
        m_session.factory.database->tradingDB = &trading;
        m_sessions.AddSession(m_session);
        m_contextBefore = CInterestContext::GetProcessWide();
        CInterestContext::SetProcessWide(&m_context);
        m_makerBefore = SetWorkbookSourceMaker(&m_maker);
        m_document = std::make_unique<CZentryDoc>(m_services);
    }
    ~WizardSession() override
    {
        m_document.reset();
        SetWorkbookSourceMaker(m_makerBefore);
        CInterestContext::SetProcessWide(m_contextBefore);
        m_sessions.RemoveSession(m_session);
        SetInterestSubscriberMaker(m_subscribersBefore);
        CWorkspaceManager::ReleaseInstance();
        CToolsOptionsManager::ReleaseInstance();
        platform::SetResourcePackage(nullptr);
    }

    const CInstTypeBase* Instrument(uint32_t id)
    {
        return m_database->GetTradingDB().GetInstCollection().FindInstrument(id);
    }
    std::unique_ptr<CPriceSheetWizard> MakeWizard(int32_t account = kAccount)
    {
        return std::make_unique<CPriceSheetWizard>(m_document.get(), account, m_folder.Path().wstring() + L"/");
    }
    // The choices a user makes on the pages.
    void Choose(CPriceSheetWizard& wizard, std::vector<uint32_t> instruments, std::vector<CPeriodType> types)
    {
        std::vector<const CInstTypeBase*> chosen;
        for (uint32_t id : instruments)
            chosen.push_back(Instrument(id));
        wizard.SetInstruments(chosen);
        wizard.SetPeriodTypes(types);
    }

    testsupport::CGuiApplication m_application;
    testsupport::TempDir m_folder;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    CDynamicInstLinkRegistry m_links{&m_sessions, m_loop, m_clock};
    CInterestSubscriberMaker m_subscribers;
    IInterestSubscriberMaker* m_subscribersBefore = nullptr;
    std::unique_ptr<COrdoSessionTradingDB> m_database;
    sessiontest::FakeSession m_session{kAccount, m_sessions, m_delayed, m_journal};
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, &m_links, &m_delayed, nullptr};
    CInterestContext* m_contextBefore = nullptr;
    CWorkbookSourceMaker m_maker{m_sessions};
    IWorkbookSourceMaker* m_makerBefore = nullptr;
    ZqMacro::CActionTypeRegistry m_steps;
    wizardtest::SheetServices m_services{m_steps};
    std::unique_ptr<CZentryDoc> m_document;
};

// The commands with the sessions, the chooser, the connect command and the
// pages faked: the pages make the choices the test gives and end with the
// result it gives.
class FakeCommands : public CPriceSheetWizardCommands
{
public:
    // The wizard is made for the document, its layout read from the folder.
    FakeCommands(CZentryWorkbookFrame& frame, CZentryDoc& document, std::wstring folder)
        : CPriceSheetWizardCommands(frame), m_document(document), m_folder(std::move(folder))
    {
    }

    struct CRun
    {
        int32_t account = 0;
        std::wstring name;
        bool editing = false;
        bool split = false;
    };

    std::vector<int32_t> accounts{kAccount};
    std::optional<int32_t> chosen;
    int chooserShown = 0;
    int connects = 0;
    int result = CPriceSheetWizard::kFinished;
    std::function<void(CPriceSheetWizard&)> choose;
    std::vector<CRun> runs;

protected:
    std::vector<int32_t> GetSessionAccounts() const override { return accounts; }
    std::optional<int32_t> ChooseAccount() override
    {
        ++chooserShown;
        return chosen;
    }
    void RunConnect() override { ++connects; }
    std::unique_ptr<CPriceSheetWizard> MakeWizard(int32_t account) override
    {
        return std::make_unique<CPriceSheetWizard>(&m_document, account, m_folder + L"/");
    }
    int RunPages(CPriceSheetWizard& wizard, bool editing) override
    {
        runs.push_back({wizard.GetAccountId(),
                        wizard.HasSettings() ? wizard.GetSettings().layout.GetSheetName() : std::wstring(), editing,
                        wizard.GetSplitSheet()});
        // The last page keeps the name it shows unless the user changes it.
        if (wizard.HasSettings())
            wizard.GetLayoutOption().SetSheetName(wizard.GetSettings().layout.GetSheetName());
        if (choose)
            choose(wizard);
        return result;
    }

private:
    CZentryDoc& m_document;
    std::wstring m_folder;
};

class WizardFrameCommands : public WizardSession
{
protected:
    WizardFrameCommands()
    {
        m_document->SetTitle(L"Desk.ru8");
        m_document->AddGridSheet()->SetName(L"Sheet 1");
        m_frame = std::make_unique<CZentryWorkbookFrame>(nullptr, m_frameContext, nullptr, &m_loop);
        m_frame->setAttribute(Qt::WA_DeleteOnClose, false);
        m_frame->resize(720, 420);
        m_frame->ShowDocument(*m_document, true);
        m_commands = std::make_unique<FakeCommands>(*m_frame, *m_document, m_folder.Path().wstring());
    }
    ~WizardFrameCommands() override
    {
        m_commands.reset();
        m_frame.reset();
    }

    std::vector<std::wstring> Tabs() const
    {
        std::vector<std::wstring> labels;
        for (int tab = 0; tab < m_frame->GetTabCount(); ++tab)
            labels.push_back(m_frame->GetTabLabel(tab));
        return labels;
    }
    std::vector<std::wstring> Sheets() const
    {
        std::vector<std::wstring> names;
        for (const auto& sheet : m_document->GetSheets().GetSheets())
            names.push_back(sheet->GetName());
        return names;
    }
    CBaseSheet* CurrentSheet() const
    {
        const int index = m_frame->GetSheetIndex(m_frame->GetCurrentTab());
        return index >= 0 ? m_document->GetSheets().GetAt(static_cast<size_t>(index)) : nullptr;
    }
    static const CWizardSettings* SettingsOf(const CBaseSheet* sheet)
    {
        if (const auto* grid = dynamic_cast<const CGridSheet*>(sheet))
            return dynamic_cast<const CWizardSettings*>(grid->GetDisplayOptions());
        if (const auto* split = dynamic_cast<const CSplitterSheet*>(sheet))
            return dynamic_cast<const CWizardSettings*>(split->GetPriceSheetSettings());
        return nullptr;
    }
    size_t ObjectsOf(const CBaseSheet* sheet) const
    {
        const auto* grid = dynamic_cast<const CGridSheet*>(sheet);
        return grid ? grid->GetMapper().GetObjects().size() : 0;
    }
    // One instrument and one type of two years, or two types for a split.
    void ChooseOnPages(bool split = false)
    {
        m_commands->choose = [this, split](CPriceSheetWizard& wizard)
        {
            std::vector<CPeriodType> types{YearsType({2030, 2031})};
            if (split)
                types.push_back(YearsType({2032}));
            Choose(wizard, {kTraded}, types);
            wizard.SetSplitSheet(split || wizard.GetSplitSheet());
        };
    }
    bool Enabled(unsigned id) const { return m_commands->IsEnabled(id); }

    workbookframetest::FakeFrameContext m_frameContext;
    std::unique_ptr<CZentryWorkbookFrame> m_frame;
    std::unique_ptr<FakeCommands> m_commands;
};

using Cmd = CPriceSheetWizardCommands;

class CloseCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++count;
        event->ignore();
        return true;
    }
    int count = 0;
};

TEST_F(WizardFrameCommands, TheSessionIsTheSheetsOwnTheOnlyOneOrTheChosenOne)
{
    ChooseOnPages();
    // No session: the frame's connect command instead of the wizard.
    m_commands->accounts = {};
    EXPECT_FALSE(m_commands->RunWizard(nullptr, false));
    EXPECT_EQ(m_commands->connects, 1);
    EXPECT_TRUE(m_commands->runs.empty());
    // One session: that one.
    m_commands->accounts = {kAccount};
    EXPECT_TRUE(m_commands->RunWizard(nullptr, false));
    ASSERT_EQ(m_commands->runs.size(), 1u);
    EXPECT_EQ(m_commands->runs[0].account, kAccount);
    EXPECT_EQ(m_commands->chooserShown, 0);
    // Several: the chooser; cancelled, nothing happens.
    m_commands->accounts = {kAccount, kOtherAccount};
    const std::vector<std::wstring> sheets = Sheets();
    EXPECT_FALSE(m_commands->RunWizard(nullptr, false));
    EXPECT_EQ(m_commands->chooserShown, 1);
    EXPECT_EQ(m_commands->runs.size(), 1u);
    EXPECT_EQ(Sheets(), sheets);
    m_commands->chosen = kOtherAccount;
    m_commands->result = gui::IDCANCEL;
    EXPECT_FALSE(m_commands->RunWizard(nullptr, false));
    ASSERT_EQ(m_commands->runs.size(), 2u);
    EXPECT_EQ(m_commands->runs[1].account, kOtherAccount);
    EXPECT_EQ(Sheets(), sheets) << "a cancelled wizard changes nothing";
    // A sheet of the wizard: the account its settings name, no chooser.
    CBaseSheet* built = CurrentSheet();
    ASSERT_NE(SettingsOf(built), nullptr);
    m_commands->result = CPriceSheetWizard::kFinished;
    EXPECT_TRUE(m_commands->RunWizard(built, false));
    EXPECT_EQ(m_commands->chooserShown, 2);
    ASSERT_EQ(m_commands->runs.size(), 3u);
    EXPECT_EQ(m_commands->runs[2].account, kAccount);
}

TEST_F(WizardFrameCommands, FinishBuildsANewSheetThatEditingRebuildsAndCopyingDuplicates)
{
    ChooseOnPages();
    m_commands->Run(Cmd::kNewPriceSheet);
    ASSERT_EQ(m_commands->runs.size(), 1u);
    EXPECT_EQ(m_commands->runs[0].name, L"Sheet 2") << "the default name";
    EXPECT_FALSE(m_commands->runs[0].editing);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Sheet 2", L"Sheet 1"}));
    CBaseSheet* built = CurrentSheet();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetName(), L"Sheet 2");
    const CWizardSettings* settings = SettingsOf(built);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->accountId, kAccount);
    ASSERT_EQ(settings->instruments.size(), 1u);
    EXPECT_EQ(settings->instruments[0].GetInstrumentId(), kTraded);
    const size_t objects = ObjectsOf(built);
    EXPECT_GT(objects, 0u) << "price objects on the sheet";
    EXPECT_TRUE(m_frame->IsWizardSheet());
    EXPECT_TRUE(m_document->IsModified());
    testsupport::GrabToPng(*m_frame, "wizard_frame_new_sheet");

    // Edited again: the same sheet, rebuilt from the new choices, under the
    // name given on the last page.
    m_commands->choose = [this](CPriceSheetWizard& wizard)
    {
        Choose(wizard, {kTraded, kSinglesOnly}, {YearsType({2030, 2031, 2032})});
        wizard.GetLayoutOption().SetSheetName(L"Energy");
    };
    m_commands->Run(Cmd::kEditPriceSheet);
    ASSERT_EQ(m_commands->runs.size(), 2u);
    EXPECT_EQ(m_commands->runs[1].name, L"Sheet 2");
    EXPECT_TRUE(m_commands->runs[1].editing);
    EXPECT_EQ(CurrentSheet(), built);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Energy", L"Sheet 1"}));
    EXPECT_EQ(SettingsOf(built)->instruments.size(), 2u);
    EXPECT_GT(ObjectsOf(built), objects);

    // Copied: a new sheet beside it under a name of its own; the original
    // keeps its objects.
    const size_t edited = ObjectsOf(built);
    m_commands->choose = nullptr;
    m_commands->Run(Cmd::kCopyPriceSheet);
    ASSERT_EQ(m_commands->runs.size(), 3u);
    EXPECT_EQ(m_commands->runs[2].name, L"Energy (2)");
    EXPECT_TRUE(m_commands->runs[2].editing);
    EXPECT_EQ(Sheets().size(), 3u);
    EXPECT_NE(CurrentSheet(), built);
    EXPECT_EQ(CurrentSheet()->GetName(), L"Energy (2)");
    EXPECT_EQ(ObjectsOf(built), edited);
    EXPECT_NE(SettingsOf(CurrentSheet()), nullptr);

    // A cancelled edit leaves the sheet as it was.
    m_commands->result = gui::IDCANCEL;
    m_commands->Run(Cmd::kEditPriceSheet);
    EXPECT_EQ(Sheets().size(), 3u);
    EXPECT_EQ(CurrentSheet()->GetName(), L"Energy (2)");
}

TEST_F(WizardFrameCommands, ASplitSheetEditedAgainReplacesTheOldOne)
{
    ChooseOnPages(true);
    m_commands->Run(Cmd::kNewPriceSheet);
    auto* split = dynamic_cast<CSplitterSheet*>(CurrentSheet());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetPaneCount(), 2u);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Sheet 2", L"Sheet 1"}));
    EXPECT_TRUE(m_frame->IsWizardSheet());
    testsupport::GrabToPng(*m_frame, "wizard_frame_split_sheet");

    // Edited again: the wizard starts split; a new split sheet with a pane
    // per period type takes the old one's place.
    m_commands->choose = [this](CPriceSheetWizard& wizard)
    { Choose(wizard, {kTraded}, {YearsType({2030}), YearsType({2031}), YearsType({2032})}); };
    m_commands->Run(Cmd::kEditPriceSheet);
    ASSERT_EQ(m_commands->runs.size(), 2u);
    EXPECT_TRUE(m_commands->runs[1].split);
    EXPECT_TRUE(m_commands->runs[1].editing);
    auto* again = dynamic_cast<CSplitterSheet*>(CurrentSheet());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, split);
    EXPECT_EQ(again->GetPaneCount(), 3u);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Sheet 2", L"Sheet 1"}));
    EXPECT_EQ(Sheets(), (std::vector<std::wstring>{L"Sheet 2", L"Sheet 1"}));
    EXPECT_EQ(m_frame->GetCurrentTab(), 0);

    // Copied: the old one stays.
    m_commands->Run(Cmd::kCopyPriceSheet);
    EXPECT_EQ(Sheets().size(), 3u);
    EXPECT_NE(CurrentSheet(), again);
    EXPECT_EQ(m_document->GetSheets().IndexOf(again) >= 0, true);
}

TEST_F(WizardFrameCommands, EditingIsRefusedInALinkedWorkbookWhileDesignModeIsNot)
{
    // A plain sheet: only the new-sheet commands.
    EXPECT_TRUE(Enabled(Cmd::kNewPriceSheet));
    EXPECT_TRUE(Enabled(Cmd::kNewWorkbookFromWizard));
    EXPECT_FALSE(Enabled(Cmd::kEditPriceSheet));
    EXPECT_FALSE(Enabled(Cmd::kCopyPriceSheet));
    ChooseOnPages();
    m_commands->Run(Cmd::kNewPriceSheet);

    std::wstring scheme;
    ASSERT_TRUE(GetWorkbookDocString(scheme, gui::CDocTemplate::regFileTypeId));
    struct Case
    {
        const char* what;
        bool linked;
        bool designAllowed;
        bool edit;
    };
    for (const Case& c : {Case{"own workbook", false, false, true}, Case{"linked, design allowed", true, true, true},
                          Case{"linked, design not allowed", true, false, false}})
    {
        SCOPED_TRACE(c.what);
        m_document->SetTitle(c.linked ? scheme + L"://server/Desk" : L"Desk.ru8");
        m_frameContext.designAllowed = c.designAllowed;
        EXPECT_EQ(Enabled(Cmd::kEditPriceSheet), c.edit);
        EXPECT_TRUE(Enabled(Cmd::kCopyPriceSheet));
        EXPECT_TRUE(Enabled(Cmd::kNewPriceSheet));
        EXPECT_TRUE(Enabled(Cmd::kNewWorkbookFromWizard));
    }
}

TEST_F(WizardFrameCommands, ANewWorkbookOfOnePriceSheetAsksFirstAndClosesWhenRefused)
{
    ChooseOnPages();
    m_document->AddGridSheet()->SetName(L"Other");
    m_frame->AddSheetViews(*m_document->GetSheets().GetAt(1));
    m_document->SetModifiedFlag(true);

    // The close requests the frame is sent are counted, not carried out.
    CloseCounter closes;
    m_frame->installEventFilter(&closes);

    // Changes kept: the question, no wizard, and the frame is asked to close.
    m_prompter.answers.push_back(platform::IDNO);
    m_commands->Run(Cmd::kNewWorkbookFromWizard);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Changes to the workbook will be lost. Continue?");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Price Sheet Wizard");
    EXPECT_TRUE(m_commands->runs.empty());
    EXPECT_FALSE(m_frame->isVisible());
    testsupport::ProcessEvents();
    EXPECT_EQ(closes.count, 1);

    // Yes and Finish: the built sheet alone is left, and the frame shows.
    m_frame->show();
    m_prompter.answers.push_back(platform::IDYES);
    m_commands->Run(Cmd::kNewWorkbookFromWizard);
    ASSERT_EQ(m_commands->runs.size(), 1u);
    EXPECT_EQ(Tabs(), std::vector<std::wstring>{L"Sheet 3"});
    EXPECT_EQ(Sheets(), std::vector<std::wstring>{L"Sheet 3"});
    EXPECT_NE(SettingsOf(CurrentSheet()), nullptr);
    EXPECT_TRUE(m_frame->isVisible());
    testsupport::ProcessEvents();
    EXPECT_EQ(closes.count, 1);

    // A cancelled wizard closes the frame too.
    m_document->SetModifiedFlag(false);
    m_commands->result = gui::IDCANCEL;
    m_commands->Run(Cmd::kNewWorkbookFromWizard);
    EXPECT_EQ(m_prompter.asked.size(), 2u) << "no question without changes";
    testsupport::ProcessEvents();
    EXPECT_EQ(closes.count, 2);
}

// A sheet shown in a window of its own goes with the workbook's other
// sheets: its window goes too, and nothing is left showing a removed sheet.
TEST_F(WizardFrameCommands, ANewWorkbookTakesTheWindowOfADetachedSheetWithIt)
{
    ChooseOnPages();
    workbookframetest::RecordingDetachedWndMaker maker;
    m_frame->SetDetachedWindowMaker(&maker);
    m_document->AddGridSheet()->SetName(L"Other");
    m_frame->AddSheetViews(*m_document->GetSheets().GetAt(1));
    m_frame->DetachTabByLabel(L"Other");
    ASSERT_EQ(m_frame->GetDetachedWindows().size(), 1u);
    ASSERT_EQ(Tabs(), std::vector<std::wstring>{L"Sheet 1"});
    m_document->SetModifiedFlag(false);

    m_commands->Run(Cmd::kNewWorkbookFromWizard);
    ASSERT_EQ(m_commands->runs.size(), 1u);
    EXPECT_TRUE(m_frame->GetDetachedWindows().empty());
    testsupport::ProcessEvents();
    EXPECT_EQ(Tabs(), std::vector<std::wstring>{L"Sheet 3"});
    EXPECT_EQ(Sheets(), std::vector<std::wstring>{L"Sheet 3"});
    EXPECT_EQ(CurrentSheet(), m_document->GetSheets().GetAt(0));
    EXPECT_NE(SettingsOf(CurrentSheet()), nullptr);
    m_frame->SetDetachedWindowMaker(nullptr);
}

// ---- A sheet edited again, and the overview's colours.

using WizardEditAgain = WizardSession;

std::vector<std::wstring> Texts(const gui::CListBox& list)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.GetText(i));
    return texts;
}

TEST_F(WizardEditAgain, TheSavedChoicesPresetEveryPage)
{
    // Saved: instruments down, two instruments, a type of the years, a type
    // of a sequence the account no longer has and one without periods.
    CWizardSettings saved;
    {
        std::unique_ptr<CPriceSheetWizard> first = MakeWizard();
        CPeriodType gone(99, L"Gone", kAccount);
        gone.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(1, L"G1"), CSequenceItem(), 1, false, 0, 0, 0));
        Choose(*first, {kSinglesOnly, kTraded}, {YearsType({2031, 2030}, true), gone, CPeriodType(kYears, L"Empty", kAccount)});
        first->GetLayoutOption().SetOrientation(0);
        first->GetLayoutOption().SetSheetName(L"Energy");
        saved = first->MakeSettings();
    }
    std::unique_ptr<CPriceSheetWizard> wizard = MakeWizard();
    wizard->LoadSettings(saved);

    {
        CWizardWithTitle dialog(CBaseWizardDialog::kHideHelp);
        CWelcomePage welcome(*wizard, m_document.get(), false);
        welcome.SetEditing(true);
        dialog.AddPage(&welcome);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(gui::IsDlgButtonChecked(&welcome, CWelcomePage::kInstrumentsDown));
        EXPECT_FALSE(gui::IsDlgButtonChecked(&welcome, CWelcomePage::kPeriodsDown));
        EXPECT_FALSE(welcome.GetDlgItem(CWelcomePage::kSplit)->isEnabled()) << "a sheet edited again stays as it is";
        EXPECT_EQ(welcome.GetSample()->GetValueRowCol(3, 1), L"Instrument A");
        testsupport::GrabToPng(dialog, "wizard_edit_again_welcome");
    }
    ASSERT_EQ(wizard->GetOfferedInstruments().size(), 3u);
    {
        CWizardWithTitle dialog(CBaseWizardDialog::kHideHelp);
        CInstSelectionPage instruments(*wizard, m_document.get());
        dialog.AddPage(&instruments);
        ASSERT_TRUE(dialog.Create());
        ASSERT_NE(instruments.GetChosenList(), nullptr);
        EXPECT_EQ(Texts(*instruments.GetChosenList()), (std::vector<std::wstring>{L"I43", L"I40"}));
        EXPECT_EQ(Texts(*instruments.GetAvailableList()), std::vector<std::wstring>{L"I41"});
        EXPECT_TRUE(instruments.IsComplete());
        testsupport::GrabToPng(dialog, "wizard_edit_again_instruments");
    }
    {
        CWizardWithTitle dialog(CBaseWizardDialog::kHideHelp);
        CSequenceTypeSelectionPage periods(*wizard, m_document.get());
        dialog.AddPage(&periods);
        ASSERT_TRUE(dialog.Create());
        ASSERT_EQ(periods.GetTypeList()->GetItemCount(), 1) << "the lost sequence's and the empty type are dropped";
        EXPECT_EQ(periods.GetTypeList()->GetItemText(0, 0), L"Years");
        ASSERT_EQ(periods.GetPeriodList()->GetItemCount(), 3);
        EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 0), L"Y2031");
        EXPECT_EQ(periods.GetPeriodList()->GetItemText(1, 0), L"Y2030");
        EXPECT_EQ(periods.GetPeriodList()->GetItemText(2, 0), L"Y2031 x Y2030");
        testsupport::GrabToPng(dialog, "wizard_edit_again_periods");
    }
    {
        CWizardWithTitle dialog(CBaseWizardDialog::kHideHelp);
        COverallSelectionPage overview(*wizard, m_document.get());
        dialog.AddPage(&overview);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(gui::GetWindowTextOf(overview.GetDlgItem(COverallSelectionPage::kName)), L"Energy");
    }
}

// The overview: a period type is red under an instrument without its
// sequence; a period red as well where the instrument does not allow its
// form; a group takes the colour of its last period.
TEST_F(WizardEditAgain, TheOverviewTreeColoursWhatAnInstrumentCannotShow)
{
    std::unique_ptr<CPriceSheetWizard> wizard = MakeWizard();
    Choose(*wizard, {kTraded, kUntraded, kSinglesOnly},
           {YearsType({2030, 2031}, true), CPeriodType(kYears, L"Empty", kAccount)});
    CWizardWithTitle dialog(CBaseWizardDialog::kHideHelp);
    COverallSelectionPage overview(*wizard, m_document.get());
    dialog.AddPage(&overview);
    ASSERT_TRUE(dialog.Create());
    CKXTreeCtrl* tree = overview.GetTree();
    ASSERT_NE(tree, nullptr);
    testsupport::GrabToPng(dialog, "wizard_overview_colours");

    const auto find = [tree](std::vector<std::wstring> path)
    {
        gui::HTREEITEM item = nullptr;
        for (const std::wstring& caption : path)
        {
            gui::HTREEITEM child = item ? tree->GetChildItem(item) : tree->GetRootItem();
            while (child && tree->GetItemText(child) != caption)
                child = tree->GetNextSiblingItem(child);
            if (!child)
                return static_cast<gui::HTREEITEM>(nullptr);
            item = child;
        }
        return item;
    };
    constexpr gui::COLORREF red = COverallSelectionPage::kRed;
    constexpr gui::COLORREF black = COverallSelectionPage::kBlack;
    struct Case
    {
        std::vector<std::wstring> path;
        gui::COLORREF colour;
    };
    const std::vector<Case> cases{
        {{L"I40", L"Years"}, black},
        {{L"I40", L"Years", L"Single Period", L"Y2030"}, black},
        {{L"I40", L"Years", L"Period Spread"}, black},
        {{L"I40", L"Years", L"Period Spread", L"Y2030 x Y2031"}, black},
        {{L"I41", L"Years"}, red},
        {{L"I41", L"Years", L"Single Period"}, red},
        {{L"I41", L"Years", L"Single Period", L"Y2031"}, red},
        {{L"I41", L"Years", L"Period Spread"}, red},
        {{L"I43", L"Years"}, black},
        {{L"I43", L"Years", L"Single Period"}, black},
        {{L"I43", L"Years", L"Single Period", L"Y2030"}, black},
        {{L"I43", L"Years", L"Period Spread"}, red},
        {{L"I43", L"Years", L"Period Spread", L"Y2030 x Y2031"}, red},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.path.back()) + " of " + platform::ToUtf8(c.path.front()));
        const gui::HTREEITEM item = find(c.path);
        ASSERT_NE(item, nullptr);
        gui::COLORREF colour = 0x123456;
        ASSERT_TRUE(tree->GetItemTextColour(item, colour));
        EXPECT_EQ(colour, c.colour);
    }
    // A type without periods has no node; each instrument shows its type.
    EXPECT_EQ(find({L"I40", L"Empty"}), nullptr);
    EXPECT_EQ(tree->GetChildItem(find({L"I40", L"Years"})) != nullptr, true);
}

// ---- A price sheet saved and opened again.

// What the program registers at start-up for reading workbooks back: the
// grid objects, the cell attributes of prices, scroll bars and the wizard's
// extent, and the wizard's settings.
class WorkbookReading
{
public:
    WorkbookReading()
    {
        RegisterGridObjectMakers(m_objects);
        m_objectsBefore = SetGridObjectFactory(&m_objects);
        m_settingsBefore = SetWizardSettingsFactory(&m_settings);
        CGXPriceColourAttribute::Register();
        CScrollBarAttribute::Register();
        CWizardTopLevelAttribute::Register();
    }
    ~WorkbookReading()
    {
        SetWizardSettingsFactory(m_settingsBefore);
        SetGridObjectFactory(m_objectsBefore);
    }

private:
    CGridObjectFactory m_objects;
    IGridObjectFactory* m_objectsBefore = nullptr;
    CWizardSettingsFactory m_settings;
    IWizardSettingsFactory* m_settingsBefore = nullptr;
};

// What a sheet's view shows of the look a price sheet is built with.
struct SheetLook
{
    bool horizontalLines = true;
    bool verticalLines = true;
    int32_t defaultRowHeight = 0;
    std::vector<int32_t> rowHeights;
    ROWCOL frozenRows = 0;
    gridmodel::CGXStyle standard;

    static SheetLook Of(CZentryGridView& view)
    {
        const gridmodel::CGXGridParam& param = *view.GetParam();
        SheetLook look;
        look.horizontalLines = param.GetProperties().GetSwitch(gridmodel::CGXProperties::displayHorzLines);
        look.verticalLines = param.GetProperties().GetSwitch(gridmodel::CGXProperties::displayVertLines);
        look.defaultRowHeight = view.GetDefaultRowHeight();
        for (ROWCOL row = 0; row <= view.GetRowCount(); ++row)
            look.rowHeights.push_back(view.GetRowHeight(row));
        look.frozenRows = view.GetFrozenRows();
        look.standard = param.GetStylesMap().GetStandardStyle();
        return look;
    }
};

// Pixels dark enough to be text within a rectangle of the image.
int TextPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 96)
                ++dark;
    return dark;
}

// The caption cell over the block, as the frozen rows draw it.
QRect CaptionRect(CZentryGridView& view, ROWCOL row, ROWCOL col)
{
    QTableView* pane = view.GetFrozenRowsView();
    if (!pane)
        return {};
    const QRect cell = pane->visualRect(pane->model()->index(static_cast<int>(row - 1), static_cast<int>(col - 1)));
    // Inside the cell's borders.
    return QRect(pane->viewport()->mapTo(&view, cell.topLeft()), cell.size()).adjusted(2, 2, -2, -2);
}

// Saved in design mode and opened from the file into a new frame as the
// program opens a workbook: the sheet keeps its look (no grid lines, the
// row heights it was built with, the wizard's base style) instead of taking
// a new sheet's, and in design mode the caption over the block, a covered
// cell of the frozen rows, names its object as it did before saving.
TEST_F(WizardFrameCommands, ASavedPriceSheetOpensAgainAsItWasBuilt)
{
    WorkbookReading reading;
    m_commands->choose = [this](CPriceSheetWizard& wizard)
    { Choose(wizard, {kTraded}, {YearsType({2030, 2031, 2032}, true)}); };
    m_commands->Run(Cmd::kNewPriceSheet);
    CGridSheet* built = nullptr;
    CZentryGridView* view = m_frame->GetCurrentGridView(&built);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(built, nullptr);
    m_document->SetViewModeFlag(true);
    const SheetLook before = SheetLook::Of(*view);
    ASSERT_FALSE(before.horizontalLines);
    ASSERT_FALSE(before.verticalLines);
    ASSERT_EQ(before.frozenRows, 2u);
    ASSERT_NE(before.defaultRowHeight, gridmodel::CGXGridParam::kDefaultRowHeight)
        << "the sheet's rows are not a new grid's";

    // The caption: the covered block of the first row and the object at its
    // top-left cell.
    gridmodel::CGXRange caption;
    ROWCOL captionCol = 1;
    while (captionCol <= view->GetColCount() && !view->GetCoveredCellsRowCol(1, captionCol, caption))
        ++captionCol;
    ASSERT_LE(captionCol, view->GetColCount());
    ASSERT_NE(built->GetDispObjAt(caption.top, caption.left), nullptr);
    std::wstring captionName;
    built->GetDispObjAt(caption.top, caption.left)->GetName(captionName);
    EXPECT_EQ(captionName, L"I40 Y2030");
    testsupport::ProcessEvents();
    const QImage builtImage = view->grab().toImage();
    EXPECT_GT(TextPixels(builtImage, CaptionRect(*view, caption.top, caption.left)), 0)
        << "design mode names the caption's object";
    testsupport::GrabToPng(*m_frame, "wizard_sheet_before_saving");

    const std::wstring path = m_folder.Path().wstring() + L"/Desk.ru8";
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    auto reopened = std::make_unique<CZentryDoc>(m_services);
    ASSERT_TRUE(reopened->OnOpenDocument(path));
    EXPECT_TRUE(m_prompter.asked.empty());
    auto frame = std::make_unique<CZentryWorkbookFrame>(nullptr, m_frameContext, nullptr, &m_loop);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->resize(m_frame->size());
    frame->ShowDocument(*reopened, true);
    reopened->SetViewModeFlag(false);
    reopened->SetViewModeFlag(true);
    ASSERT_EQ(frame->GetTabLabel(frame->GetCurrentTab()), L"Sheet 2");
    CGridSheet* sheet = nullptr;
    CZentryGridView* again = frame->GetCurrentGridView(&sheet);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(sheet, nullptr);

    const SheetLook after = SheetLook::Of(*again);
    EXPECT_EQ(after.horizontalLines, before.horizontalLines);
    EXPECT_EQ(after.verticalLines, before.verticalLines);
    EXPECT_EQ(after.defaultRowHeight, before.defaultRowHeight);
    EXPECT_EQ(after.rowHeights, before.rowHeights);
    EXPECT_EQ(after.frozenRows, before.frozenRows);
    EXPECT_TRUE(after.standard == before.standard) << "the wizard's base style";
    ASSERT_NE(sheet->GetDispObjAt(caption.top, caption.left), nullptr);
    std::wstring nameAgain;
    sheet->GetDispObjAt(caption.top, caption.left)->GetName(nameAgain);
    EXPECT_EQ(nameAgain, captionName);

    testsupport::ProcessEvents();
    const QImage reopenedImage = again->grab().toImage();
    testsupport::GrabToPng(*frame, "wizard_sheet_opened_again");
    EXPECT_GT(TextPixels(reopenedImage, CaptionRect(*again, caption.top, caption.left)), 0);
    // Drawn alike, pixel for pixel.
    EXPECT_TRUE(reopenedImage == builtImage);
    frame.reset();
    reopened.reset();
}
}

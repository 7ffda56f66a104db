// The trading object properties dialog over a test instrument pane: the
// controls of each kind, the checks before a record is built, the list of
// objects to insert, placing them all or none, editing an object's settings
// and the sessions' comings and goings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/PricesInterest.h"
#include "grid/objects/EditInterestDlg.h"
#include "grid/objects/FieldListDlg.h"
#include "grid/views/GridDispObjMapper.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/PriceObjectTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"

namespace edit_interest_dlg_test
{
using priceobjecttest::FakeSpecifier;
using dialogscript::Checked;
using dialogscript::Click;
using dialogscript::Type;

const CInstLocator kChosen(10, 0, 0, 0, 0);

// The instrument chooser as a test sets it: an account, a locator and
// whether the choice is valid; it builds records of the test specifier of
// its account, and notes what the dialog told it.
class CTestPane : public CAbstractInstSelectionDlg
{
public:
    explicit CTestPane(IInstrumentSourceRegistry& registry) : CAbstractInstSelectionDlg(270), m_registry(registry) {}

    int32_t GetSelectedSession() const override { return account; }
    CInstLocator GetSelectedLocator() const override { return locator; }
    bool IsSelectionValid() const override { return valid; }
    bool RemoveSession(int32_t sessionId) override
    {
        removed.push_back(sessionId);
        return true;
    }
    void RefreshSession(int32_t sessionId) override { refreshed.push_back(sessionId); }
    std::unique_ptr<CInterestEditData> CreateEditData(int32_t typeId, bool orientation, int32_t firstRow,
                                                      int32_t lastRow, const CInterestFieldListSpecificsInterface& fields,
                                                      bool readOnly, bool dynamic, bool excludeOwnPrices,
                                                      bool ownFirmPricesAsTradable,
                                                      bool partialOwnPriceColouring) const override
    {
        if (refuse)
            return nullptr;
        const FakeSpecifier specifier(account, locator);
        if (typeId == CInterestEditData::kAggregatedType)
            return std::make_unique<CInterestEditData>(orientation, firstRow, lastRow, &m_registry, &specifier, fields,
                                                       dynamic, excludeOwnPrices, ownFirmPricesAsTradable,
                                                       partialOwnPriceColouring);
        if (typeId == CInterestEditData::kDealTickerType || typeId == CInterestEditData::kTickerType ||
            typeId == CInterestEditData::kMarketEventType)
            return std::make_unique<CInterestEditData>(typeId, orientation, firstRow, lastRow, account, locator,
                                                       CInterestEditData::InstrumentList{locator}, fields,
                                                       CSingleMessage(), readOnly, dynamic, false);
        return std::make_unique<CInterestEditData>(typeId, orientation, firstRow, lastRow, &m_registry, &specifier,
                                                   fields, readOnly, dynamic);
    }
    bool SetSpecifier(const IInterestInstrumentSpecifier& specifier) override
    {
        const auto& fake = dynamic_cast<const FakeSpecifier&>(specifier);
        account = fake.accountId;
        locator = fake.locator;
        return true;
    }
    bool SetSelection(int32_t accountKey, const std::vector<CInstLocator>&) override
    {
        account = accountKey;
        return true;
    }
    void ResetSelection() override { ++resets; }

    // The user's choice.
    void Choose(int32_t chosenAccount, const CInstLocator& chosen, bool isValid)
    {
        account = chosenAccount;
        locator = chosen;
        valid = isValid;
        NotifyListener();
    }

    int32_t account = 0;
    CInstLocator locator;
    bool valid = false;
    bool refuse = false;
    int resets = 0;
    std::vector<int32_t> removed;
    std::vector<int32_t> refreshed;

private:
    IInstrumentSourceRegistry& m_registry;
};

class CTestPaneMaker : public IInstSelectionPaneMaker
{
public:
    CTestPaneMaker() : m_before(SetInstSelectionPaneMaker(this)) {}
    ~CTestPaneMaker() override { SetInstSelectionPaneMaker(m_before); }
    std::unique_ptr<CAbstractInstSelectionDlg> MakeSourcePane(Zentry::ServerConnection::COrdoCollection&,
                                                              IInstrumentSourceRegistry& registry,
                                                              uint32_t templateId) override
    {
        EXPECT_EQ(templateId, 270u);
        return Made(registry);
    }
    std::unique_ptr<CAbstractInstSelectionDlg> MakeFilterPane(Zentry::ServerConnection::COrdoCollection&,
                                                              int32_t accountKey) override
    {
        filterAccount = accountKey;
        return Made(*sources);
    }

    IInstrumentSourceRegistry* sources = nullptr;
    CTestPane* last = nullptr;
    int32_t filterAccount = -1;

private:
    std::unique_ptr<CAbstractInstSelectionDlg> Made(IInstrumentSourceRegistry& registry)
    {
        auto pane = std::make_unique<CTestPane>(registry);
        last = pane.get();
        return pane;
    }
    IInstSelectionPaneMaker* m_before;
};

// Instrument details from the layer that brings them: a catalogue of the
// account and instrument chosen.
class CDetailsKind : public IInterestEditKind
{
public:
    CDetailsKind() : m_before(SetInterestEditKind(CInterestEditData::kDetailsType, this)) {}
    ~CDetailsKind() override { SetInterestEditKind(CInterestEditData::kDetailsType, m_before); }
    void FillDefaultCatalogue(const CInterestEditData&, CInterestFieldList& catalogue) const override
    {
        catalogue.Add(1, L"Name");
        catalogue.Add(2, L"Code");
    }
    void FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                        CInterestFieldList& secondary) const override
    {
        primary.Add(accountKey, L"Account");
        secondary.Add(static_cast<int32_t>(locator.GetInstrumentId()), L"Instrument");
    }
    std::unique_ptr<CGridDispObj> CreateInterest(const CInterestEditData&, CInterestContext&, gridmodel::ROWCOL,
                                                 gridmodel::ROWCOL, gui::CGXGridView&) const override
    {
        return nullptr;
    }

private:
    IInterestEditKind* m_before;
};

class EditInterestDlgTest : public ::testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    EditInterestDlgTest()
    {
        panes.sources = &sources;
        grid.SetRowCount(30, gridmodel::kUpdateNone);
        grid.SetColCount(2, gridmodel::kUpdateNone);
        mapper.SetGrid(&grid);
    }
    ~EditInterestDlgTest() override { mapper.RemoveObjectsInRanges({gridmodel::CGXRange::Table()}); }
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    // Runs the dialog with the script; a script that did not end it ends
    // with Cancel.
    int Run(CEditInterestDlg& dialog, const std::function<void()>& script)
    {
        bool ran = false;
        const int result = dialogscript::RunModal(dialog, [&] {
            ran = true;
            script();
            if (dialog.isVisible())
                dialog.EndDialog(gui::IDCANCEL);
        });
        EXPECT_TRUE(ran) << "the dialog did not open";
        return result;
    }
    // Adds the first offered field of the field list pane.
    static void AddFirstField(CEditInterestDlg& dialog)
    {
        CEditFieldList& editor = dialog.GetFieldPane()->GetEditor();
        editor.GetAvailableBox().clearSelection();
        editor.GetAvailableBox().SetSel(1, true);
        std::vector<CInterestFieldList::Field> added;
        editor.AddSelected(added, CBidAskFieldsList::SideBid);
    }
    static bool Enabled(CEditInterestDlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    static bool Visible(CEditInterestDlg& dialog, int id) { return dialog.GetDlgItem(id)->isVisibleTo(&dialog); }
    static QListWidget& Added(CEditInterestDlg& dialog)
    {
        return *qobject_cast<QListWidget*>(dialog.GetDlgItem(CEditInterestDlg::kAddedList));
    }
    std::vector<std::wstring> AskedTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : prompter.asked)
            texts.push_back(box.text);
        return texts;
    }

    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    priceobjecttest::ScopedPriceObjectMakers makers;
    IInstrumentSourceRegistry& sources = makers.subscribers.registry;
    CTestPaneMaker panes;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CInterestReg registry{nullptr, nullptr, nullptr, loop, clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, &registry, nullptr, nullptr, nullptr};
    gui::CGXGridView grid;
    CGridDispObjMapper mapper;
    CCreateInterestCollection collection{context, sources, mapper, 1, 1, grid};
};

TEST_F(EditInterestDlgTest, InsertingPricesObjectsChecksEachAddAndPlacesThemAllOrNone)
{
    CEditInterestDlg dialog(m_sessions, sources, 113, 105, collection);
    const int result = Run(dialog, [&] {
        CTestPane& pane = *panes.last;
        EXPECT_EQ(dialog.GetWindowText(), L"Prices Object");
        EXPECT_FALSE(Enabled(dialog, gui::IDOK));
        EXPECT_FALSE(Enabled(dialog, CEditInterestDlg::kAddButton));
        EXPECT_TRUE(Checked(dialog, CEditInterestDlg::kPlaceBelow));
        EXPECT_TRUE(Visible(dialog, CEditInterestDlg::kDynamicCheck));
        EXPECT_FALSE(Visible(dialog, CEditInterestDlg::kExcludeOwnCheck));
        EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kFirstRowEdit), L"1");
        EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kLastRowEdit), L"3");
        pane.Choose(7, kChosen, true);
        EXPECT_TRUE(Enabled(dialog, CEditInterestDlg::kAddButton));

        // Each failed check shows its message and adds nothing.
        struct Case
        {
            const char* first;
            const char* last;
            CInstLocator locator;
            bool withField;
            std::wstring message; // empty: added
        };
        const CInstLocator range(10, CInstLocator::PeriodRange, 1, 5, 5);
        const CInstLocator pair(10, CInstLocator::PeriodPair, 1, 5, 5);
        const CInstLocator backwards(10, CInstLocator::PeriodRange, 1, 6, 5);
        const Case cases[] = {
            {"3", "1", kChosen, false, CEditInterestDlg::kRowOrderText},
            {"1", "3", pair, false, CEditInterestDlg::kPeriodOrderText},
            {"1", "3", backwards, false, CEditInterestDlg::kPeriodOrderText},
            {"1", "3", range, false, gui::LoadResourceString(CEditInterestDlg::kNoFieldsString)},
            {"1", "3", range, true, L""},
            {"2", "2", kChosen, false, L""},
            {"1", "1", kChosen, false, L""},
        };
        size_t added = 0;
        for (const Case& c : cases)
        {
            prompter.asked.clear();
            Type(dialog, CEditInterestDlg::kFirstRowEdit, c.first);
            Type(dialog, CEditInterestDlg::kLastRowEdit, c.last);
            pane.Choose(7, c.locator, true);
            if (c.withField)
                AddFirstField(dialog);
            Click(dialog, CEditInterestDlg::kAddButton);
            if (c.message.empty())
            {
                EXPECT_TRUE(prompter.asked.empty()) << c.first << c.last;
                ++added;
            }
            else
            {
                EXPECT_EQ(AskedTexts(), std::vector<std::wstring>{c.message});
                EXPECT_EQ(prompter.asked.back().caption, platform::GetApplicationTitle());
            }
            EXPECT_EQ(collection.GetCount(), added);
        }
        EXPECT_EQ(Added(dialog).count(), 3);
        EXPECT_EQ(Added(dialog).item(0)->text(), QStringLiteral("Account 7, Number of Fields: 1, Depth: 3"));
        EXPECT_EQ(Added(dialog).item(1)->text(), QStringLiteral("Account 7, Number of Fields: 1, Depth: 1"));
        EXPECT_TRUE(Enabled(dialog, gui::IDOK));
        EXPECT_EQ(pane.resets, 3);

        // Side by side, the third object runs past the last column: nothing
        // is placed and the dialog stays open.
        Click(dialog, CEditInterestDlg::kPlaceAcross);
        EXPECT_FALSE(Checked(dialog, CEditInterestDlg::kPlaceBelow));
        prompter.asked.clear();
        Click(dialog, gui::IDOK);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, L"A Trading Object does not fit on the grid.");
        EXPECT_EQ(prompter.asked[0].caption, L"Invalid Trading Object");
        EXPECT_NE(prompter.asked[0].flags & platform::MB_ICONERROR, 0u);
        EXPECT_TRUE(mapper.GetObjects().empty());
        EXPECT_TRUE(dialog.IsModalLoopRunning());

        // Removing entry 2 of three selects and loads entry 1; removing
        // entry 0 then leaves one entry and no selection.
        dialogscript::ChooseRow(dialog, CEditInterestDlg::kAddedList, 2);
        Click(dialog, CEditInterestDlg::kRemoveButton);
        EXPECT_EQ(Added(dialog).count(), 2);
        EXPECT_EQ(Added(dialog).currentRow(), 1);
        EXPECT_EQ(dialog.GetSettings().GetFirstRow(), 1);
        EXPECT_EQ(dialog.GetSettings().GetLastRow(), 1);
        EXPECT_TRUE(Enabled(dialog, CEditInterestDlg::kRemoveButton));
        dialogscript::ChooseRow(dialog, CEditInterestDlg::kAddedList, 0);
        EXPECT_EQ(dialog.GetSettings().GetLastRow(), 2) << "a selected entry is loaded";
        Click(dialog, CEditInterestDlg::kRemoveButton);
        EXPECT_EQ(Added(dialog).count(), 1);
        EXPECT_EQ(Added(dialog).currentRow(), -1);
        EXPECT_EQ(collection.GetCount(), 1u);
        testsupport::GrabToPng(dialog, "edit_interest_dialog_insert_prices");

        // Below one another the last one fits.
        Click(dialog, CEditInterestDlg::kPlaceBelow);
        Click(dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    ASSERT_EQ(mapper.GetObjects().size(), 1u);
    const auto* placed = dynamic_cast<const CPricesInterest*>(mapper.GetObjects().begin()->second.get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetFirstDepth(), 1u);
    EXPECT_EQ(placed->GetLastDepth(), 1u);
}

TEST_F(EditInterestDlgTest, EachKindShowsItsOwnControls)
{
    struct Case
    {
        int32_t type;
        uint32_t templateId;
        const wchar_t* title;
        bool firstRowEnabled;
        bool dynamicShown;
        bool optionsShown;
        bool fieldsShown;
        bool tickerEnabled;
        bool addEnabled;
    };
    const Case cases[] = {
        {105, 113, L"Prices Object", true, true, false, true, false, false},
        {110, 113, L"Aggregated Prices Object", false, true, true, true, false, false},
        {103, 114, L"Instrument Details Object", false, true, false, true, false, false},
        {107, 239, L"Deal Ticker Object", false, false, false, true, false, true},
        {109, 239, L"Ticker Object", false, true, false, true, true, true},
        {112, 239, L"Deprecated Market Event Ticker Object", false, false, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CEditInterestDlg::GetKindTemplate(c.type), c.templateId);
        CEditInterestDlg dialog(m_sessions, sources, c.templateId, c.type, collection);
        Run(dialog, [&] {
            EXPECT_EQ(dialog.GetWindowText(), c.title);
            if (QWidget* first = dialog.GetDlgItem(CEditInterestDlg::kFirstRowEdit))
                EXPECT_EQ(first->isEnabled(), c.firstRowEnabled);
            EXPECT_EQ(Visible(dialog, CEditInterestDlg::kDynamicCheck), c.dynamicShown);
            if (dialog.GetDlgItem(CEditInterestDlg::kPartialColouringCheck))
                EXPECT_EQ(Visible(dialog, CEditInterestDlg::kPartialColouringCheck), c.optionsShown);
            EXPECT_EQ(dialog.GetFieldPane()->isVisibleTo(&dialog), c.fieldsShown);
            EXPECT_EQ(Enabled(dialog, CEditInterestDlg::kAddButton), c.addEnabled);
            if (c.templateId != 239)
                return;
            EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kOrientationFalse), L"Top");
            EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kOrientationTrue), L"Bottom");
            EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kFirstRowLabel), L"Newest Item");
            EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kLastRowLabel), L"Number of Items");
            EXPECT_EQ(Enabled(dialog, CEditInterestDlg::kTickerOptionCheck), c.tickerEnabled);
            EXPECT_EQ(Checked(dialog, CEditInterestDlg::kTickerOptionCheck), c.tickerEnabled)
                << "the default ticker option of 109 and 112";
        });
    }
    EXPECT_EQ(panes.filterAccount, 0);
}

TEST_F(EditInterestDlgTest, AggregatedOptionsAndTheSessionsComingsAndGoings)
{
    CEditInterestDlg dialog(m_sessions, sources, 113, 110, collection);
    Run(dialog, [&] {
        CTestPane& pane = *panes.last;
        Click(dialog, CEditInterestDlg::kExcludeOwnCheck);
        Click(dialog, CEditInterestDlg::kPartialColouringCheck);
        EXPECT_FALSE(Checked(dialog, CEditInterestDlg::kExcludeOwnCheck));
        EXPECT_FALSE(Enabled(dialog, CEditInterestDlg::kExcludeOwnCheck));
        EXPECT_FALSE(Enabled(dialog, CEditInterestDlg::kOwnFirmCheck));
        Click(dialog, CEditInterestDlg::kPartialColouringCheck);
        EXPECT_TRUE(Enabled(dialog, CEditInterestDlg::kExcludeOwnCheck));
        EXPECT_TRUE(Enabled(dialog, CEditInterestDlg::kOwnFirmCheck));
        Click(dialog, CEditInterestDlg::kOwnFirmCheck);

        m_sessions.PublishConnectionProgress(CComsProgressPackage(4, CComsProgressPackage::SessionRemoved));
        m_sessions.PublishConnectionProgress(CComsProgressPackage(5, CComsProgressPackage::SessionStarted));
        m_sessions.PublishConnectionProgress(CComsProgressPackage(6, CComsProgressPackage::LoggedIn));
        EXPECT_EQ(pane.removed, std::vector<int32_t>{4});
        EXPECT_EQ(pane.refreshed, std::vector<int32_t>{5});

        pane.Choose(7, kChosen, true);
        AddFirstField(dialog);
        Type(dialog, CEditInterestDlg::kLastRowEdit, "5");
        Click(dialog, CEditInterestDlg::kAddButton);
        // A pane that makes no record stops Add without a message.
        pane.refuse = true;
        Click(dialog, CEditInterestDlg::kAddButton);
        EXPECT_TRUE(prompter.asked.empty());
    });
    ASSERT_EQ(collection.GetCount(), 1u);
    const auto* record = dynamic_cast<const CInterestEditData*>(collection.GetAt(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetType(), 110);
    EXPECT_EQ(record->GetFirstRow(), 0);
    EXPECT_EQ(record->GetLastRow(), 4);
    EXPECT_FALSE(record->GetExcludeOwnPrices());
    EXPECT_TRUE(record->GetOwnFirmPricesAsTradable());
    EXPECT_FALSE(record->GetPartialOwnPriceColouring());
}

TEST_F(EditInterestDlgTest, EditingInstrumentDetailsShowsTheObjectsSettingsAndReadsTheChoiceBack)
{
    CDetailsKind kind;
    const FakeSpecifier shown(6, kChosen);
    CServerDetailsInterestFieldList fields;
    fields.AddField(1, 0);
    CInterestEditData record(103, true, 0, 4, &sources, &shown, fields, false, true);
    record.SetDetailsOption(true);
    CEditInterestDlg dialog(m_sessions, 114, record);
    const int result = Run(dialog, [&] {
        CTestPane& pane = *panes.last;
        EXPECT_EQ(dialog.GetWindowText(), L"Instrument Details Object Properties");
        EXPECT_EQ(pane.account, 6) << "the pane shows the object's specifier";
        for (const int id : {CEditInterestDlg::kAddedList, CEditInterestDlg::kAddButton, CEditInterestDlg::kRemoveButton,
                             CEditInterestDlg::kDetailsRowsFrame, CEditInterestDlg::kLastRowEdit})
            EXPECT_FALSE(Visible(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, gui::IDOK));
        EXPECT_TRUE(Checked(dialog, CEditInterestDlg::kOrientationTrue));
        EXPECT_TRUE(Checked(dialog, CEditInterestDlg::kDynamicCheck));
        EXPECT_TRUE(Checked(dialog, CEditInterestDlg::kEditableCheck));
        EXPECT_TRUE(Checked(dialog, CEditInterestDlg::kDetailsOptionCheck));
        EXPECT_TRUE(Enabled(dialog, CEditInterestDlg::kDetailsOptionCheck));
        // The chosen instrument's catalogues; an invalid choice disables OK
        // and falls back to the kind's own.
        CEditFieldList& editor = dialog.GetFieldPane()->GetEditor();
        pane.Choose(6, kChosen, true);
        EXPECT_EQ(editor.GetCatalogue().GetFields(), (std::vector<CInterestFieldList::Field>{{6, L"Account"}}));
        EXPECT_EQ(editor.GetSecondaryCatalogue().GetFields(),
                  (std::vector<CInterestFieldList::Field>{{10, L"Instrument"}}));
        pane.Choose(6, kChosen, false);
        EXPECT_FALSE(Enabled(dialog, gui::IDOK));
        EXPECT_EQ(editor.GetCatalogue().GetCount(), 2u);
        EXPECT_EQ(editor.GetSecondaryCatalogue().GetCount(), 0u);
        pane.Choose(6, kChosen, true);
        testsupport::GrabToPng(dialog, "edit_interest_dialog_details_properties");

        // Any click on "Editable" clears the details option; cleared, it
        // also disables it.
        Click(dialog, CEditInterestDlg::kEditableCheck);
        EXPECT_FALSE(Checked(dialog, CEditInterestDlg::kDetailsOptionCheck));
        EXPECT_FALSE(Enabled(dialog, CEditInterestDlg::kDetailsOptionCheck));
        Click(dialog, CEditInterestDlg::kOrientationFalse);
        Click(dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    const CInterestEditData& chosen = dialog.GetSettings();
    EXPECT_TRUE(chosen.IsReadOnly());
    EXPECT_FALSE(chosen.GetDetailsOption());
    EXPECT_FALSE(chosen.GetOrientation());
    EXPECT_TRUE(chosen.IsDynamic());
    EXPECT_EQ(chosen.GetLastRow(), 4) << "the hidden row edit keeps the object's value";
    EXPECT_EQ(chosen.GetDetailsFields().GetIds(), std::vector<int32_t>{1});
    EXPECT_EQ(dynamic_cast<const FakeSpecifier*>(chosen.GetSpecifier())->accountId, 6);
}
}

namespace edit_interest_dlg_test
{
// The dialog that is open, driven by the script once it shows.
void WhenOpen(const std::function<void(CEditInterestDlg&)>& script)
{
    QTimer::singleShot(0, [script] {
        auto* dialog = dynamic_cast<CEditInterestDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        script(*dialog);
        if (dialog->isVisible())
            dialog->EndDialog(gui::IDCANCEL);
    });
}

TEST_F(EditInterestDlgTest, TheProgramsDialogsEditAPricesObjectAndInsertThroughTheCollection)
{
    CInterestContext* const before = CInterestContext::GetProcessWide();
    CInterestContext::SetProcessWide(&context);
    CEditInterestDialogs dialogs;

    // A prices object's properties: its settings in, the chosen ones out.
    const FakeSpecifier shown(7, kChosen);
    CInterestProperties offered;
    offered.typeId = 105;
    offered.firstRow = 1;
    offered.lastRow = 3;
    offered.registry = &sources;
    offered.specifier = &shown;
    offered.fields = priceobjecttest::BidAskFields({{6, 1}});
    WhenOpen([](CEditInterestDlg& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), L"Prices Object Properties");
        EXPECT_EQ(dialogscript::Text(dialog, CEditInterestDlg::kFirstRowEdit), L"2");
        Type(dialog, CEditInterestDlg::kLastRowEdit, "6");
        Click(dialog, CEditInterestDlg::kDynamicCheck);
        Click(dialog, gui::IDOK);
    });
    const std::optional<CInterestProperties> edited = dialogs.Edit(offered, nullptr);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->firstRow, 1u);
    EXPECT_EQ(edited->lastRow, 5u);
    EXPECT_TRUE(edited->dynamic);
    EXPECT_EQ(edited->registry, &sources);
    ASSERT_NE(edited->chosenSpecifier, nullptr);
    EXPECT_EQ(dynamic_cast<const FakeSpecifier&>(*edited->chosenSpecifier).accountId, 7);
    EXPECT_EQ(edited->fields.GetEntries(), offered.fields.GetEntries());
    // Cancel answers nothing.
    WhenOpen([](CEditInterestDlg&) {});
    EXPECT_FALSE(dialogs.Edit(offered, nullptr));

    // The insert command's run: OK after one Add places the object.
    WhenOpen([this](CEditInterestDlg& dialog) {
        panes.last->Choose(7, kChosen, true);
        AddFirstField(dialog);
        Click(dialog, CEditInterestDlg::kAddButton);
        Click(dialog, gui::IDOK);
    });
    EXPECT_TRUE(dialogs.Run(nullptr, sources, 113, 105, collection, grid));
    EXPECT_EQ(mapper.GetObjects().size(), 1u);
    // Without a pane for the kind nothing opens.
    IInstSelectionPaneMaker* const installed = SetInstSelectionPaneMaker(nullptr);
    EXPECT_FALSE(dialogs.Run(nullptr, sources, 113, 105, collection, grid));
    SetInstSelectionPaneMaker(installed);
    CInterestContext::SetProcessWide(before);
}
}

namespace edit_interest_dlg_test
{
// An instrument details object's properties through the program's editor:
// the dialog opens with the object's fields, read-only flag and details
// option, and the object made on OK has what the user chose there.
TEST_F(EditInterestDlgTest, TheProgramsEditorOpensAndChangesAnInstrumentDetailsObject)
{
    CInterestContext* const contextBefore = CInterestContext::GetProcessWide();
    CInterestContext::SetProcessWide(&context);
    CEditInterestDialogs dialogs;
    IInterestPropertiesEditor* const editorBefore = SetInterestPropertiesEditor(&dialogs);
    CDetailsKind kind;
    CServerDetailsInterestFieldList fields;
    fields.AddField(1, 0);
    CInstDetailsInterest object(&context, &grid, 1, 1, fields, false, sources, FakeSpecifier(7, kChosen), true, false,
                                uint8_t{0}, false);
    std::vector<int32_t> chosenFields;
    WhenOpen([&](CEditInterestDlg& dialog) {
        CEditFieldList& editor = dialog.GetFieldPane()->GetEditor();
        EXPECT_EQ(editor.GetFieldList().GetCount(), 1u);
        EXPECT_FALSE(Checked(dialog, CEditInterestDlg::kEditableCheck)) << "the object is read only";
        EXPECT_FALSE(Enabled(dialog, CEditInterestDlg::kDetailsOptionCheck));
        panes.last->Choose(7, kChosen, true);
        AddFirstField(dialog);
        for (size_t i = 0; i < editor.GetFieldList().GetCount(); ++i)
        {
            int32_t id = 0;
            int32_t side = 0;
            editor.GetFieldList().GetAt(i, id, side);
            chosenFields.push_back(id);
        }
        Click(dialog, CEditInterestDlg::kEditableCheck);
        Click(dialog, CEditInterestDlg::kDetailsOptionCheck);
        Click(dialog, gui::IDOK);
    });
    std::unique_ptr<CGridDispObj> edited(object.EditProperties(nullptr));
    auto* details = dynamic_cast<CInstDetailsInterest*>(edited.get());
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(chosenFields.size(), 2u);
    EXPECT_EQ(details->GetFields().GetIds(), chosenFields);
    EXPECT_FALSE(details->IsReadOnly());
    EXPECT_TRUE(details->IsDirectEntry());
    SetInterestPropertiesEditor(editorBefore);
    CInterestContext::SetProcessWide(contextBefore);
}
}

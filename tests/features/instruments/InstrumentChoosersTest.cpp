// The instrument choosers offscreen over two trading sessions: the tree of
// every session, the period lists under it, the trigger sequences of the
// rolling chooser, and the group objects' instrument locator with its modal
// dialog; each grabbed to a picture.

#include "features/instruments/GroupInterestInstLocator.h"
#include "features/instruments/InstSelectDlg.h"
#include "features/instruments/InstSelectPeriodDlg.h"
#include "features/instruments/InstSelectRollingDlg.h"
#include "features/instruments/RollingChooserPane.h"
#include "features/instruments/StandardInstrumentSourceDlg.h"
#include "features/instruments/StandardInstrumentSpecifier.h"

#include "grid/interests/InterestEditData.h"
#include "grid/interests/BidAskFieldsList.h"
#include "packages/InstPermissionRecord.h"
#include "settings/PersistableDetails.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace choosertests
{
constexpr int32_t kAnn = 9;
constexpr int32_t kBob = 12;
constexpr uint32_t kBrent = 10;
constexpr uint32_t kPower = 30;
constexpr uint32_t kMonths = 5;
constexpr uint32_t kQuarters = 6;
constexpr uint32_t kExact = 7;
constexpr uint32_t kLonger = 8;
constexpr uint32_t kWeeks = 9;

CSystemTimeSpan Days(int32_t days, int16_t minutes = 0) { return CSystemTimeSpan(days, 0, minutes, 0, 0); }

// Items "<prefix>1"... of equal length from the start, trading over their
// own period.
std::unique_ptr<CSequence> Periods(uint32_t id, const wchar_t* name, const wchar_t* prefix, CSystemTime start,
                                   const CSystemTimeSpan& length, uint32_t count)
{
    auto sequence = std::make_unique<CSequenceUserDefined>(id, name);
    for (uint32_t index = 1; index <= count; ++index)
    {
        auto item = std::make_unique<CSequenceItem>(index, prefix + std::to_wstring(index));
        item->SetPosition(index);
        const CSystemTime end = start + length;
        item->SetTradingWindow(start, end);
        item->SetPeriod(start, end);
        EXPECT_TRUE(sequence->GetItems().Add(item));
        start = end;
    }
    return sequence;
}

// Month M3 is current now; M2 was current twenty days ago, when quarter Q1
// ended. Exact periods are 0.7 times a month long, Longer ones a minute
// more, Weeks are short.
void FillDatabase(CClientTradingDB& database, const CSystemTime& now)
{
    CInstCollection& collection = database.GetInstCollection();
    collection.ResetIdCounters();
    testsupport::AddTo(collection, Periods(kMonths, L"Months", L"M", now - Days(75), Days(30), 6));
    testsupport::AddTo(collection, Periods(kQuarters, L"Quarters", L"Q", now - Days(110), Days(90), 3));
    testsupport::AddTo(collection, Periods(kExact, L"Exact", L"E", now - Days(10), Days(21), 2));
    testsupport::AddTo(collection, Periods(kLonger, L"Longer", L"L", now - Days(10), Days(21, 1), 2));
    testsupport::AddTo(collection, Periods(kWeeks, L"Weeks", L"W", now - Days(3), Days(7), 2));
    testsupport::AddTo(collection, instrumenttreetest::Make<CInstTypeAtomic>(kBrent, L"Brent"));
    testsupport::AddTo(collection,
                       instrumenttreetest::MakeSequentialOn(kPower, L"Power", {{static_cast<int32_t>(kMonths), 0x700}}));
    instrumenttreetest::SetGroups(collection, {{0, -1, L"Instruments", 0x80000000u, {}},
                                               {1, 0, L"Energy", 0x80000000u, {static_cast<int32_t>(kBrent),
                                                                                 static_cast<int32_t>(kPower)}}});
    database.GetPermissions().AddPendingRecord(
        CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
    EXPECT_TRUE(database.GetPermissions().BuildInstrumentTree());
}

CInstLocator SinglePeriod(uint32_t item) { return CInstLocator(kPower, 0x105, kMonths, item, 0); }
CInstLocator Range(uint32_t first, uint32_t second) { return CInstLocator(kPower, 0x40D, kMonths, first, second); }

gui::HTREEITEM Find(CKXTreeCtrl& tree, std::initializer_list<const wchar_t*> path)
{
    gui::HTREEITEM item = nullptr;
    for (const wchar_t* caption : path)
    {
        gui::HTREEITEM child = item ? tree.GetChildItem(item) : tree.GetRootItem();
        while (child && tree.GetItemText(child) != caption)
            child = tree.GetNextSiblingItem(child);
        if (!child)
            return nullptr;
        item = child;
    }
    return item;
}

std::vector<std::wstring> Entries(const gui::CComboBox& list)
{
    std::vector<std::wstring> texts;
    for (int index = 0; index < list.GetCount(); ++index)
        texts.push_back(list.GetLBText(index));
    return texts;
}

std::wstring Selected(const gui::CComboBox& list)
{
    return list.GetCurSel() < 0 ? L"" : list.GetLBText(list.GetCurSel());
}

std::wstring LabelText(const gui::CDialog& dialog, int id)
{
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
    return label ? label->text().toStdWString() : L"?";
}

// The user's choice in a list, as the list tells its dialog.
void Choose(gui::CComboBox& list, int index)
{
    list.SetCurSel(index);
    emit list.activated(index);
}

class CRecordingListener : public CAbstractInstSelectionDlg::IListener
{
public:
    void OnSelectionChanged(bool valid, bool activated) override { heard.emplace_back(valid, activated); }
    std::vector<std::pair<bool, bool>> heard;
};

// A host window that notes the keys that reach it.
class CKeyHost : public QWidget
{
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// Two sessions (Ann's and Bob's) with the same instruments; the server
// time of both is now.
class InstrumentChoosers : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    InstrumentChoosers()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        using Pair = std::pair<sessiontest::FakeSession*, CClientTradingDB*>;
        for (const auto& [session, database] : {Pair{&m_ann, &m_annDatabase}, Pair{&m_bob, &m_bobDatabase}})
        {
            FillDatabase(*database, m_now);
            session->factory.database->tradingDB = database;
            session->instruments = &database->GetInstCollection();
            session->serverTime = m_now;
        }
        m_bob.account.name = L"Bob";
        m_sessions.AddSession(m_ann);
        m_sessions.AddSession(m_bob);
        m_host.resize(420, 460);
        m_place = new QLabel(&m_host);
        m_place->setGeometry(10, 10, 300, 400);
    }
    ~InstrumentChoosers() override
    {
        m_sessions.RemoveSession(m_bob);
        m_sessions.RemoveSession(m_ann);
        platform::SetResourcePackage(nullptr);
    }

    template <typename Dialog> void Open(Dialog& dialog)
    {
        dialog.SetListener(&m_listener);
        ASSERT_TRUE(dialog.CreateNested(&m_host, m_place));
        m_host.show();
    }

    testsupport::CGuiApplication m_app;
    const CSystemTime m_now = CSystemTime::Now();
    CClientTradingDB m_annDatabase;
    CClientTradingDB m_bobDatabase;
    sessiontest::FakeSession m_ann{kAnn, m_sessions, m_delayed, m_journal};
    sessiontest::FakeSession m_bob{kBob, m_sessions, m_delayed, m_journal};
    CKeyHost m_host;
    QLabel* m_place = nullptr;
    CRecordingListener m_listener;
};

TEST_F(InstrumentChoosers, EverySessionHasARootCaptionedWithItsAccountAndGoesAlone)
{
    CInstSelectDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    CKXTreeCtrl& tree = dialog.GetTree();
    ASSERT_NE(Find(tree, {L"Ann", L"Energy", L"Brent"}), nullptr);
    ASSERT_NE(Find(tree, {L"Bob", L"Energy", L"Power"}), nullptr);
    testsupport::GrabToPng(m_host, "instrument_select_dialog");

    EXPECT_TRUE(dialog.RemoveSession(kBob));
    EXPECT_FALSE(dialog.RemoveSession(kBob));
    EXPECT_EQ(Find(tree, {L"Bob"}), nullptr);
    ASSERT_NE(Find(tree, {L"Ann", L"Energy", L"Brent"}), nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(tree.GetRootItem()), nullptr);
    // A refresh brings the branch back.
    dialog.RefreshSession(kBob);
    EXPECT_NE(Find(tree, {L"Bob", L"Energy", L"Brent"}), nullptr);
}

TEST_F(InstrumentChoosers, OnlyAnInstrumentWithoutChildrenIsAValidSelection)
{
    CInstSelectDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    CKXTreeCtrl& tree = dialog.GetTree();

    tree.SelectItem(Find(tree, {L"Bob", L"Energy"}));
    EXPECT_EQ(dialog.GetSelectedSession(), kBob);
    EXPECT_EQ(dialog.GetSelectedLocator(), CInstLocator());
    EXPECT_FALSE(dialog.IsSelectionValid());
    ASSERT_NE(dialog.GetSelectedGroup(), nullptr);
    EXPECT_EQ(dialog.GetSelectedGroup()->GetGroupId(), 1);

    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Brent"}));
    EXPECT_EQ(dialog.GetSelectedSession(), kAnn);
    EXPECT_EQ(dialog.GetSelectedLocator(), CInstLocator(kBrent, 0, 0, 0, 0));
    EXPECT_TRUE(dialog.IsSelectionValid());
    ASSERT_FALSE(m_listener.heard.empty());
    EXPECT_EQ(m_listener.heard.back(), std::make_pair(true, false));

    // A double click activates the selection.
    gui::RECT rect{};
    ASSERT_TRUE(tree.GetItemRect(tree.GetSelectedItem(), rect, true));
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, QPoint(rect.left + 2, rect.top + 2));
    EXPECT_EQ(m_listener.heard.back(), std::make_pair(true, true));

    // A sequence's period kind has children of none, but no periods yet.
    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Power"}));
    EXPECT_FALSE(dialog.IsSelectionValid());

    // Settings of a new object carry the selection; a selection made
    // elsewhere is taken when it names one instrument.
    const CBidAskFieldsList fields;
    EXPECT_TRUE(dialog.SetSelection(kBob, {CInstLocator(kBrent, 0, 0, 0, 0)}));
    EXPECT_EQ(dialog.GetSelectedSession(), kBob);
    const std::unique_ptr<CInterestEditData> data =
        dialog.CreateEditData(105, false, 1, 2, fields, false, false, false, false, false);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(dialog.SetSelection(kAnn, {}));
    EXPECT_FALSE(dialog.SetSelection(kAnn, {CInstLocator(kBrent, 0, 0, 0, 0), SinglePeriod(3)}));
    EXPECT_FALSE(dialog.SetSelection(kAnn, {CInstLocator(99, 0, 0, 0, 0)}));
    EXPECT_EQ(dialog.GetSelectedSession(), kBob);
}

TEST_F(InstrumentChoosers, ASelectionBeforeTheWindowIsKeptAndMadeWhenItOpens)
{
    CInstSelectDlg unknown(&m_sessions, false, -1);
    // The answer only checks the arguments: the instrument is looked for
    // when the window opens.
    EXPECT_TRUE(unknown.SelectInstrument(kAnn, CInstLocator(99, 0, 0, 0, 0)));
    EXPECT_FALSE(unknown.SelectInstrument(0, CInstLocator(kBrent, 0, 0, 0, 0)));
    EXPECT_FALSE(unknown.SelectInstrument(kAnn, CInstLocator()));

    CInstSelectDlg dialog(&m_sessions, false, -1);
    EXPECT_TRUE(dialog.SelectInstrument(kBob, CInstLocator(kBrent, 0, 0, 0, 0)));
    EXPECT_EQ(dialog.GetSelectedSession(), 0);
    Open(dialog);
    EXPECT_EQ(dialog.GetSelectedSession(), kBob);
    EXPECT_EQ(dialog.GetSelectedLocator(), CInstLocator(kBrent, 0, 0, 0, 0));
    EXPECT_EQ(dialog.GetTree().GetSelectedItem(), Find(dialog.GetTree(), {L"Bob", L"Energy", L"Brent"}));

    // A refill keeps it.
    dialog.Refill();
    EXPECT_EQ(dialog.GetSelectedSession(), kBob);
    EXPECT_EQ(dialog.GetSelectedLocator(), CInstLocator(kBrent, 0, 0, 0, 0));
    EXPECT_EQ(dialog.GetTree().GetSelectedItem(), Find(dialog.GetTree(), {L"Bob", L"Energy", L"Brent"}));
}

TEST_F(InstrumentChoosers, TheFirstRootStaysOpenWhenTheOptionsSaySo)
{
    for (const uint32_t options : {0u, CInstSelectDlg::kFirstRootFixed})
    {
        CInstSelectDlg dialog(&m_sessions, false, -1, CInstSelectDlg::kTemplateId, options);
        Open(dialog);
        CKXTreeCtrl& tree = dialog.GetTree();
        const gui::HTREEITEM first = tree.GetRootItem();
        EXPECT_EQ(tree.Expand(first, gui::TVE_COLLAPSE), options == 0) << options;
        EXPECT_TRUE(tree.Expand(tree.GetNextSiblingItem(first), gui::TVE_COLLAPSE)) << options;
        EXPECT_TRUE(tree.Expand(Find(tree, {L"Ann", L"Energy"}), gui::TVE_COLLAPSE)) << options;
        dialog.DestroyWindow();
    }
}

TEST_F(InstrumentChoosers, EnterAndEscapeGoToTheWindowThePaneSitsIn)
{
    CInstSelectDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    QTest::keyClick(&dialog.GetTree(), Qt::Key_Return);
    QTest::keyClick(&dialog.GetTree(), Qt::Key_Escape);
    EXPECT_EQ(m_host.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
    EXPECT_TRUE(dialog.isVisible());

    // A pane in no other window cancels itself on Escape.
    CInstSelectDlg alone(&m_sessions, false, -1);
    ASSERT_TRUE(alone.Create(nullptr, 0));
    alone.show();
    QTest::keyClick(&alone.GetTree(), Qt::Key_Escape);
    EXPECT_FALSE(alone.isVisible());
}

TEST_F(InstrumentChoosers, TheScrollStateIsKeptAsScrollInfoRecordsAndTakenOnlyByATreeThatScrolls)
{
    m_place->setGeometry(10, 10, 120, 60);
    CInstSelectDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    QApplication::processEvents();
    QScrollBar& bar = *dialog.GetTree().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    bar.setValue(bar.maximum());
    CPersistableDetails details(L"CInstSelectDlg");
    dialog.Save(details);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(details.GetBytes(L"VScrollInfo", stored));
    ASSERT_EQ(stored.size(), 28u);
    // Size, mask and position of the record.
    EXPECT_EQ(stored[0], 28);
    EXPECT_EQ(stored[4], 0x17);
    EXPECT_EQ(stored[20] | stored[21] << 8, bar.maximum());
    ASSERT_TRUE(details.GetBytes(L"HScrollInfo", stored));
    EXPECT_EQ(stored.size(), 28u);

    bar.setValue(0);
    dialog.Load(details);
    EXPECT_EQ(bar.value(), bar.maximum());

    // A record of another size is ignored.
    bar.setValue(0);
    std::vector<uint8_t> shortened;
    details.GetBytes(L"VScrollInfo", shortened);
    shortened.pop_back();
    CPersistableDetails damaged(L"CInstSelectDlg");
    damaged.SetBytes(L"VScrollInfo", shortened);
    dialog.Load(damaged);
    EXPECT_EQ(bar.value(), 0);

    // A bar that does not scroll, or was never set, takes nothing.
    std::vector<uint8_t> record;
    details.GetBytes(L"VScrollInfo", record);
    QScrollBar still(Qt::Vertical);
    still.setRange(0, 0);
    EXPECT_FALSE(CInstSelectDlg::ApplyScrollInfo(still, record));
    QScrollBar unset(Qt::Vertical);
    unset.setRange(0, 91);
    unset.setPageStep(10);
    EXPECT_FALSE(CInstSelectDlg::ApplyScrollInfo(unset, record));
    QScrollBar scrolling(Qt::Vertical);
    scrolling.setRange(0, 5);
    EXPECT_TRUE(CInstSelectDlg::ApplyScrollInfo(scrolling, record));
    EXPECT_EQ(scrolling.value(), bar.maximum());
}

TEST_F(InstrumentChoosers, ThePeriodListsFollowThePeriodKindOfTheSelection)
{
    CInstSelectPeriodDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    CKXTreeCtrl& tree = dialog.GetTree();
    gui::CComboBox& start = dialog.GetStartList();
    gui::CComboBox& end = dialog.GetEndList();

    // No period bits: both lists empty and disabled.
    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Brent"}));
    EXPECT_EQ(start.GetCount(), 0);
    EXPECT_FALSE(start.isEnabled());
    EXPECT_FALSE(end.isEnabled());
    EXPECT_EQ(LabelText(dialog, CInstSelectPeriodDlg::kPeriodLabel), L"Start &Period:");

    // A single period: the start list from the current month, the label
    // for one period.
    const gui::HTREEITEM single = Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Single Period"});
    ASSERT_NE(single, nullptr);
    tree.SelectItem(single);
    EXPECT_EQ(Entries(start), (std::vector<std::wstring>{L"M3", L"M4", L"M5", L"M6"}));
    EXPECT_EQ(Selected(start), L"M3");
    EXPECT_TRUE(start.isEnabled());
    EXPECT_EQ(end.GetCount(), 0);
    EXPECT_FALSE(end.isEnabled());
    EXPECT_EQ(LabelText(dialog, CInstSelectPeriodDlg::kPeriodLabel), L"&Period:");
    EXPECT_EQ(dialog.GetSelectedLocator(), SinglePeriod(3));
    EXPECT_TRUE(dialog.IsSelectionValid());

    // A range: both lists, the end one period on.
    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Period Range"}));
    EXPECT_EQ(LabelText(dialog, CInstSelectPeriodDlg::kPeriodLabel), L"Start &Period:");
    EXPECT_EQ(Selected(start), L"M3");
    EXPECT_EQ(Selected(end), L"M4");
    EXPECT_TRUE(end.isEnabled());
    EXPECT_EQ(dialog.GetSelectedLocator(), Range(3, 4));
    EXPECT_TRUE(dialog.IsSelectionValid());
    testsupport::GrabToPng(m_host, "instrument_select_period_dialog");

    // An end before the start is no selection; a later one is.
    Choose(start, 2);
    EXPECT_EQ(dialog.GetSelectedLocator(), Range(5, 4));
    EXPECT_FALSE(dialog.IsSelectionValid());
    EXPECT_EQ(m_listener.heard.back(), std::make_pair(false, false));
    Choose(end, 3);
    EXPECT_EQ(dialog.GetSelectedLocator(), Range(5, 6));
    EXPECT_EQ(m_listener.heard.back(), std::make_pair(true, false));

    // The selected session goes: the lists go with it.
    EXPECT_TRUE(dialog.RemoveSession(kAnn));
    EXPECT_EQ(start.GetCount(), 0);
    EXPECT_FALSE(start.isEnabled());
    EXPECT_FALSE(end.isEnabled());
}

TEST_F(InstrumentChoosers, APeriodBeforeTheCurrentOneStaysSelectableAndAdvancingEndsAtTheLastEntry)
{
    CInstSelectPeriodDlg dialog(&m_sessions, false, -1);
    Open(dialog);
    ASSERT_TRUE(dialog.SelectInstrument(kBob, SinglePeriod(1)));
    gui::CComboBox& start = dialog.GetStartList();
    EXPECT_EQ(Entries(start), (std::vector<std::wstring>{L"M1", L"M2", L"M3", L"M4", L"M5", L"M6"}));
    EXPECT_EQ(Selected(start), L"M1");
    EXPECT_EQ(dialog.GetSelectedLocator(), SinglePeriod(1));

    // From no entry to the first; from the last to none, the period kept.
    start.SetCurSel(-1);
    dialog.AdvancePeriods();
    EXPECT_EQ(Selected(start), L"M1");
    start.SetCurSel(4);
    dialog.AdvancePeriods();
    EXPECT_EQ(Selected(start), L"M6");
    EXPECT_EQ(dialog.GetSelectedLocator(), SinglePeriod(6));
    dialog.AdvancePeriods();
    EXPECT_EQ(start.GetCurSel(), -1);
    EXPECT_EQ(dialog.GetSelectedLocator(), SinglePeriod(6));

    // A range moves both ends.
    ASSERT_TRUE(dialog.SelectInstrument(kBob, Range(3, 4)));
    dialog.AdvancePeriods();
    EXPECT_EQ(dialog.GetSelectedLocator(), Range(4, 5));
}

TEST_F(InstrumentChoosers, OnlySequencesWithLongerPeriodsAreOfferedAsTriggers)
{
    CInstSelectRollingDlg dialog(&m_sessions, true, false, -1);
    Open(dialog);
    CKXTreeCtrl& tree = dialog.GetTree();
    auto* roll = qobject_cast<QCheckBox*>(dialog.GetDlgItem(CInstSelectRollingDlg::kRollBox));
    ASSERT_NE(roll, nullptr);

    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Brent"}));
    EXPECT_EQ(dialog.GetTriggerList().GetCount(), 0);
    EXPECT_FALSE(roll->isEnabled());
    EXPECT_EQ(dialog.GetRollingSpec(), CRollingTrigger());

    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Single Period"}));
    // Exactly 0.7 times a month is not enough; a minute more is.
    EXPECT_EQ(Entries(dialog.GetTriggerList()), (std::vector<std::wstring>{L"Months", L"Quarters", L"Longer"}));
    EXPECT_TRUE(roll->isEnabled());
    EXPECT_TRUE(roll->isChecked());
    // Without a trigger chosen there is nothing to roll with.
    EXPECT_EQ(dialog.GetTriggerList().GetCurSel(), -1);
    EXPECT_EQ(dialog.GetRollingSpec(), CRollingTrigger());

    // With the quarters the periods start at the month current when the
    // quarter last rolled.
    Choose(dialog.GetTriggerList(), 1);
    EXPECT_EQ(Selected(dialog.GetStartList()), L"M3");
    EXPECT_EQ(Entries(dialog.GetStartList()).front(), L"M2");
    EXPECT_EQ(dialog.GetRollingSpec(), CRollingTrigger(true, kQuarters, 2, 0, 0));
    testsupport::GrabToPng(m_host, "instrument_select_rolling_dialog");

    // The choice is remembered for the sequence.
    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Brent"}));
    tree.SelectItem(Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Single Period"}));
    EXPECT_EQ(Selected(dialog.GetTriggerList()), L"Quarters");

    // Unticking the roll box turns rolling off and greys the triggers.
    roll->click();
    EXPECT_FALSE(dialog.GetTriggerList().isEnabled());
    EXPECT_FALSE(dialog.GetRollingSpec().enabled);

    // The session goes: so do the triggers.
    EXPECT_TRUE(dialog.RemoveSession(kAnn));
    EXPECT_EQ(dialog.GetTriggerList().GetCount(), 0);
    EXPECT_FALSE(roll->isEnabled());
    EXPECT_FALSE(roll->isChecked());
}

TEST_F(InstrumentChoosers, APeriodLengthCountsWholeMinutes)
{
    auto sequence = Periods(1, L"S", L"S", m_now, CSystemTimeSpan(1, 2, 3, 59, 999), 1);
    const CSequenceItem* item = sequence->GetItems().FindItem(1);
    EXPECT_EQ(CInstSelectRollingDlg::PeriodDuration(*sequence, item), 1440 + 120 + 3);
    // Without an item, the one current now.
    auto old = Periods(2, L"O", L"O", m_now - Days(30), Days(2), 2);
    EXPECT_EQ(CInstSelectRollingDlg::PeriodDuration(*old, nullptr), 0);
}

TEST_F(InstrumentChoosers, TheStandardSourceEditorChoosesThroughTheRollingChooser)
{
    const RollingChooserMaker before = SetRollingChooserMaker(&CRollingChooserPane::Make);
    {
        CStandardInstrumentSourceDlg editor(m_sessions);
        ASSERT_TRUE(editor.Create(&m_host, 0));
        editor.resize(420, 460);
        auto* pane = dynamic_cast<CRollingChooserPane*>(editor.GetChooser());
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->GetDialog(), nullptr);
        CKXTreeCtrl& tree = pane->GetDialog()->GetTree();
        tree.SelectItem(Find(tree, {L"Bob", L"Energy", L"Power", L"Months", L"Single Period"}));
        EXPECT_TRUE(editor.IsSelectionValid());
        const std::unique_ptr<CInstrumentSpecifier> made = editor.CreateSpecifier();
        auto* specifier = dynamic_cast<CStandardInstrumentSpecifier*>(made.get());
        ASSERT_NE(specifier, nullptr);
        EXPECT_EQ(specifier->GetAccountId(), kBob);
        EXPECT_EQ(specifier->GetInstLocator(), SinglePeriod(3));
        testsupport::GrabToPng(editor, "standard_instrument_source_editor");
        editor.DestroyWindow();
    }
    SetRollingChooserMaker(before);
}

TEST_F(InstrumentChoosers, ACompleteLocatorIsTakenWithoutADialog)
{
    const CInstLocator atomic(kBrent, 0, 0, 0, 0);
    struct CCase
    {
        std::optional<int32_t> account;
        CInstLocator locator;
    };
    for (const CCase& taken : {CCase{std::nullopt, atomic}, CCase{77, atomic}, CCase{kAnn, atomic},
                               CCase{kAnn, SinglePeriod(4)}, CCase{77, CInstLocator(kPower, 0, 0, 0, 0)}})
    {
        CGroupInterestInstLocator selector(&m_sessions, -1, &m_host, taken.account, taken.locator, std::nullopt);
        CInstLocator out;
        EXPECT_TRUE(selector.SelectLocator(out));
        EXPECT_EQ(out, taken.locator);
    }
}

TEST_F(InstrumentChoosers, ASequentialInstrumentWithoutPeriodsAsksAndCancelLeavesTheLocator)
{
    m_host.show();
    const CInstLocator whole(kPower, 0, 0, 0, 0);
    const CInstLocator singlePeriods(kPower, 0x105, kMonths, CInstLocator::kWildcard, 0);
    CGroupInterestInstLocator selector(&m_sessions, 1, &m_host, kAnn, whole,
                                       std::vector<CInstLocator>{whole, singlePeriods});
    bool okEnabled = true;
    bool hostEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CGroupInterestInstLocator::CSelectInstDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        okEnabled = dialog->GetDlgItem(gui::IDOK)->isEnabled();
        hostEnabled = m_host.isEnabled();
        EXPECT_TRUE(dialog->isEnabled());
        // Only the account's session, from the group, only the listed
        // instrument.
        CKXTreeCtrl& tree = dialog->GetChooser().GetTree();
        EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), L"Ann");
        EXPECT_EQ(tree.GetNextSiblingItem(tree.GetRootItem()), nullptr);
        EXPECT_EQ(Find(tree, {L"Ann", L"Energy", L"Brent"}), nullptr);
        EXPECT_NE(Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Single Period"}), nullptr);
        EXPECT_EQ(Find(tree, {L"Ann", L"Energy", L"Power", L"Months", L"Period Range"}), nullptr);
        testsupport::GrabToPng(*dialog, "group_instrument_locator_dialog");
        dialog->EndDialog(gui::IDCANCEL);
    });
    CInstLocator out = SinglePeriod(2);
    EXPECT_FALSE(selector.SelectLocator(out));
    EXPECT_EQ(out, SinglePeriod(2));
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(hostEnabled);
    EXPECT_TRUE(m_host.isEnabled());
}

TEST_F(InstrumentChoosers, AValidChoiceInTheLocatorDialogIsTheAnswer)
{
    // An invalid locator asks too, also without an account.
    CGroupInterestInstLocator selector(&m_sessions, -1, &m_host, std::nullopt, CInstLocator(), std::nullopt);
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CGroupInterestInstLocator::CSelectInstDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        CKXTreeCtrl& tree = dialog->GetChooser().GetTree();
        tree.SelectItem(Find(tree, {L"Bob", L"Energy", L"Power", L"Months", L"Single Period"}));
        auto* ok = qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    CInstLocator out;
    EXPECT_TRUE(selector.SelectLocator(out));
    EXPECT_EQ(out, SinglePeriod(3));
}
}

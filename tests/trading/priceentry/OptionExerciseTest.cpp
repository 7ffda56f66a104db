// Option exercise: the check behind the menu item and the opener, the
// quantity rules, and the dialog against the scripted trading server (the
// action the server receives, a refusal that keeps the user's values, and
// whom a broker may exercise for).

#include "tests/trading/priceentry/TradingToolsServer.h"

#include "actions/OptionExerciseAction.h"
#include "settings/PersistableDetails.h"
#include "trading/priceentry/OptionExercise.h"
#include "trading/priceentry/OptionExerciseDlg.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QCheckBox>
#include <QListWidget>

namespace
{
using namespace toolstest;
using namespace InstrumentProperties::Flags;

constexpr uint64_t kExercisable = EXERCISABLE_INSTRUMENT | CASH_LIMITS_INSTRUMENT | TRADEABLE;
const std::vector<std::pair<int32_t, int32_t>> kExerciseRight = {{43, 1}};

class OptionExercise : public TradingToolsServer
{
protected:
    // Instrument 10 with the flags, limits 10 to 100 by 5, two decimals;
    // its state allows option exercise when open is set.
    void ConnectWith(int32_t type, uint64_t flags, bool open = true,
                     std::vector<std::pair<int32_t, int32_t>> rights = kExerciseRight)
    {
        adjustScenario = [open](staticdatatest::CStaticDataScenario& scenario) {
            scenario.Answer(L"<3/90>", [open] {
                auto states = CorePackageTypes::AdoptPackage(new CInstrumentStatusPackage());
                states->GetStates().SetInstrumentStatus(tradingtest::kInstrument, open ? 0x103 : 0x3, L"Open");
                return std::vector<CorePackageTypes::CPackagePtr>{states};
            });
        };
        ASSERT_NO_FATAL_FAILURE(ConnectAs(type, rights));
        first.ReplaceProperties(
            [flags](InstrumentProperties::CRecord& record) {
                record.PropertyFlags = flags;
                record.MinQuantity = CZQRecord::CQuantity(10);
                record.MaxQuantity = CZQRecord::CQuantity(100);
                record.QuantityIncrement = CZQRecord::CQuantity(5);
                record.DefaultQuantity = CZQRecord::CQuantity(20);
                record.QuantityDisplayFormat = {0, 2};
            },
            80);
    }

    EOptionExerciseCheck Check(std::wstring& text)
    {
        return CheckOptionExercise(tradingtest::kInstrument, session->GetTradingDB(), text);
    }

    static QWidget* Item(COptionExerciseDlg& dialog, int id) { return dialog.GetDlgItem(id); }
    static void Click(COptionExerciseDlg& dialog, int id)
    {
        auto* box = dynamic_cast<QCheckBox*>(dialog.GetDlgItem(id));
        box->setChecked(!box->isChecked());
        dialog.SendCommand(id, gui::BN_CLICKED);
    }
    static void TypeQuantity(COptionExerciseDlg& dialog, double value)
    {
        auto* edit = dynamic_cast<CDoubleEditWnd*>(dialog.GetDlgItem(COptionExerciseDlg::kQuantity));
        ASSERT_NE(edit, nullptr);
        edit->GetEdit().SetValue(value);
        edit->GetEdit().UpdateText();
    }
};
}

TEST_F(OptionExercise, TheCheckNamesTheFirstRuleThatFails)
{
    const struct
    {
        int32_t type;
        uint64_t flags;
        bool open;
        bool right;
        EOptionExerciseCheck result;
        const wchar_t* text;
    } cases[] = {
        {2, kExercisable, true, false, OptionExerciseNotOffered, L"You do not have permission to exercise options"},
        // A read-only trader with the right is refused by the server, not here.
        {6, kExercisable, true, true, OptionExerciseAllowed, L""},
        {2, kExercisable & ~EXERCISABLE_INSTRUMENT, true, true, OptionExerciseNotOffered,
         L"This instrument is not exercisable"},
        {2, kExercisable & ~CASH_LIMITS_INSTRUMENT, true, true, OptionExerciseNotOffered,
         L"This instrument is not a cash limits instrument"},
        {2, kExercisable & ~TRADEABLE, true, true, OptionExerciseNotAllowedNow, L"This instrument is not tradable"},
        {2, kExercisable, false, true, OptionExerciseNotAllowedNow, L"The session does not allow option exercise"},
        {1, kExercisable, false, true, OptionExerciseAllowed, L""},
        {2, kExercisable, true, true, OptionExerciseAllowed, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(sessiontest::Narrow(c.text) + " type " + std::to_string(c.type));
        session.reset();
        ASSERT_NO_FATAL_FAILURE(ConnectWith(c.type, c.flags, c.open, c.right ? kExerciseRight : decltype(kExerciseRight){}));
        std::wstring text = L"stale";
        EXPECT_EQ(Check(text), c.result);
        EXPECT_EQ(text, c.text);
        // The menu item is enabled when the exercise is allowed, greyed when
        // it is not allowed now, and keeps its default state when it is not
        // offered.
        EXPECT_EQ(GetOptionExerciseAccess(*session, tradingtest::kInstrument), c.result);
    }
    // The opener shows the reason instead of the dialog.
    session.reset();
    ASSERT_NO_FATAL_FAILURE(ConnectWith(2, kExercisable, true, {}));
    OpenOptionExercise(tradingtest::kInstrument, *session, nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"You do not have permission to exercise options");
    EXPECT_EQ(prompter.asked[0].caption, L"Option Exercise Error");
}

TEST(OptionExerciseQuantity, LimitsAndSteppingWithinTheTolerance)
{
    COptionExerciseQuantityRules rules;
    rules.minimum = 10;
    rules.maximum = 100;
    rules.increment = 5;
    rules.format = {0, 2};
    const struct
    {
        double value;
        bool passes;
        const wchar_t* start;
    } cases[] = {
        {7, false, L"The quantity you entered is not valid for this instrument.\nThe valid quantity range is "},
        {100, true, L""},
        {12, false, L"The quantity stepping you entered is not valid for this instrument.\nThe quantity must be a "
                    L"multiple of "},
        {15, true, L""},
        {15.00000001, true, L""},
        {105, false, L"The quantity you entered is not valid"},
    };
    for (const auto& c : cases)
    {
        std::wstring text;
        EXPECT_EQ(ValidateExerciseQuantity(rules, c.value, text), c.passes) << c.value;
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.value << " " << sessiontest::Narrow(text);
    }
    // A step that is no valid property takes nothing but zero.
    rules.increment = 0;
    std::wstring text;
    EXPECT_FALSE(ValidateExerciseQuantity(rules, 15, text));
}

TEST_F(OptionExercise, ATraderExercisesForHimselfAndARefusalKeepsHisValues)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWith(2, kExercisable));
    COptionExerciseDlg dialog(tradingtest::kInstrument, *session, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.ActsForOthers());
    EXPECT_FALSE(Item(dialog, COptionExerciseDlg::kCompany)->isVisibleTo(&dialog));
    EXPECT_FALSE(Item(dialog, COptionExerciseDlg::kIgnoreSession)->isVisibleTo(&dialog));
    EXPECT_FALSE(Item(dialog, gui::IDOK)->isEnabled());
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "OptionExerciseDlgTrader").empty());

    // A quantity off the step is refused at the confirmation.
    TypeQuantity(dialog, 12);
    Click(dialog, COptionExerciseDlg::kConfirm);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_FALSE(dialog.IsLocked());
    EXPECT_EQ(gui::IsDlgButtonChecked(&dialog, COptionExerciseDlg::kConfirm), 0);

    TypeQuantity(dialog, 15);
    Click(dialog, COptionExerciseDlg::kConfirm);
    EXPECT_TRUE(dialog.IsLocked());
    EXPECT_TRUE(Item(dialog, gui::IDOK)->isEnabled());
    EXPECT_FALSE(Item(dialog, COptionExerciseDlg::kQuantity)->isEnabled());

    // The server refuses: the inputs unlock with the values kept.
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"!Exercise window closed"})}));
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_FALSE(dialog.IsLocked());
    EXPECT_EQ(dynamic_cast<CDoubleEditWnd*>(Item(dialog, COptionExerciseDlg::kQuantity))->GetEdit().GetValue(), 15);

    // Accepted: one action, labelled, for his own company and himself.
    Click(dialog, COptionExerciseDlg::kConfirm);
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"done"})}));
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back()->GetLabel(), L"Zentry: Option Exercise");
    ASSERT_EQ(sent.back()->GetActions().size(), 1u);
    const auto* action = dynamic_cast<const COptionExerciseAction*>(sent.back()->GetActions().front().get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetInstrument(), tradingtest::kInstrument);
    EXPECT_EQ(action->GetQuantity(), CZQRecord::CQuantity(15));
    EXPECT_EQ(action->GetCompanyId(), 6);
    EXPECT_EQ(action->GetTraderId(), 7);
    EXPECT_EQ(action->GetUserId(), 7);
    EXPECT_FALSE(action->GetIgnoreSessionOptionExercise());
}

TEST_F(OptionExercise, ABrokerExercisesOnlyForWhomHeMayActFor)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWith(1, kExercisable));
    COptionExerciseDlg dialog(tradingtest::kInstrument, *session, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.ActsForOthers());
    auto& companies = *dynamic_cast<QComboBox*>(Item(dialog, COptionExerciseDlg::kCompany));
    auto& traders = *dynamic_cast<QComboBox*>(Item(dialog, COptionExerciseDlg::kTrader));
    EXPECT_EQ(Texts(companies), std::vector<std::wstring>{L"ONE"});
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "OptionExerciseDlgBroker").empty());

    // A trader the combo does not list.
    companies.setCurrentIndex(0);
    dialog.SendCommand(COptionExerciseDlg::kCompany, gui::CBN_SELCHANGE);
    EXPECT_EQ(Texts(traders), (std::vector<std::wstring>{L"user8", L"user9"}));
    traders.setCurrentIndex(-1);
    traders.setEditText(QStringLiteral("nobody"));
    TypeQuantity(dialog, 20);
    Click(dialog, COptionExerciseDlg::kConfirm);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Invalid Trader Name");
    EXPECT_FALSE(dialog.IsLocked());

    traders.setEditText(QStringLiteral("user8"));
    Click(dialog, COptionExerciseDlg::kConfirm);
    EXPECT_TRUE(dialog.IsLocked());
    EXPECT_EQ(dialog.GetParties().companyId, 1);
    EXPECT_EQ(dialog.GetParties().traderId, 8);
    EXPECT_EQ(dialog.GetParties().brokerId, 6);
}

TEST_F(OptionExercise, TheLayoutLeavesOutTheRowsNotShownAndThePositionKeepsOnlyItsCorner)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWith(2, kExercisable));
    COptionExerciseDlg dialog(tradingtest::kInstrument, *session, nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    testsupport::ProcessEvents();
    // The trader's frame holds the quantity row only: the confirmation
    // follows the frame, the buttons the confirmation, nothing overlaps.
    const QRect frame = Item(dialog, COptionExerciseDlg::kFrame)->geometry();
    const QRect quantity = Item(dialog, COptionExerciseDlg::kQuantity)->geometry();
    const QRect spin = Item(dialog, COptionExerciseDlg::kQuantitySpin)->geometry();
    const QRect confirm = Item(dialog, COptionExerciseDlg::kConfirm)->geometry();
    const QRect ok = Item(dialog, gui::IDOK)->geometry();
    const QRect logo = Item(dialog, COptionExerciseDlg::kLogo)->geometry();
    EXPECT_TRUE(frame.contains(quantity)) << frame.height();
    EXPECT_EQ(spin.left(), quantity.right() + 1);
    EXPECT_LE(logo.bottom(), frame.top());
    EXPECT_GT(confirm.top(), frame.bottom());
    EXPECT_LT(confirm.top() - frame.bottom(), 2 * quantity.height());
    EXPECT_GT(ok.top(), confirm.bottom());
    EXPECT_LE(ok.bottom(), dialog.height());
    EXPECT_LT(frame.height(), 4 * quantity.height());

    // The position: a 44-byte placement under "Pos"; loading applies its
    // corner with the dialog's own size, and other lengths nothing.
    EXPECT_EQ(dialog.GetPersistName(), L"OptionExercise");
    CPersistableDetails details(L"OptionExercise");
    dialog.move(40, 50);
    dialog.Save(details);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(details.GetBytes(L"Pos", bytes));
    EXPECT_EQ(bytes.size(), 44u);
    const QSize size = dialog.size();
    dialog.move(0, 0);
    dialog.Load(details);
    EXPECT_EQ(dialog.pos(), QPoint(40, 50));
    EXPECT_EQ(dialog.size(), size);
    CPersistableDetails shorter(L"OptionExercise");
    bytes.resize(40);
    shorter.SetBytes(L"Pos", bytes);
    dialog.move(0, 0);
    dialog.Load(shorter);
    EXPECT_EQ(dialog.pos(), QPoint(0, 0));
}

// A server update replaces what a window shows while the window, or a
// question it asks, is open: a collection delta, a trading-accounts
// modification, an "UPDATE ALL" of the instrument properties, a user's
// removal. The update comes from the account's scripted server and is
// handled in that window's loop, as a push is; the session stays. The user
// then answers as a user would. For every flow: nothing freed is touched
// (the sanitisers watch), and what the window takes or sends names what the
// user chose, or nothing, with a word to the user, when the choice is gone.
//
// The sessions are the session-goes table's: real trading sessions logged
// in to scripted trading servers serving a scenario.

#include "tests/features/SessionGoesInABox.h"

#include "actions/DealConfirmAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/PriceInsAction.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/accounts/ZQFavoriteSelectDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "features/instruments/GroupInterestInstLocator.h"
#include "features/instruments/InstSelectRollingDlg.h"
#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentListItem.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "features/instruments/ListEditDlg.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/RollingChooserPane.h"
#include "features/ordermgmt/MassOrderEntrySelectionDlg.h"
#include "packages/CompanyAccounts.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/ModifyCompanyAccounts.h"
#include "packages/StaticDataLists.h"
#include "packages/UserRecord.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefString.h"
#include "settings/FavouriteCompanies.h"
#include "settings/PersistableDetails.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/trading/dealentry/DealDialogDriving.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/dealentry/InstrumentPickerDlg.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/priceentry/AttributesDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <utility>

namespace datareplacedtest
{
using namespace sessiongoestest;
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;

class DataReplacedInABox : public SessionGoesInABox
{
public:
    // Inside a box's or dialog's loop: the account's server pushes the
    // update, which the loop handles until applied says it took.
    void Replace(const CPackagePtr& update, const std::function<bool()>& applied)
    {
        EXPECT_GT(platform::NestedLoopDepth(), 0) << "the update is to come inside a nested loop";
        servers[0].Push(update);
        ASSERT_TRUE(DispatchUntil(applied)) << "the update was not applied; " << Boxes();
        ++replaced;
    }

    const CClientTradingDB& Database() { return Session(0).GetTradingDB(); }
    int32_t Key() { return Session(0).GetConnectorId().Get(); }

    // The actions of the kind the account's server received (valid until
    // the next call).
    template <typename Action> std::vector<const Action*> Sent()
    {
        m_received = servers[0].GetReceived();
        std::vector<const Action*> sent;
        for (const testsupport::ReceivedPackage& received : m_received)
            if (const auto* package = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(received.package.get()))
                for (const auto& action : package->GetActions())
                    if (const auto* wanted = dynamic_cast<const Action*>(action.get()))
                        sent.push_back(wanted);
        return sent;
    }

    int replaced = 0;

private:
    std::vector<testsupport::ReceivedPackage> m_received;
};

template <void (*Flow)(DataReplacedInABox&)> void Run(SessionGoesInABox& test)
{
    Flow(static_cast<DataReplacedInABox&>(test));
}

// Runs the dialog modally with the step working it; a dialog the step left
// open is cancelled, as the user would.
template <typename Dialog> int RunModal(Dialog& dialog, const std::function<void()>& step)
{
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        step();
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    return dialog.DoModal();
}

// The user picks the entry of that text in a list.
void Choose(QComboBox& list, const QString& text)
{
    const int index = list.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// Instrument 7 "Power" trades the months Jan to Apr of sequence 9, all
// open now.
constexpr const char* kMonths = "sequence 9 Months\nitem 9 1 Jan -1 30\nitem 9 2 Feb -1 60\nitem 9 3 Mar -1 90\n"
                                "item 9 4 Apr -1 120\nperiodic 7 PWR \"Power\" 9\ngroup 1 Energy 7\n";
constexpr uint32_t kPower = 7;
constexpr uint32_t kMonthsSequence = 9;
constexpr uint32_t kSinglePeriod = 0x105;

// A collection delta from the session's collection to a copy the change
// made.
CPackagePtr CollectionDelta(const CInstCollection& live, const std::function<void(CInstCollection&)>& change)
{
    CInstCollection newer(live);
    change(newer);
    GUID revision = live.GetRevisionGuid();
    ++revision.Data1;
    newer.SetRevisionGuid(revision);
    const auto delta = newer.Diff(live, revision, live.GetRevisionGuid());
    auto record = std::make_unique<CICOLDeltaRecord>();
    CBlobField blob(nullptr, 3);
    staticdatatest::Load(blob, staticdatatest::Encode(*delta));
    EXPECT_TRUE(record->GetCollectionDelta().Read(blob));
    auto list = AdoptPackage(new CICOLDeltaListPackage());
    list->GetRecords().push_back(std::move(record));
    return list;
}

const CSequenceItem* LiveItem(DataReplacedInABox& test, uint32_t itemId)
{
    const CSequence* months = test.Database().GetInstCollection().FindSequence(kMonthsSequence);
    return months ? months->GetItems().FindItem(itemId) : nullptr;
}

// The month's trading ends a week later: the delta replaces the item.
void MoveTradingEnd(DataReplacedInABox& test, uint32_t itemId)
{
    const CSequenceItem* item = LiveItem(test, itemId);
    ASSERT_NE(item, nullptr);
    const CSystemTime start = item->GetTradingStart();
    const CSystemTime end = item->GetTradingEnd() + CSystemTimeSpan(7, 0, 0, 0, 0);
    test.Replace(CollectionDelta(test.Database().GetInstCollection(),
                                 [&](CInstCollection& newer) {
                                     newer.FindSequence(kMonthsSequence)
                                         ->GetItems()
                                         .FindItem(itemId)
                                         ->SetTradingWindow(start, end);
                                 }),
                 [&test, itemId, end] {
                     const CSequenceItem* replaced = LiveItem(test, itemId);
                     return replaced && replaced->GetTradingEnd() == end;
                 });
}

// The server takes the month away.
void RemoveMonth(DataReplacedInABox& test, uint32_t itemId)
{
    test.Replace(CollectionDelta(test.Database().GetInstCollection(),
                                 [itemId](CInstCollection& newer) {
                                     CSequenceItemContainer& items =
                                         newer.FindSequence(kMonthsSequence)->GetItems();
                                     CSequenceItemContainer kept;
                                     for (size_t i = 0; i < items.GetCount(); ++i)
                                         if (items.GetItem(i)->GetItemId() != itemId)
                                         {
                                             auto copy = std::make_unique<CSequenceItem>(*items.GetItem(i));
                                             kept.Add(copy);
                                         }
                                     items = kept;
                                 }),
                 [&test, itemId] { return LiveItem(test, itemId) == nullptr; });
}

// "UPDATE ALL": the server sends the instrument properties again, the
// Bund's as the change makes them, which rebuilds the tree every price
// format lives in. The Bund's quantity decimals tell the new set.
CPackagePtr UpdateAllProperties(DataReplacedInABox& test,
                                const std::function<void(InstrumentProperties::CRecord&)>& change,
                                uint8_t& marker)
{
    const CInstrumentPropertiesTree& tree = test.Database().GetInstrumentProperties().GetOwnTree();
    auto command = AdoptPackage(new InstrumentProperties::CCommand(CClientInstrumentPropertiesDB::kUpdateAll));
    EXPECT_TRUE(tree.CollectRecords(command->Records));
    marker = static_cast<uint8_t>((tree.GetRecord(kBund).QuantityDisplayFormat.maxDecimals + 1) % 4);
    for (const auto& record : command->Records)
        if (record && record->Locator.GetInstrumentId() == kBund.GetInstrumentId())
        {
            record->SectionMask |= InstrumentProperties::Quantities;
            record->QuantityDisplayFormat = {0, marker};
            if (change)
                change(*record);
        }
    return command;
}

bool HasQuantityDecimals(DataReplacedInABox& test, uint8_t marker)
{
    return test.Database().GetInstrumentProperties().GetOwnTree().GetRecord(kBund).QuantityDisplayFormat.maxDecimals ==
           marker;
}

// The Bund's terms get a text field the user sees (the server's format 3 as
// the term format, and with the field as the primary format).
void GiveBundATextTerm(DataReplacedInABox& test)
{
    uint8_t marker = 0;
    const CPackagePtr update = UpdateAllProperties(
        test,
        [](InstrumentProperties::CRecord& record) {
            CDataTypeDefContainer term;
            term.SetFormatId(3);
            CDataTypeDefContainer primary;
            primary.SetFormatId(3);
            primary.AddDefinition(std::make_unique<CDataTypeDefString>());
            const PrcFmt::CDataTypeDefCollection formats(term, primary);
            CBlobField blob(formats.GetSerialisedSize(), nullptr, 3);
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            ASSERT_TRUE(formats.Serialise(blob) && blob.GetBuffer(data, size));
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats.assign(data, data + size);
        },
        marker);
    test.servers[0].Push(update);
    ASSERT_TRUE(test.DispatchUntil([&test, marker] { return HasQuantityDecimals(test, marker); }));
}

// The server accepts the next actions package (an order, a deal).
void AcceptActions(DataReplacedInABox& test)
{
    auto accepted = AdoptPackage(new CMultiActionResults());
    accepted->GetRecords().emplace_back();
    test.servers[0].ScriptPackage(CorePackageTypes::PackageKey(3, 40), sessiontest::Answer({accepted}));
}

// The same update inside the loop of the window or question open now.
void UpdateAllPropertiesInBox(DataReplacedInABox& test)
{
    uint8_t marker = 0;
    const CPackagePtr update = UpdateAllProperties(test, nullptr, marker);
    test.Replace(update, [&test, marker] { return HasQuantityDecimals(test, marker); });
}

// The first question the window asks comes with "UPDATE ALL", and the user
// gives the answer.
void UpdateInTheFirstQuestion(DataReplacedInABox& test, int answer)
{
    test.prompter.answers = {answer};
    test.prompter.whileAsked = [&test, asked = false]() mutable {
        if (!std::exchange(asked, true))
            UpdateAllPropertiesInBox(test);
    };
}

// The instrument chooser of mass order entry over the months of Power: the
// server moves April's trading end while the chooser lists it, and the user
// picks April and adds it. The choice added is April.
void MassOrderEntryChooserPeriodChanged(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kMonths));
    CInterestContext context(nullptr, &test.core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);
    CMassOrderEntrySelectionDlg dialog(context, nullptr);
    const int result = RunModal(dialog, [&] {
        CInstSelectPeriodDlg& chooser = dialog.GetChooser();
        ASSERT_TRUE(chooser.SelectInstrument(test.Key(), CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 1, 0)));
        ASSERT_GE(chooser.GetStartList().findText(QStringLiteral("Apr")), 0);
        ASSERT_NO_FATAL_FAILURE(MoveTradingEnd(test, 4));
        ASSERT_NO_FATAL_FAILURE(Choose(chooser.GetStartList(), QStringLiteral("Apr")));
        Click(dialog.GetDlgItem(CMassOrderEntrySelectionDlg::kAddButton));
        Click(dialog.GetDlgItem(gui::IDOK));
    });
    EXPECT_EQ(result, gui::IDOK);
    ASSERT_EQ(dialog.GetSelections().size(), 1u);
    EXPECT_EQ(dialog.GetSelections()[0].locator, CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 4, 0));
}

// A group object's other-instrument choice over Power: the server takes
// April away while the chooser lists it, and the user picks April, when the
// list still shows it. April is not chosen (the lists show the months there
// are), and the user cancels.
void GroupChoiceChooserPeriodRemoved(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kMonths));
    CGroupInterestInstLocator selector(&test.core->GetSessionCollection(), -1, nullptr, test.Key(),
                                       CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 0, 0), std::nullopt);
    bool worked = false;
    testsupport::WhenModal<CGroupInterestInstLocator::CSelectInstDlg>(
        [&](CGroupInterestInstLocator::CSelectInstDlg& dialog) {
            worked = true;
            CInstSelectPeriodDlg& chooser = dialog.GetChooser();
            [&] {
                ASSERT_GE(chooser.GetStartList().findText(QStringLiteral("Apr")), 0);
                ASSERT_NO_FATAL_FAILURE(RemoveMonth(test, 4));
                // The chooser may have shown the session afresh already, as
                // the static-data notice came with the delta.
                if (chooser.GetStartList().findText(QStringLiteral("Apr")) >= 0)
                {
                    ASSERT_NO_FATAL_FAILURE(Choose(chooser.GetStartList(), QStringLiteral("Apr")));
                    EXPECT_FALSE(chooser.IsSelectionValid());
                    EXPECT_FALSE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
                }
                EXPECT_LT(chooser.GetStartList().findText(QStringLiteral("Apr")), 0);
                EXPECT_NE(chooser.GetSelectedLocator().GetFirstItemId(), 4u);
            }();
            if (dialog.isVisible())
                dialog.EndDialog(gui::IDCANCEL);
        });
    CInstLocator chosen(kPower, kSinglePeriod, kMonthsSequence, 0, 0);
    EXPECT_FALSE(selector.SelectLocator(chosen));
    EXPECT_TRUE(worked);
    EXPECT_EQ(chosen, CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 0, 0));
}

// The user enters a bid of 7 at 98, below the resting offer at 99, and
// says OK.
void EnterBid(CPriceEntryDlg& dialog)
{
    dialog.GetPriceEdit()->setText(QStringLiteral("98"));
    dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
}

// The list editor's rolling chooser over the months of Power: the server
// moves April's trading end while the chooser lists it, and the user picks
// April and adds it. The list takes April.
void ListEditorRollingChooserPeriodChanged(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kMonths));
    Zentry::ServerConnection::COrdoCollection& sessions = test.core->GetSessionCollection();
    const RollingChooserMaker before = SetRollingChooserMaker(&CRollingChooserPane::Make);
    CListScrollingSource source(sessions);
    auto list = std::make_shared<CInstrumentList>(sessions, source);
    list->SetAccount(test.Key());
    {
        CListEditDlg editor(sessions, list);
        RunModal(editor, [&] {
            auto* pane = dynamic_cast<CRollingChooserPane*>(editor.GetChooser());
            ASSERT_TRUE(pane && pane->GetDialog());
            CInstSelectRollingDlg& chooser = *pane->GetDialog();
            ASSERT_TRUE(
                chooser.SelectInstrument(test.Key(), CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 1, 0)));
            ASSERT_GE(chooser.GetStartList().findText(QStringLiteral("Apr")), 0);
            ASSERT_NO_FATAL_FAILURE(MoveTradingEnd(test, 4));
            ASSERT_NO_FATAL_FAILURE(Choose(chooser.GetStartList(), QStringLiteral("Apr")));
            Click(editor.GetDlgItem(CListEditDlg::kAdd));
            Click(editor.GetDlgItem(gui::IDOK));
        });
    }
    SetRollingChooserMaker(before);
    ASSERT_EQ(list->GetCount(true), 1u);
    EXPECT_EQ(list->GetItem(0, true)->GetInstLocator(), CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 4, 0));
}

// The user's company keeps two trading accounts, Main (101) and Hedge (102);
// the user may trade on them.
constexpr const char* kAccountsUser = "user Ann secret 24:2\n";
constexpr int32_t kMain = 101;

void StartWithAccounts(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Connect(0, kAccountsUser));
    auto accounts = AdoptPackage(new CCompanyAccountsListPackage());
    accounts->GetRecords().push_back(std::make_unique<TrAcc::CCompanyAccounts>(
        testsupport::kScenarioOwnCompany,
        TrAcc::CAccountSet{TrAcc::CAccountEntry(CAccountId(kMain), L"Main"),
                           TrAcc::CAccountEntry(CAccountId(102), L"Hedge")}));
    test.servers[0].ScriptAlways(L"GET ACCOUNTS", sessiontest::Answer({accounts}));
    ASSERT_NO_FATAL_FAILURE(test.StartSession(0));
}

// The server renames Main: the company's accounts are replaced whole.
void RenameMain(DataReplacedInABox& test)
{
    auto modifications = AdoptPackage(new CModifyCompanyAccountsListPackage());
    TrAcc::CModifyCompanyAccounts::CChanges changes{{kMain, TrAcc::CModifyCompanyAccounts::UpdateAccountName}};
    modifications->GetRecords().push_back(std::make_unique<TrAcc::CModifyCompanyAccounts>(
        testsupport::kScenarioOwnCompany, TrAcc::CAccountSet{TrAcc::CAccountEntry(CAccountId(kMain), L"Main book")},
        changes));
    test.Replace(modifications, [&test] {
        std::wstring name;
        return TrAcc::FindAccountName(test.Database().GetCompanyAccounts(), testsupport::kScenarioOwnCompany,
                                      CAccountId(kMain), name) &&
               name == L"Main book";
    });
}

// The price entry's account combo: the user edits the favourite accounts;
// the server renames Main while the favourites dialog is open, and the user
// adds it and says OK. Back in the price entry he picks it and enters the
// order, which goes on Main.
void PriceEntryFavouriteAccounts(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAccounts(test));
    AcceptActions(test);
    bool edited = false;
    test.priceEntryStep = [&test, &edited](CPriceEntryDlg& dialog) {
        auto* accounts = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kAccountCombo));
        [&] {
            ASSERT_NE(accounts, nullptr);
            testsupport::WhenModal<CFavouriteAccountsDlg>([&test, &edited](CFavouriteAccountsDlg& favourites) {
                [&] {
                    ASSERT_NO_FATAL_FAILURE(RenameMain(test));
                    auto* available =
                        qobject_cast<QListWidget*>(favourites.GetDlgItem(CFavouriteAccountsDlg::kAvailableList));
                    ASSERT_NE(available, nullptr);
                    const QList<QListWidgetItem*> main = available->findItems(QStringLiteral("Main"), Qt::MatchExactly);
                    ASSERT_EQ(main.size(), 1);
                    main.front()->setSelected(true);
                    Click(favourites.GetDlgItem(CFavouriteAccountsDlg::kAddButton));
                    edited = true;
                }();
                favourites.EndDialog(edited ? gui::IDOK : gui::IDCANCEL);
            });
            ASSERT_NO_FATAL_FAILURE(Choose(*accounts, QStringLiteral("<Edit...>")));
            ASSERT_TRUE(edited);
            ASSERT_NO_FATAL_FAILURE(Choose(*accounts, QStringLiteral("Main book")));
            EnterBid(dialog);
        }();
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    };
    test.Session(0).DoPriceAction(kBund, kBidSide, 0, nullptr, nullptr);
    EXPECT_EQ(test.priceEntries, 1);
    ASSERT_TRUE(test.servers[0].WaitUntil([&test] { return !test.Sent<CPriceInsAction>().empty(); })) << test.Boxes();
    const auto sent = test.Sent<CPriceInsAction>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetRecord()->GetAccountId(), kMain);
}

// The trade dialog's account combo, the same way: the server renames Main
// while the favourites dialog is open; the user adds it, picks it and
// trades the resting offer, which goes on Main.
void TradeDialogFavouriteAccounts(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAccounts(test));
    AcceptActions(test);
    bool edited = false;
    bool opened = false;
    testsupport::WhenModal<CDealEntryDlg>([&test, &edited, &opened](CDealEntryDlg& dialog) {
        opened = true;
        auto* accounts = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealEntryDlg::kAccountId));
        [&] {
            ASSERT_NE(accounts, nullptr);
            testsupport::WhenModal<CFavouriteAccountsDlg>([&test, &edited](CFavouriteAccountsDlg& favourites) {
                [&] {
                    ASSERT_NO_FATAL_FAILURE(RenameMain(test));
                    auto* available =
                        qobject_cast<QListWidget*>(favourites.GetDlgItem(CFavouriteAccountsDlg::kAvailableList));
                    ASSERT_NE(available, nullptr);
                    const QList<QListWidgetItem*> main = available->findItems(QStringLiteral("Main"), Qt::MatchExactly);
                    ASSERT_EQ(main.size(), 1);
                    main.front()->setSelected(true);
                    Click(favourites.GetDlgItem(CFavouriteAccountsDlg::kAddButton));
                    edited = true;
                }();
                favourites.EndDialog(edited ? gui::IDOK : gui::IDCANCEL);
            });
            ASSERT_NO_FATAL_FAILURE(Choose(*accounts, QStringLiteral("<Edit...>")));
            ASSERT_TRUE(edited);
            ASSERT_NO_FATAL_FAILURE(Choose(*accounts, QStringLiteral("Main book")));
            if (!dialog.IsArmed())
                Click(dialog.GetDlgItem(CDealEntryDlg::kConfirmId));
            Click(dialog.GetDlgItem(gui::IDOK));
        }();
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    const CZQRecord* best = test.priceWindows.FindPriceForCompanyInFocus(test.Session(0), kBund, kAskSide);
    ASSERT_NE(best, nullptr);
    test.priceWindows.OpenTradeDialog(test.Session(0), nullptr, CSessionPriceEntryWindows::TradeQuantityMode, *best, 0);
    EXPECT_TRUE(opened);
    const auto sent = test.Sent<CDealVolumeAction>();
    ASSERT_EQ(sent.size(), 1u) << test.Boxes();
    EXPECT_EQ(sent[0]->GetInstructedBy().GetAccountId(), kMain);
}

// The broker's favourite trader selection: the user picks Eve of the
// counterparty company; the server removes Eve meanwhile, and the user adds
// her. He is told she is gone, and nothing is added.
void FavouriteTraderRemoved(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "user eve secret\ncounterparty eve\n"));
    int32_t eve = 0;
    for (const auto& [id, user] : test.Database().GetUsers())
        if (user && user->GetUserName() == L"eve")
            eve = id;
    ASSERT_NE(eve, 0);
    CFavouriteCompanies favourites;
    CZQFavoriteSelectDlg dialog(favourites, test.Database(), nullptr);
    test.prompter.answers = {platform::IDOK};
    RunModal(dialog, [&] {
        auto* companies = qobject_cast<QListWidget*>(dialog.GetDlgItem(CZQFavoriteSelectDlg::kCompaniesList));
        auto* traders = qobject_cast<QListWidget*>(dialog.GetDlgItem(CZQFavoriteSelectDlg::kTradersList));
        ASSERT_TRUE(companies && traders);
        const auto counterparty = companies->findItems(QStringLiteral("Counterparty"), Qt::MatchContains);
        ASSERT_EQ(counterparty.size(), 1);
        counterparty.front()->setSelected(true);
        const auto found = traders->findItems(QStringLiteral("eve"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        auto removal = AdoptPackage(new CUserRecord());
        removal->SetUserId(eve);
        removal->SetChangeKind(2);
        ASSERT_NO_FATAL_FAILURE(test.Replace(removal, [&test, eve] { return !test.Database().GetUsers().Find(eve); }));
        Click(dialog.GetDlgItem(CZQFavoriteSelectDlg::kAddButton));
        Click(dialog.GetDlgItem(CZQFavoriteSelectDlg::kCloseButton));
    });
    EXPECT_TRUE(favourites.GetEntries().empty());
    EXPECT_TRUE(test.Told(CZQFavoriteSelectDlg::kGoneText)) << test.Boxes();
}

// The user (the account logs in as Ann) may enter manual deals against Eve
// of the counterparty company.
constexpr const char* kDealer = "user Ann secret 19:2\nuser eve secret\ncounterparty eve\n";

// The deal editor's instrument picker over the months of Power: the server
// moves February's trading end while the picker lists it; the user picks
// February, takes it, and enters the deal. The deal sent is February's.
void DealEditorInstrumentPicker(DataReplacedInABox& test)
{
    testsupport::CScopedToolsOptions options;
    CInstrumentTreeServices trees;
    IInstrumentTreeServices* const previous = std::exchange(GetModuleParts().instrumentTrees, &trees);
    ASSERT_NO_FATAL_FAILURE(test.Start(0, std::string(kMonths) + kDealer));
    AcceptActions(test);
    auto token = std::make_shared<int>(0);
    bool picked = false;
    WhenModalWhile<CZentryManualDealDlg>(token, [&test, &trees, &picked, token](CZentryManualDealDlg& dialog) {
        WhenModalWhile<CInstrumentPickerDlg>(token, [&test, &trees, &picked](CInstrumentPickerDlg& picker) {
            [&] {
                CKXTreeCtrl& tree = picker.GetTree();
                const gui::HTREEITEM singles =
                    FindPeriodKind(trees, tree, kPower, CInstrumentPickerDlg::kSinglePeriodKind, tree.GetRootItem());
                ASSERT_NE(singles, nullptr);
                tree.SelectItem(singles);
                ASSERT_GE(picker.GetFirstList().findText(QStringLiteral("Feb")), 0);
                ASSERT_NO_FATAL_FAILURE(MoveTradingEnd(test, 2));
                ASSERT_NO_FATAL_FAILURE(Choose(picker.GetFirstList(), QStringLiteral("Feb")));
                Click(picker.GetDlgItem(gui::IDOK));
                picked = !picker.isVisible();
            }();
            if (picker.isVisible())
                picker.EndDialog(gui::IDCANCEL);
        });
        Click(dialog.GetDlgItem(CDealPropertiesDlg::kInstrumentButtonId));
        if (picked)
        {
            dialog.GetPriceEdit()->setText(QStringLiteral("101"));
            if (auto* quantity = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDealPropertiesDlg::kQuantityId)))
                quantity->setText(QStringLiteral("5"));
            auto* company = qobject_cast<QComboBox*>(
                dialog.GetDlgItem(CDealPropertiesDlg::kCounterpartyFirstId + CDealPropertiesDlg::RowCompany));
            if (company && company->isEnabled())
                Choose(*company, company->itemText(company->findText(QStringLiteral("Counterparty"), Qt::MatchContains)));
            dealstest::PickFirstParties(dialog);
            Click(dialog.GetDlgItem(gui::IDOK));
        }
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    Zentry::ManualDeals::CManualDeal deal(test.Session(0).GetTradingDB(), kBund);
    const bool entered = deal.Start(test.core->GetSessionCollection(), test.Key(), 1, nullptr);
    token.reset();
    GetModuleParts().instrumentTrees = previous;
    EXPECT_TRUE(picked) << test.Boxes();
    EXPECT_TRUE(entered) << test.Boxes();
    const auto sent = test.Sent<CDealConfirmAction>();
    ASSERT_EQ(sent.size(), 1u) << test.Boxes();
    EXPECT_EQ(sent[0]->GetDeal().GetInstLocator(), CInstLocator(kPower, kSinglePeriod, kMonthsSequence, 2, 0));
}

// The user's stored additional terms for the Bund no longer fit its
// formats: opening the price entry says they were reset, and the server
// sends the properties again while the box is open. The user says OK and
// enters the order, which goes.
void PriceEntryTermsResetBox(DataReplacedInABox& test)
{
    testsupport::TempDir folder;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "terms 5\n"));
    ASSERT_NO_FATAL_FAILURE(GiveBundATextTerm(test));
    AcceptActions(test);
    ASSERT_NO_FATAL_FAILURE(StoreStaleTermsDefaults(folder, SessionGoesInABox::kAccounts[0]));
    UpdateInTheFirstQuestion(test, platform::IDOK);
    test.priceEntryStep = [](CPriceEntryDlg& dialog) {
        EnterBid(dialog);
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    };
    test.Session(0).DoPriceAction(kBund, kBidSide, 0, nullptr, nullptr);
    CAttributesDefaults::ResetInstance();
    EXPECT_EQ(test.priceEntries, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_NE(test.prompter.asked[0].text.find(L"Additional Terms could not be loaded"), std::wstring::npos)
        << test.Boxes();
    ASSERT_TRUE(test.servers[0].WaitUntil([&test] { return !test.Sent<CPriceInsAction>().empty(); })) << test.Boxes();
    EXPECT_EQ(test.Sent<CPriceInsAction>().size(), 1u);
}

// The deal editor over a deal the server pushed, to update it: its
// additional terms no longer fit the instrument's formats, and the editor
// asks whether to reset them. The server sends the properties again while
// the question is open; the user says Yes and the editor builds its panes
// from the formats there are. The user cancels the editor.
void DealEditorOutdatedAttributesQuestion(DataReplacedInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "terms 5\n"));
    const CDealRecord deal = DealWithOutdatedTerms();
    CDealRecord target;
    const CDealPropertiesModel::CInputs inputs = UpdateInputs(test.Session(0), deal, target);
    UpdateInTheFirstQuestion(test, platform::IDYES);
    bool built = false;
    auto token = std::make_shared<int>(0);
    WhenModalWhile<CDealPropertiesDlg>(token, [&built](CDealPropertiesDlg& dialog) {
        built = dialog.GetDlgItem(CDealPropertiesDlg::kDealAttributesId) != nullptr;
        dialog.EndDialog(gui::IDCANCEL);
    });
    CModalDealConfirmation confirmation;
    CDealPropertiesDlg editor(inputs, confirmation, nullptr);
    EXPECT_EQ(editor.DoModal(), gui::IDCANCEL);
    token.reset();
    EXPECT_TRUE(built);
    ASSERT_EQ(test.prompter.asked.size(), 1u) << test.Boxes();
    EXPECT_EQ(test.prompter.asked[0].text, CDealPropertiesDlg::kOutdatedAttributes);
}

// The pane of the reporting party's additional terms cannot be built (its
// place is missing from the manual deal dialog) when the user picks the
// other side: the editor asks whether to make a default set. The server
// sends the properties again while the question is open; the user says
// Yes, the editor builds the panes from the formats there are, and the user
// cancels the deal.
void DealEditorAttributesNotSetQuestion(DataReplacedInABox& test)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, std::string(kDealer) + "terms 5\n"));
    UpdateInTheFirstQuestion(test, platform::IDYES);
    auto token = std::make_shared<int>(0);
    bool opened = false;
    WhenModalWhile<CZentryManualDealDlg>(token, [&opened](CZentryManualDealDlg& dialog) {
        opened = true;
        delete dialog.GetDlgItem(CDealPropertiesDlg::kReportingAttributesId);
        if (auto* side = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealPropertiesDlg::kSideId)))
        {
            const int other = side->currentIndex() == 0 ? 1 : 0;
            side->setCurrentIndex(other);
            emit side->activated(other);
        }
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    Zentry::ManualDeals::CManualDeal deal(test.Session(0).GetTradingDB(), kBund);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), test.Key(), 1, nullptr));
    token.reset();
    EXPECT_TRUE(opened);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].text, CDealPropertiesDlg::kAttributesNotSet) << test.Boxes();
    EXPECT_TRUE(test.Sent<CDealConfirmAction>().empty());
}

const CFlow kFlows[] = {
    {"MassOrderEntryChooserPeriodChanged", Run<MassOrderEntryChooserPeriodChanged>},
    {"GroupChoiceChooserPeriodRemoved", Run<GroupChoiceChooserPeriodRemoved>},
    {"ListEditorRollingChooserPeriodChanged", Run<ListEditorRollingChooserPeriodChanged>},
    {"PriceEntryFavouriteAccounts", Run<PriceEntryFavouriteAccounts>},
    {"TradeDialogFavouriteAccounts", Run<TradeDialogFavouriteAccounts>},
    {"FavouriteTraderRemoved", Run<FavouriteTraderRemoved>},
    {"DealEditorInstrumentPicker", Run<DealEditorInstrumentPicker>},
    {"PriceEntryTermsResetBox", Run<PriceEntryTermsResetBox>},
    {"DealEditorOutdatedAttributesQuestion", Run<DealEditorOutdatedAttributesQuestion>},
    {"DealEditorAttributesNotSetQuestion", Run<DealEditorAttributesNotSetQuestion>},
};

TEST_P(DataReplacedInABox, NothingFreedIsTouchedAndWhatIsTakenIsWhatTheUserChose)
{
    {
        const CFlowDeadline deadline(std::chrono::seconds(60));
        ASSERT_NO_FATAL_FAILURE(GetParam().run(*this)) << Boxes();
    }
    EXPECT_EQ(replaced, 1) << "the flow never reached the window its update is to come in";
    EXPECT_EQ(platform::NestedLoopDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Flows, DataReplacedInABox, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<CFlow>& flow) { return std::string(flow.param.name); });
}

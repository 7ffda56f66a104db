// The company view object and its cell combo on a workbook grid view over
// offline sessions whose user kind, trader in focus and favourites the test
// sets: choosing the account, the look for traders and brokers, the shown
// text, the swallowed edit commands, the record, and the combo's list,
// picking, "<Other>" and copying.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPainter>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

#include "app/accounts/ZQFavoriteSelectDlg.h"
#include "foundation/Exception.h"
#include "grid/interests/GridObjectMakers.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/OrdoKitSessions.h"
#include "grid/interests/InterestReg.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/GridCompanyInFocusComboBox.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/CompanyInFocusInterest.h"
#include "grid/workbook/EditCompanyInFocusInterestDlg.h"
#include "grid/workbook/GridSheet.h"
#include "packages/CompanyRecord.h"
#include "packages/TSCommand.h"
#include "packages/UserRecord.h"
#include "platform/framework/Archive.h"
#include "platform/gui/QtText.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "session/PureORDOQuery.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeFavouritesAccount.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace company_focus_test
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;
using Zentry::ServerConnection::COrdoSession;
using CFocusTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CFocusUntagged = CFixedRangeSerializationContext<0, 1, 0>;

// The connections of the sessions: every query is noted (the commands sent)
// and fails as for a server that cannot be reached, or throws when told to.
class CRecordingConnections : public sessiontest::FakeConnectionMgr
{
public:
    bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) override
    {
        if (const auto* query = dynamic_cast<CPureORDOQuery*>(&functor))
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(query->GetPackage()))
                sent.push_back(*command);
        if (!failure.empty())
            throw kx::_std_exception<std::runtime_error>(failure);
        return sessiontest::FakeConnectionMgr::Query(connector, functor);
    }
    std::vector<CorePackageTypes::CTSCommand> sent;
    std::wstring failure;
};

// A session's account with favourites.
class CFocusAccount : public sessiontest::FakeAccount, public testsupport::FakeFavouritesAccount
{
public:
    CFocusAccount(int32_t id, const std::wstring& accountName, sessiontest::Journal& journal)
        : sessiontest::FakeAccount(id, journal)
    {
        name = accountName;
    }
};

CPackagePtr User(int32_t id, int32_t company, const wchar_t* name)
{
    auto user = AdoptPackage(new CUserRecord());
    user->SetUserId(id);
    user->SetCompanyId(company);
    user->SetUserType(2);
    user->SetUserName(name);
    return user;
}

struct CContextInstaller
{
    explicit CContextInstaller(CInterestContext& context) { CInterestContext::SetProcessWide(&context); }
    ~CContextInstaller() { CInterestContext::SetProcessWide(nullptr); }
};

// One desk of a session: its account, parts and fake database.
struct CDesk
{
    CDesk(int32_t id, const std::wstring& name, sessiontest::Journal& journal) : account(id, name, journal) {}
    sessiontest::Journal parts;
    CFocusAccount account;
    sessiontest::FakeSessionSettings settings;
    sessiontest::FakeSessionFactory factory{parts};
    std::unique_ptr<COrdoSession> session;
};

// Trader companies ONE (1) with ann (11) and TWO (3) with eve (15), and the
// own company OWN (6).
class CompanyInFocusTest : public testsupport::SessionCollectionWiring<sessiontest::FakeProcessor, CRecordingConnections>,
                           public ::testing::Test
{
protected:
    static constexpr int32_t kAccount = 7;
    static constexpr int32_t kOtherAccount = 8;

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CToolsOptionsManager::Instance(settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(settingsFolder.Path().wstring());
        RegisterGridObjectMakers(factory);
        previousFactory = SetGridObjectFactory(&factory);
        staticdatatest::CStaticDataScenario scenario;
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(3, L"TWO", L"Second", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
        });
        scenario.Answer(L"GET USERS",
                        [] { return std::vector<CPackagePtr>{User(11, 1, L"ann"), User(15, 3, L"eve")}; });
        scenario.Serve(querier);
        std::wstring error;
        ASSERT_TRUE(database.Load(CClientTradingDB::LoadCompanies | CClientTradingDB::LoadUsers |
                                      CClientTradingDB::LoadOwnUser,
                                  querier, error));
        view = std::make_unique<CZentryGridView>(nullptr, &loop);
        view->OnCreate(0);
        view->SetDocument(&document);
        view->AttachSheet(&sheet);
        view->OnInitialUpdate();
        view->resize(520, 260);
    }
    void TearDown() override
    {
        view.reset();
        for (CDesk* desk : {&main, &other})
        {
            ReleaseFavouriteSelection(desk->account);
            desk->session.reset();
        }
        SetGridObjectFactory(previousFactory);
        CToolsOptionsManager::ReleaseInstance();
    }

    // A session of the desk whose user is a broker or a trader; its own
    // company and user are its trader in focus while it trades for itself.
    COrdoSession& Connect(CDesk& desk, uint8_t companyType, int32_t ownCompany = 6, int32_t ownUser = 7)
    {
        m_connections.known.insert(desk.account.GetId());
        desk.factory.setUpDatabase = [this, companyType, ownCompany, ownUser](sessiontest::FakeTradingDB& made) {
            made.companyType = companyType;
            made.companyId = ownCompany;
            made.userId = ownUser;
            made.tradingDB = &database;
        };
        desk.session = std::make_unique<COrdoSession>(
            desk.account, m_sessions, m_delayed, COrdoSession::CServices{desk.factory, desk.settings, m_userInterface});
        return *desk.session;
    }
    // The desk's favourites: the users as favourites and the current choice.
    CFavouriteSelectionManager& Favourites(CDesk& desk, std::initializer_list<int32_t> users, const CUserId& choice)
    {
        GetFavouriteSelection(desk.account);
        CFavouriteSelectionManager& selection = *FindFavouriteSelection(desk.account);
        for (const int32_t user : users)
            selection.GetCompanies().Append(CFavouriteCompanyEntry(L"", L"", CUserId(0, user)));
        selection.SetCompanyInFocus(choice);
        return selection;
    }
    // The object of the account at (row, 2), not yet live.
    CCompanyInFocusInterest& Place(int32_t accountId, ROWCOL row = 2)
    {
        auto object = std::make_unique<CCompanyInFocusInterest>(&context, view.get(), row, 2);
        object->SetAccountId(accountId);
        CCompanyInFocusInterest& placed = *object;
        sheet.AddDispObj(std::move(object));
        return placed;
    }
    void Trading(bool on)
    {
        document.SetViewModeFlag(!on);
        view->OnViewModeChanged(!on);
    }
    CGXStyle Stored(ROWCOL row, ROWCOL col)
    {
        CGXStyle style;
        view->GetStyleRowCol(row, col, style, gridmodel::modifyCopy);
        return style;
    }
    CGridCompanyInFocusComboBox& Combo()
    {
        return *dynamic_cast<CGridCompanyInFocusComboBox*>(view->GetRegisteredControl(CGridCompanyInFocusComboBox::kId));
    }
    // The combo that shows once the object's cell is current.
    QComboBox* OpenEditor()
    {
        view->SetCurrentCell(2, 2);
        testsupport::ProcessEvents();
        return qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(1, 1)));
    }
    // A broker's object in trading mode, its combo open and filled with
    // the favourites ann and eve, eve chosen; null when it did not open.
    QComboBox* OpenBrokersChoices()
    {
        Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
        Favourites(main, {11, 15}, CUserId(3, 15));
        Place(kAccount);
        Trading(true);
        QComboBox* combo = OpenEditor();
        return combo && Combo().FillChoices(*combo) ? combo : nullptr;
    }
    static QStringList Texts(const QComboBox& combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }
    // Picks an entry as the user does.
    static void Pick(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
        testsupport::ProcessEvents();
    }

    testsupport::CGuiApplication app;
    testsupport::TempDir settingsFolder;
    testsupport::PumpedWindowLoop loop{m_clock};
    CDynamicInstLinkRegistry links{&m_sessions, loop, m_clock};
    CInterestReg registry{&m_sessions, nullptr, &m_delayed, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, &registry, &links, &m_delayed, nullptr};
    CContextInstaller installer{context};
    gridtest::GridWorkbookServices services;
    CGridObjectFactory factory;
    IGridObjectFactory* previousFactory = nullptr;
    CZentryDoc document{services};
    CGridSheet sheet{1, 7};
    testsupport::AnsweringPrompter prompter;
    testsupport::CRecordingStaticDataQuerier querier;
    CClientTradingDB database;
    CDesk main{kAccount, L"desk", m_journal};
    CDesk other{kOtherAccount, L"hedge", m_journal};
    std::unique_ptr<CZentryGridView> view;
};

TEST_F(CompanyInFocusTest, OneAccountIsTakenWithoutTheDialogAndSeveralAreAsked)
{
    Connect(main, sessiontest::FakeTradingDB::CompanyTrader);
    CCompanyInFocusInterest fresh(&context, view.get(), 2, 2);
    EXPECT_EQ(fresh.GetAccountId(), 0);
    std::unique_ptr<CGridDispObj> edited(fresh.EditProperties(view.get()));
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited.get(), &fresh);
    EXPECT_EQ(dynamic_cast<CCompanyInFocusInterest&>(*edited).GetAccountId(), kAccount);
    EXPECT_TRUE(prompter.asked.empty());
    // The view's insert command places one at the current cell in the same
    // way.
    Trading(false);
    view->SetCurrentCell(3, 3);
    view->InsertObject(kCompanyInFocusInterestId);
    const auto* inserted = dynamic_cast<CCompanyInFocusInterest*>(sheet.GetDispObjAt(3, 3));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetAccountId(), kAccount);
    EXPECT_TRUE(prompter.asked.empty());

    // Two accounts: the dialog lists both, the first chosen for a new object
    // and the object's own account for one that has it.
    Connect(other, sessiontest::FakeTradingDB::CompanyTrader);
    struct Case
    {
        int32_t account;
        int pick;
        bool ok;
        int32_t expected;
    };
    const Case cases[] = {{0, 1, true, kOtherAccount}, {kOtherAccount, -1, true, kOtherAccount},
                          {kAccount, 1, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.account);
        fresh.SetAccountId(c.account);
        QStringList listed;
        int preselected = -2;
        testsupport::WhenModal<CEditCompanyInFocusInterestDlg>([&](CEditCompanyInFocusInterestDlg& dialog) {
            QComboBox& chooser = dialog.GetSessionChooser();
            listed = Texts(chooser);
            preselected = chooser.currentIndex();
            if (c.pick >= 0)
                chooser.setCurrentIndex(c.pick);
            if (c.ok)
                static_cast<QDialog&>(dialog).accept();
            else
                static_cast<QDialog&>(dialog).reject();
        });
        std::unique_ptr<CGridDispObj> answer(fresh.EditProperties(view.get()));
        EXPECT_EQ(listed, (QStringList{"desk", "hedge"}));
        EXPECT_EQ(preselected, c.account == kOtherAccount ? 1 : 0);
        if (!c.ok)
        {
            EXPECT_EQ(answer, nullptr);
            continue;
        }
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(dynamic_cast<CCompanyInFocusInterest&>(*answer).GetAccountId(), c.expected);
    }
}

TEST_F(CompanyInFocusTest, TheDialogWantsAnAccountAndIsShown)
{
    // Without any session OK asks for an account and the dialog stays.
    COrdoKitSessions none(nullptr);
    CEditCompanyInFocusInterestDlg empty(none);
    bool stayed = false;
    testsupport::WhenModal<CEditCompanyInFocusInterestDlg>([&](CEditCompanyInFocusInterestDlg& dialog) {
        static_cast<QDialog&>(dialog).accept();
        stayed = dialog.isVisible();
        static_cast<QDialog&>(dialog).reject();
    });
    EXPECT_EQ(empty.DoModal(), gui::IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Please select an account");
    EXPECT_EQ(prompter.asked[0].caption, platform::GetApplicationTitle());

    Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
    Connect(other, sessiontest::FakeTradingDB::CompanyTrader);
    COrdoKitSessions sessions(&m_sessions);
    CEditCompanyInFocusInterestDlg dialog(sessions);
    dialog.SetAccountId(kOtherAccount);
    std::string shot;
    testsupport::WhenModal<CEditCompanyInFocusInterestDlg>([&](CEditCompanyInFocusInterestDlg& shown) {
        shot = testsupport::GrabToPng(shown, "company_in_focus_dialog");
        static_cast<QDialog&>(shown).accept();
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.GetAccountId(), kOtherAccount);
    EXPECT_FALSE(shot.empty());
}

TEST_F(CompanyInFocusTest, ATraderGetsReadOnlyTextAndABrokerTheCombo)
{
    Connect(main, sessiontest::FakeTradingDB::CompanyTrader, 1, 11);
    Connect(other, sessiontest::FakeTradingDB::CompanyBroker);
    CCompanyInFocusInterest& trader = Place(kAccount, 2);
    CCompanyInFocusInterest& broker = Place(kOtherAccount, 4);
    CCompanyInFocusInterest& lost = Place(99, 6);
    Trading(true);
    struct Case
    {
        const char* what;
        ROWCOL row;
        uint32_t control;
        bool readOnly;
        const wchar_t* value;
    };
    // A trader acts for himself; the broker acts for nobody yet.
    const Case cases[] = {
        {"trader", 2, 52512, true, L"ONE, ann"},
        {"broker", 4, 3006, false, L"<None>"},
        {"no session", 6, 52512, true, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CGXStyle style = Stored(c.row, 2);
        EXPECT_EQ(style.GetControl(), c.control);
        EXPECT_EQ(style.GetReadOnly(), c.readOnly);
        EXPECT_EQ(view->GetValueRowCol(c.row, 2), c.value);
    }
    EXPECT_TRUE(trader.IsRegistered());
    EXPECT_TRUE(broker.IsRegistered());
    EXPECT_EQ(trader.GetFrameColour(), 0x663300u);

    std::wstring name;
    trader.GetName(name);
    EXPECT_EQ(name, main.session->GetDescription() + L": desk");
    lost.GetName(name);
    EXPECT_EQ(name, L"Error: Undefined server.");
    std::wstring text;
    EXPECT_TRUE(broker.GetCellDescription(0, 0, text));
    EXPECT_EQ(text, L"Company View Object\nAccount: hedge");
    EXPECT_TRUE(lost.GetCellDescription(0, 0, text));
    EXPECT_EQ(text, L"Company View Object\nAccount: Unknown");

    // Design mode: off the registry, the same controls.
    Trading(false);
    EXPECT_FALSE(broker.IsRegistered());
    EXPECT_EQ(Stored(4, 2).GetControl(), 3006u);
    // A copy of a listed object is listed too.
    Trading(true);
    auto copy = broker.Clone();
    EXPECT_TRUE(dynamic_cast<CCompanyInFocusInterest&>(*copy).IsRegistered());
    EXPECT_EQ(dynamic_cast<CCompanyInFocusInterest&>(*copy).GetAccountId(), kOtherAccount);

    // Taking the combo off leaves editable plain cells and the current cell.
    view->SetCurrentCell(4, 2);
    broker.ResetCellControl();
    EXPECT_EQ(Stored(4, 2).GetControl(), 52512u);
    EXPECT_FALSE(Stored(4, 2).GetReadOnly());
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(view->GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(4), ROWCOL(2)));
}

TEST_F(CompanyInFocusTest, TheTraderInFocusShowsByNameOrAsNoneOrMyPrices)
{
    struct Case
    {
        CUserId trader;
        bool eitherMissing;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CUserId(1, 11), true, L"ONE, ann"},   {CUserId(-2, -2), true, L"<My Prices>"},
        {CUserId(0, 0), true, L"<None>"},      {CUserId(70, 11), true, L"<None>"},
        {CUserId(70, 11), false, L", ann"},    {CUserId(-2, 99), false, L"<My Prices>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.trader.CompanyId() << "/" << c.trader.UserId());
        EXPECT_EQ(CCompanyInFocusInterest::TraderInFocusText(database, c.trader, c.eitherMissing), c.text);
    }
    // The object writes the text of its session's trader in focus.
    Connect(main, sessiontest::FakeTradingDB::CompanyTrader, -2, 99);
    Place(kAccount);
    Trading(true);
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"<My Prices>");
}

TEST_F(CompanyInFocusTest, EditCommandsAreSwallowedOnlyInTradingMode)
{
    CCompanyInFocusInterest object(&context);
    for (const uint32_t command : {57632u, 57634u, 57635u, 57637u, 32873u})
        for (const bool design : {false, true})
        {
            SCOPED_TRACE(testing::Message() << command << (design ? " design" : " trading"));
            CCellMessage message;
            message.commandId = command;
            message.design = design;
            EXPECT_EQ(object.HandleCellMessage(message, 0, 0, view.get()), !design && command != 32873u);
        }
}

TEST_F(CompanyInFocusTest, RecordsReadBothVersionsAndUntaggedOnesCarryVersion100)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    CCompanyInFocusInterest saved(&context, view.get(), 3, 4);
    saved.SetAccountId(kAccount | 0x40000000);
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        ASSERT_TRUE(saved.Serialize(relocator, nullptr, archive, CFocusTagged()));
    }
    gridtest::ArchiveBytes head;
    head.Tag("CCompanyInFocusInterest", 101);
    ASSERT_GE(out.Bytes().size(), head.bytes.size());
    EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), out.Bytes().begin()));
    for (const uint32_t version : {101u, 100u, 102u})
    {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes = out.Bytes();
        bytes[head.bytes.size() - 4] = static_cast<uint8_t>(version);
        platform::MemoryStream in(bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CCompanyInFocusInterest read(&context);
        if (version == 102)
        {
            EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CFocusTagged(1)), platform::ArchiveError);
            continue;
        }
        EXPECT_TRUE(read.Serialize(relocator, nullptr, archive, CFocusTagged(1)));
        EXPECT_EQ(read.GetAccountId(), kAccount);
        EXPECT_EQ(read.GetTypeId(), 202u);
        EXPECT_EQ(read.GetColCount(), 1u);
    }
    // Untagged: the base record (range, its version 100, type, orientation,
    // the one field), then the plain version, then the account.
    for (const uint32_t version : {100u, 101u})
    {
        SCOPED_TRACE(version);
        gridtest::ArchiveBytes bytes;
        bytes.Append(std::vector<uint8_t>(18, 0)).U32(100).U32(202).Byte(0).I32(1).I32(1).U32(version);
        bytes.Wide(L"CSessionLocator").U32(1).U32(kAccount);
        platform::MemoryStream in(bytes.bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CCompanyInFocusInterest read(&context);
        if (version == 100)
        {
            EXPECT_TRUE(read.Serialize(relocator, nullptr, archive, CFocusUntagged(0)));
            EXPECT_EQ(read.GetAccountId(), kAccount);
        }
        else
            EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CFocusUntagged(0)), platform::ArchiveError);
    }
    // The factory makes the kind for reading and for inserting.
    EXPECT_NE(dynamic_cast<CCompanyInFocusInterest*>(CreateGridObject(202, &document).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCompanyInFocusInterest*>(CreateGridObjectAt(view.get(), 202, 2, 2).get()), nullptr);
}

TEST_F(CompanyInFocusTest, TheListHoldsTheFavouritesForBrokersOnly)
{
    Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
    Connect(other, sessiontest::FakeTradingDB::CompanyTrader);
    Favourites(main, {15, 11}, CUserId(1, 11));
    Favourites(other, {15, 11}, CUserId(1, 11));
    Place(kAccount, 2);
    Place(kOtherAccount, 4);
    const QStringList full{"<None>", "TWO, eve", "ONE, ann", "<My Prices>", "<Other>"};
    struct Case
    {
        const char* what;
        ROWCOL row;
        bool trading;
        CUserId choice;
        bool filled;
        QStringList texts;
        QString current;
    };
    const Case cases[] = {
        {"broker", 2, true, CUserId(1, 11), true, full, "ONE, ann"},
        {"broker acting for his own prices", 2, true, CUserId(-2, -2), true, full, "<My Prices>"},
        {"trader", 4, true, CUserId(1, 11), false, {}, ""},
        {"design mode", 2, false, CUserId(1, 11), false, {}, ""},
    };
    QComboBox combo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Trading(c.trading);
        FindFavouriteSelection(main.account)->SetCompanyInFocus(c.choice);
        view->SetCurrentCell(c.row, 2);
        combo.addItem("stale");
        EXPECT_EQ(Combo().FillChoices(combo), c.filled);
        EXPECT_EQ(Texts(combo), c.texts);
        EXPECT_EQ(combo.currentText(), c.current);
    }
    // Without favourites there is nothing to offer.
    Trading(true);
    ReleaseFavouriteSelection(main.account);
    view->SetCurrentCell(2, 2);
    EXPECT_FALSE(Combo().FillChoices(combo));
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(CompanyInFocusTest, PickingAsksTheSessionUnlessItIsTheTraderInFocus)
{
    Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
    Favourites(main, {11, 15}, CUserId(0, 0));
    Place(kAccount);
    Trading(true);
    QComboBox* combo = OpenEditor();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->placeholderText(), "<None>");
    ASSERT_TRUE(Combo().FillChoices(*combo));

    // The broker acts for nobody: "<None>" is what he has.
    Pick(*combo, "<None>");
    EXPECT_TRUE(m_connections.sent.empty());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(view->IsCurrentCellEditing());

    // Another trader: the editing ends and the server is asked; it cannot
    // be reached here, which the user is told.
    Pick(*combo, "TWO, eve");
    ASSERT_EQ(m_connections.sent.size(), 1u);
    EXPECT_EQ(m_connections.sent[0].Command, L"SET TRADING COMPANY IN FOCUS");
    EXPECT_EQ(m_connections.sent[0].IntegerArgs[0], 3);
    EXPECT_EQ(m_connections.sent[0].IntegerArgs[1], 15);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Unable to change company view: Unable to contact server.");
    EXPECT_EQ(prompter.asked[0].caption, L"Zentry");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_ICONERROR);
    EXPECT_FALSE(view->IsCurrentCellEditing());
    EXPECT_EQ(main.session->GetTraderInFocus(), CUserId::Null);
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"<None>");

    // A failure on the way disconnects the account.
    combo = OpenEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(Combo().FillChoices(*combo));
    m_connections.failure = L"The line dropped.";
    Pick(*combo, "ONE, ann");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text,
              L"Error while changing company view: The line dropped. You have been disconnected.");
    EXPECT_NE(std::find(m_journal.begin(), m_journal.end(), "account disconnect"), m_journal.end());
}

TEST_F(CompanyInFocusTest, OtherPutsTheCurrentChoiceBackAndOpensTheFavourites)
{
    QPointer<QComboBox> combo = OpenBrokersChoices();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "TWO, eve");
    // The texts the combo shows, in turn; the editor goes once the dialog
    // runs.
    QStringList shown;
    QObject::connect(combo, &QComboBox::currentTextChanged, [&shown](const QString& text) { shown << text; });
    QStringList shownWhenOpened;
    bool opened = false;
    testsupport::WhenModal<CZQFavoriteSelectDlg>([&](CZQFavoriteSelectDlg& dialog) {
        opened = true;
        shownWhenOpened = shown;
        static_cast<QDialog&>(dialog).reject();
    });
    Pick(*combo, "<Other>");
    EXPECT_TRUE(opened);
    EXPECT_EQ(shownWhenOpened, (QStringList{"<Other>", "TWO, eve"}));
    EXPECT_TRUE(m_connections.sent.empty());
    EXPECT_TRUE(prompter.asked.empty());
}

// The account disconnects while the favourites dialog of "<Other>" runs:
// the dialog goes with the session, before the user could cancel it into
// favourites that are gone.
TEST_F(CompanyInFocusTest, ADisconnectWhileTheFavouritesRunClosesThemWithTheSession)
{
    QPointer<QComboBox> combo = OpenBrokersChoices();
    ASSERT_NE(combo, nullptr);
    bool opened = false;
    bool closedWithSession = false;
    testsupport::WhenModal<CZQFavoriteSelectDlg>([&](CZQFavoriteSelectDlg& dialog) {
        opened = true;
        ReleaseFavouriteSelection(main.account);
        main.session.reset();
        closedWithSession = !dialog.isVisible();
        if (dialog.isVisible())
            static_cast<QDialog&>(dialog).reject();
    });
    Pick(*combo, "<Other>");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedWithSession);
}

TEST_F(CompanyInFocusTest, CopyingPutsTheTextOnTheClipboardAndKeepsTheStyle)
{
    Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
    Place(kAccount);
    Trading(true);
    view->SetCurrentCell(2, 2);
    const CGXStyle before = Stored(2, 2);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(Combo().Copy(*view));
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "<None>");
    const CGXStyle after = Stored(2, 2);
    EXPECT_EQ(after.GetControl(), 3006u);
    EXPECT_FALSE(after.GetReadOnly());
    EXPECT_EQ(after.GetValue(), before.GetValue());
    EXPECT_FALSE(view->CanUndo());
    // In design mode the grid copies as it always does.
    Trading(false);
    view->SetCurrentCell(2, 2);
    EXPECT_FALSE(Combo().Copy(*view));
}

TEST_F(CompanyInFocusTest, TheOpenListReachesFurtherDownOnTheSheet)
{
    EXPECT_EQ(CGridCompanyInFocusComboBox::ExtendListRect(QRect(10, 20, 100, 50)), QRect(10, 20, 100, 150));
    Connect(main, sessiontest::FakeTradingDB::CompanyBroker);
    Favourites(main, {11, 15}, CUserId(1, 11));
    Place(kAccount);
    Trading(true);
    view->show();
    testsupport::ProcessEvents();
    QComboBox* combo = OpenEditor();
    ASSERT_NE(combo, nullptr);
    // Closed, the combo shows the cell's text over the cell.
    EXPECT_FALSE(testsupport::GrabToPng(*view, "sheet_company_combo").empty());
    combo->showPopup();
    testsupport::ProcessEvents();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(Texts(*combo), (QStringList{"<None>", "ONE, ann", "TWO, eve", "<My Prices>", "<Other>"}));
    // Five entries need less than the list's 100 extra pixels.
    EXPECT_GE(popup->height(), 100 + combo->view()->sizeHintForRow(0) * 5);

    // The sheet with the list open, as the user sees it.
    QPixmap shot = view->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(popup->mapToGlobal(QPoint()) - view->mapToGlobal(QPoint()), popup->grab());
    }
    QLabel picture;
    picture.setPixmap(shot);
    picture.resize(shot.size());
    EXPECT_FALSE(testsupport::GrabToPng(picture, "sheet_company_combo_open").empty());
    combo->hidePopup();
}
}

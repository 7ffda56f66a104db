// The request windows the confirmation managers open through the window
// maker: the post-deal information window and the voice deal confirmation
// request, answered against the scripted trading server.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "actions/PostDealInfoAction.h"
#include "actions/VoiceDealConfirmAction.h"
#include "packages/InstPermissionRecord.h"
#include "records/DealRecord.h"
#include "settings/DealConfirmSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"
#include "tests/trading/confirmation/ConfirmFormats.h"
#include "trading/confirmation/ConfirmationWindowMaker.h"
#include "trading/confirmation/PostDealInfoDlg.h"
#include "trading/confirmation/PostDealInfoMgr.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"
#include "trading/confirmation/VoiceDealConfirmReqDlg.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "ui/dialogs/ScrollingAttributesPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace
{
using namespace confirmtest;

// The user of the session: user 7 of company 6, whose account 1 is "Main".
constexpr int32_t kOwnUser = 7;
constexpr int32_t kOtherUser = 8;

// Answers as the answering prompter does, after running the step given for
// the next box (once), as if it happened while the box was open.
class PromptingDuring : public testsupport::AnsweringPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        if (auto step = std::exchange(during, nullptr))
            step();
        return AnsweringPrompter::Prompt(request);
    }
    std::function<void()> during;
};

class ConfirmationRequests : public ConfirmationServer
{
protected:
    ConfirmationRequests()
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        tradingtest::LoadTradingDatabase(
            database,
            [](InstrumentProperties::CRecord& record) {
                record.SectionMask |= InstrumentProperties::InstrumentDefinition;
                record.PriceFormats = propertiestest::FormatsImage(ConfirmFormat(2, true), ConfirmFormat(3));
            },
            [](staticdatatest::CStaticDataScenario& scenario) {
                // The server's formats, by which saved defaults are kept.
                scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
                    auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
                    for (int32_t id : {2, 3})
                    {
                        auto format = std::make_unique<CPriceFormatRecord>();
                        format->GetDefinition() = ConfirmFormat(id, true);
                        list->GetRecords().push_back(std::move(format));
                    }
                    return std::vector<CorePackageTypes::CPackagePtr>{list};
                });
            });
        // Both parties may answer for instrument 10.
        CPermissionsMgr& permissions = database.GetPermissions();
        CInstPermissionRecord allowed(tradingtest::kInstrument, 0, 0, 0);
        allowed.SetPermissionMask(0x3);
        permissions.AddPendingRecord(allowed);
        EXPECT_TRUE(permissions.BuildInstrumentTree());
        for (const int32_t id : {21, 22})
            permissions.AddMask(CPermissionsMgr::KindBrokerCompany, id, 0x2);
        for (const int32_t id : {1, 6})
            permissions.AddMask(CPermissionsMgr::KindCompany, id, 0x2);
        for (const int32_t id : {kOwnUser, kOtherUser})
            permissions.AddMask(CPermissionsMgr::KindUser, id, 0x2);

        // The general settings the windows read live in the test's folder.
        CToolsOptionsManager::Instance(defaultsFolder.Path().wstring().c_str(), nullptr);
        CAttributesDefaults::ResetInstance(
            std::make_unique<CAttributesDefaults>(defaultsFolder.Path().wstring(), defaultsFolder.Path().wstring()));
        postDealInfo.Initialise(maker, {});
        postDealInfo.Subscribe(*sessions);
        EXPECT_TRUE(delayed.Start());
        EXPECT_TRUE(clock.AwaitSleeper(1));
        settings.SetVoiceDealConfirmRequest(true);
        settings.SetVoiceDealConfirmNotify(true);
        voiceConfirm.Initialise(maker, nullptr, settings, delayed);
        voiceConfirm.Subscribe(*sessions);
        session = &AddSession(kConnected, kOwnUser);
        session->factory.database->tradingDB = &database;
        session->trader = true;
        session->serverTime = dealstest::At(10, 0, 30);
    }
    ~ConfirmationRequests() override
    {
        voiceConfirm.CloseAll();
        postDealInfo.CloseAll();
        testsupport::ProcessEvents();
        delayed.Stop();
        CAttributesDefaults::ResetInstance();
        CToolsOptionsManager::ReleaseInstance();
    }

    // A deal on instrument 10 in its price formats, bought by the initiator
    // (user 8) from the aggressor (the user), last updated at 10:00:00.
    std::shared_ptr<CDealRecord> RequestDeal(uint32_t state, uint32_t id = 1) const
    {
        auto deal = dealstest::Deal({.id = id, .confirmState = state, .instrument = 10});
        deal->GetInitiator() = CDealParty{21, 1, kOtherUser, kOtherUser};
        deal->GetAggressor() = CDealParty{22, 6, kOwnUser, kOwnUser};
        deal->GetAggressor().AccountId = 1;
        const PrcFmt::CDataTypeDefCollection& formats =
            database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(tradingtest::kInstrument);
        PrcFmt::CAttribValsCollection values(formats, false);
        formats.MakeAllDefaultValues(values);
        deal->SetAttributeValues(values);
        return deal;
    }

    void Push(const std::shared_ptr<CDealRecord>& deal)
    {
        auto action = std::make_shared<CDealConfirmAction>(*deal);
        postDealInfo.OnDeal(*session, action);
        voiceConfirm.OnDeal(*session, action);
    }

    CVoiceDealConfirmReqDlg* VoiceWindow() const
    {
        return voiceConfirm.GetRequests().empty()
                   ? nullptr
                   : dynamic_cast<CVoiceDealConfirmReqDlg*>(voiceConfirm.GetRequests().front().aggressorWindow);
    }
    CPostDealInfoDlg* InfoWindow() const
    {
        return postDealInfo.GetRequests().empty()
                   ? nullptr
                   : dynamic_cast<CPostDealInfoDlg*>(postDealInfo.GetRequests().front().window);
    }

    static void Click(CDealConfirmNotificationDlg& window, int id)
    {
        qobject_cast<QAbstractButton*>(window.GetDlgItem(id))->click();
    }
    static bool Shown(const CDealConfirmNotificationDlg& window, int id)
    {
        QWidget* item = window.GetDlgItem(id);
        return item && !item->isHidden();
    }
    static std::wstring Text(const CDealConfirmNotificationDlg& window, int id)
    {
        return gui::GetWindowTextOf(window.GetDlgItem(id));
    }
    // Types the value into the pane's row of that label.
    static bool Type(CDealConfirmNotificationDlg& window, const std::wstring& label, const wchar_t* text)
    {
        auto* pane = static_cast<CScrollingAttributesPane*>(window.GetAttributesPane().GetPane());
        for (int row = 0; pane && row < pane->GetRowCount(); ++row)
            if (pane->GetRow(row)->GetLabel().find(label) != std::wstring::npos)
                if (auto* edit = dynamic_cast<QLineEdit*>(pane->GetRow(row)->GetControl()))
                {
                    edit->setText(QString::fromWCharArray(text));
                    return true;
                }
        return false;
    }

    template <typename Action> std::vector<const Action*> Sent() const
    {
        std::vector<const Action*> actions;
        for (const auto& package : Received<CoreActionTypes::CMultiActionRecord>())
            for (const auto& action : package->GetActions())
                if (const auto* typed = dynamic_cast<const Action*>(action.get()))
                    actions.push_back(typed);
        return actions;
    }
    // One result for each of the package's actions.
    void Answer(const wchar_t* result, size_t actions = 1)
    {
        server.ScriptPackage(kMultiActionKey,
                             connectiontest::Answer({Results(std::vector<std::wstring>(actions, result))}));
    }

    testsupport::TempDir defaultsFolder;
    CClientTradingDB database;
    CDealConfirmSettings settings;
    CPostDealInfoMgr postDealInfo;
    CVoiceDealConfirmMngr voiceConfirm;
    CConfirmationWindowMaker maker{postDealInfo, voiceConfirm};
    sessiontest::FakeSession* session = nullptr;
    PromptingDuring prompter;
};

TEST_F(ConfirmationRequests, ThePostDealWindowSendsOnlyTheTermsTheDealAsksFor)
{
    struct Case
    {
        uint32_t state;
        std::vector<uint32_t> markers;
    };
    const Case cases[] = {{0x400, {1}}, {0x1000, {3}}, {0x1400, {1, 3}}};
    uint32_t id = 1;
    for (const Case& test : cases)
    {
        auto deal = RequestDeal(test.state, id);
        // The initiator's request asks the initiator's user.
        if (test.state & 0x1000)
            deal->GetInitiator().UserId = kOwnUser;
        Push(deal);
        QPointer<CPostDealInfoDlg> window = InfoWindow();
        ASSERT_TRUE(window) << test.state;
        EXPECT_EQ(window->GetFlags(), 0x1E01u);
        EXPECT_EQ(window->GetWindowText(), L"Additional Deal Information");
        EXPECT_TRUE(window->IsCloseDisabled());
        EXPECT_FALSE(window->GetDlgItem(gui::IDCANCEL)->isEnabled());
        ASSERT_TRUE(window->AreAttributesEditable());
        ASSERT_NE(window->GetAttributesPane().GetSaveAsDefaultsButton(), nullptr);
        EXPECT_FALSE(window->GetAttributesPane().GetSaveAsDefaultsButton()->isHidden());
        if (id == 1)
            EXPECT_FALSE(testsupport::GrabToPng(*window, "PostDealInfoDlg").empty());
        // Escape does nothing: the terms must be sent.
        QTest::keyClick(window.data(), Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());

        // The user changes both entries' terms; the first answer is refused.
        ASSERT_TRUE(Type(*window, L"Fee", L"9"));
        ASSERT_TRUE(Type(*window, L"Desk", L"4"));
        // The terms of the first request are kept as the seller's defaults.
        if (id == 1)
            window->GetAttributesPane().GetSaveAsDefaultsButton()->setChecked(true);
        Answer(L"!Refused", test.markers.size());
        Answer(L"ok", test.markers.size());
        const size_t before = Sent<CPostDealInfoAction>().size();
        Click(*window, gui::IDOK);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].caption, L"Incorrect Additional Terms");
        EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
        EXPECT_TRUE(window->isVisible());
        Click(*window, gui::IDOK);
        testsupport::ProcessEvents();
        EXPECT_FALSE(window) << test.state;
        EXPECT_TRUE(postDealInfo.GetRequests().empty());

        const auto sent = Sent<CPostDealInfoAction>();
        ASSERT_EQ(sent.size(), before + 2 * test.markers.size());
        std::vector<uint32_t> markers;
        for (size_t i = before + test.markers.size(); i < sent.size(); ++i)
        {
            markers.push_back(sent[i]->GetValue());
            // One changed term in each entry.
            EXPECT_EQ(sent[i]->GetAdditionalInformation().size(), 1u) << test.state << " " << sent[i]->GetValue();
        }
        EXPECT_EQ(markers, test.markers) << test.state;
        ASSERT_EQ(CAttributesDefaults::Instance().GetMap().size(), 1u);
        EXPECT_EQ(CAttributesDefaults::Instance().GetMap().begin()->first.side, 2);
        prompter.asked.clear();
        ++id;
    }
}

TEST_F(ConfirmationRequests, AConfirmationGoesWithTheChosenAccountAndClosesTheWindow)
{
    Push(RequestDeal(0x100));
    QPointer<CVoiceDealConfirmReqDlg> window = VoiceWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetFlags(), 0x0F01u);
    EXPECT_EQ(window->GetWindowText(), L"Deal Confirmation Request - Seller Side");
    EXPECT_EQ(Text(*window, gui::IDOK), L"&Confirm");
    EXPECT_EQ(Text(*window, CDealConfirmNotificationDlg::kDismissId), L"&Reject");
    EXPECT_EQ(Text(*window, gui::IDCANCEL), L"Respond Later");
    EXPECT_TRUE(window->IsCloseDisabled());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // The aggressor's account first, then "<None>" and "<Edit...>".
    ASSERT_TRUE(window->IsAccountChoiceShown());
    QComboBox& accounts = window->GetAccountCombo();
    ASSERT_EQ(accounts.count(), 3);
    EXPECT_EQ(accounts.itemText(0), QString("Main"));
    EXPECT_EQ(accounts.itemText(1), QString("<None>"));
    EXPECT_EQ(accounts.itemText(2), QString("<Edit...>"));
    EXPECT_EQ(accounts.currentIndex(), 0);
    EXPECT_FALSE(testsupport::GrabToPng(*window, "VoiceDealConfirmReqDlg").empty());

    // OK waits for the review; the choice of "<None>" changes the account.
    EXPECT_FALSE(window->GetDlgItem(gui::IDOK)->isEnabled());
    accounts.setCurrentIndex(1);
    ASSERT_TRUE(Type(*window, L"Fee", L"6"));
    Click(*window, CDealConfirmNotificationDlg::kReviewId);
    Answer(L"!Not now");
    Answer(L"ok");
    Click(*window, gui::IDOK);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, L"Deal Confirm Failed");
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_TRUE(window->isVisible());
    Click(*window, gui::IDOK);
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    EXPECT_TRUE(voiceConfirm.GetRequests().empty());
    const auto sent = Sent<CVoiceDealConfirmAction>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1]->IsConfirm());
    EXPECT_EQ(sent[1]->GetInitiatorAggressor(), CVoiceDealConfirmMngr::ForAggressor);
    CDealAccountChange none;
    none.SetAggressorAccount(0);
    EXPECT_EQ(sent[1]->GetAccountOverrides(), none);
    EXPECT_EQ(sent[1]->GetAdditionalInformation().size(), 1u);
}

TEST_F(ConfirmationRequests, ARejectionIsAskedAndACloseDuringTheQuestionSendsNothing)
{
    struct Case
    {
        int answer;
        bool closedMeanwhile;
        bool sent;
    };
    const Case cases[] = {{platform::IDNO, false, false}, {platform::IDYES, true, false},
                          {platform::IDYES, false, true}};
    uint32_t id = 1;
    for (const Case& test : cases)
    {
        auto deal = RequestDeal(0x100, id);
        Push(deal);
        QPointer<CVoiceDealConfirmReqDlg> window = VoiceWindow();
        ASSERT_TRUE(window);
        const size_t before = Sent<CVoiceDealConfirmAction>().size();
        if (test.sent)
            Answer(L"ok");
        prompter.answers.push_back(test.answer);
        if (test.closedMeanwhile)
            prompter.during = [&] {
                // The deal no longer waits for the user: the manager closes
                // the window, which waits for the question.
                auto answered = RequestDeal(0, id);
                Push(answered);
                EXPECT_TRUE(window && window->IsCloseRequested() && window->isVisible());
            };
        Click(*window, CDealConfirmNotificationDlg::kDismissId);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().caption, L"Reject Deal");
        EXPECT_EQ(prompter.asked.back().text, L"Are you sure you want to reject this deal?");
        EXPECT_EQ(prompter.asked.back().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
        testsupport::ProcessEvents();
        const auto sent = Sent<CVoiceDealConfirmAction>();
        ASSERT_EQ(sent.size(), before + (test.sent ? 1 : 0)) << id;
        if (test.sent)
            EXPECT_FALSE(sent.back()->IsConfirm());
        EXPECT_EQ(static_cast<bool>(window), test.answer == platform::IDNO) << id;
        if (window)
            window->DestroyWindow();
        voiceConfirm.CloseAll();
        testsupport::ProcessEvents();
        ++id;
    }
}

TEST_F(ConfirmationRequests, AnExpiredDealOpensExpiredAndItsCloseAcknowledgesTheTimeout)
{
    Push(RequestDeal(0x100 | 0x2));
    QPointer<CVoiceDealConfirmReqDlg> window = VoiceWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetWindowText(), L"Deal Confirmation Period Expired");
    EXPECT_EQ(Text(*window, gui::IDCANCEL), L"Close");
    for (int id : {gui::IDOK, CDealConfirmNotificationDlg::kDismissId, CDealConfirmNotificationDlg::kReviewId})
        EXPECT_FALSE(Shown(*window, id)) << id;
    EXPECT_FALSE(testsupport::GrabToPng(*window, "VoiceDealConfirmReqDlgExpired").empty());
    Answer(L"ok");
    Click(*window, gui::IDCANCEL);
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    const auto sent = Sent<CVoiceDealConfirmAction>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetInitiatorAggressor(), CVoiceDealConfirmMngr::ForAggressor |
                                                    CVoiceDealConfirmMngr::AggressorAcknowledges |
                                                    CVoiceDealConfirmMngr::AnswerOfTimeout);
    EXPECT_TRUE(voiceConfirm.GetRequests().empty());
}

TEST_F(ConfirmationRequests, AnUpdateIsWarnedOnceAndAnExpiryWhileMinimisedIsNot)
{
    Push(RequestDeal(0x100));
    QPointer<CVoiceDealConfirmReqDlg> window = VoiceWindow();
    ASSERT_TRUE(window);
    // A new quantity: the review box is unticked and the next click warns.
    Click(*window, CDealConfirmNotificationDlg::kReviewId);
    auto changed = RequestDeal(0x100);
    changed->SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(20, 0), L"Lots");
    Push(changed);
    EXPECT_TRUE(window->IsDealUpdated());
    EXPECT_EQ(gui::IsDlgButtonChecked(window, CDealConfirmNotificationDlg::kReviewId), 0);
    EXPECT_FALSE(window->GetDlgItem(gui::IDOK)->isEnabled());
    Click(*window, CDealConfirmNotificationDlg::kReviewId);
    Click(*window, CDealConfirmNotificationDlg::kReviewId);
    Click(*window, CDealConfirmNotificationDlg::kReviewId);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, L"Deal Updated");
    EXPECT_EQ(prompter.asked[0].text, L"The deal has been updated please recheck the details.");
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
    EXPECT_FALSE(window->IsDealUpdated());

    // Updates while minimised: one that only changes the deal is still
    // warned after the restore, one that expires it is not.
    window->showMinimized();
    auto again = RequestDeal(0x100);
    again->SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(30, 0), L"Lots");
    Push(again);
    window->showNormal();
    testsupport::ProcessEvents();
    EXPECT_TRUE(window->IsDealUpdated());
    window->showMinimized();
    auto expired = RequestDeal(0x100 | 0x2);
    expired->SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(30, 0), L"Lots");
    Push(expired);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsDealUpdated());
    EXPECT_EQ(window->GetWindowText(), L"Deal Confirmation Period Expired");
    window->showNormal();
    testsupport::ProcessEvents();
    EXPECT_FALSE(window->IsDealUpdated());
    EXPECT_EQ(prompter.asked.size(), 1u);
}
}

// The user's stored terms no longer fit: a new post-deal window first says
// they were reset. While that box is open the deal is deleted, the session
// goes, or the deal is pushed again: the request that went gets no window
// (and nothing freed is touched), and a request is shown once.
TEST_F(ConfirmationRequests, ARequestThatGoesWhileItsNewWindowWarnsKeepsNoWindow)
{
    enum Meanwhile
    {
        DealDeleted,
        SessionRemoved,
        DealPushedAgain
    };
    const auto infoWindows = [] {
        size_t open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CPostDealInfoDlg*>(window) && window->isVisible())
                ++open;
        return open;
    };
    for (const Meanwhile meanwhile : {DealDeleted, SessionRemoved, DealPushedAgain})
    {
        // The deal holds a number in the common term "Venue", which the
        // stored defaults of both sides hold as a text.
        const auto pushed = [meanwhile](const std::shared_ptr<CDealRecord>& deal, int32_t kind) {
            deal->SetChangeKind(kind);
            PrcFmt::CAttribValsCollection values = deal->GetAttributeValues();
            values.GetEntry(0).values.GetWritableValue(0, PrcFmt::SideCommon).SetInt32(5);
            deal->SetAttributeValues(values);
            return deal;
        };
        const uint32_t id = 50 + static_cast<uint32_t>(meanwhile);
        PrcFmt::CAttribValsCollection stale = pushed(RequestDeal(0x400, id), DealChangeInsert)->GetAttributeValues();
        CDataField text;
        text.SetString(L"stale");
        stale.GetEntry(0).values.GetWritableValue(0, PrcFmt::SideCommon) = text;
        for (const int32_t side : {1, 2})
            CAttributesDefaults::Instance().Store(*session, side, stale);

        prompter.asked.clear();
        prompter.during = [&] {
            if (meanwhile == DealDeleted)
                Push(pushed(RequestDeal(0x400, id), DealChangeDelete));
            else if (meanwhile == SessionRemoved)
                Progress(kConnected, CComsProgressPackage::SessionRemoved);
            else
                Push(pushed(RequestDeal(0x400, id), DealChangeUpdate));
        };
        Push(pushed(RequestDeal(0x400, id), DealChangeInsert));
        testsupport::ProcessEvents();
        ASSERT_EQ(prompter.asked.size(), 1u) << meanwhile;
        EXPECT_NE(prompter.asked[0].text.find(L"Additional Terms could not be loaded"), std::wstring::npos);
        if (meanwhile == DealPushedAgain)
        {
            ASSERT_EQ(postDealInfo.GetRequests().size(), 1u);
            EXPECT_NE(InfoWindow(), nullptr);
            EXPECT_EQ(infoWindows(), 1u);
        }
        else
        {
            EXPECT_TRUE(postDealInfo.GetRequests().empty()) << meanwhile;
            EXPECT_EQ(infoWindows(), 0u) << meanwhile;
        }
        postDealInfo.CloseAll();
        testsupport::ProcessEvents();
    }
}

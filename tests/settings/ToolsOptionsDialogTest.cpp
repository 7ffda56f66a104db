#include "settings/ToolsOptionsDialog.h"

#include <functional>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "prices/registry/ClientInstLocSubscriptions.h"
#include "settings/AppearancePropertyPage.h"
#include "settings/ConnectionsPropertyPage.h"
#include "settings/CountdownPropertyPage.h"
#include "settings/CountdownSettings.h"
#include "platform/gui/DateTimeCtrl.h"
#include "settings/GeneralOptionPropertyPage.h"
#include "settings/PriceColourPropertyPage.h"
#include "settings/PriceColourSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using Kinds = std::set<int32_t>;

class KindRecorder : public CToolsOptionsManager::COptionsListener
{
public:
    void OnOptionsChanged(int32_t kind) override { kinds.insert(kind); }
    Kinds kinds;
};

class LoggedInSession : public IOcoPricesSession
{
public:
    explicit LoggedInSession(int32_t user) : m_user(user) {}
    bool HasTradingDB() const override { return true; }
    EOcoPricesState GetOcoPricesState() const override { return EOcoPricesState::Disabled; }
    int32_t GetUserId() const override { return m_user; }
    bool QueryAsync(const CUserSettings&, uint32_t, CAsyncUserSettings& observer) override
    {
        pending.push_back(&observer);
        return true;
    }
    std::vector<CAsyncUserSettings*> pending;

private:
    int32_t m_user;
};

class SessionList : public IOcoPricesSessions
{
public:
    explicit SessionList(std::vector<IOcoPricesSession*> sessions) : m_sessions(std::move(sessions))
    {
        m_previous = SetOcoPricesSessions(this);
    }
    ~SessionList() override { SetOcoPricesSessions(m_previous); }
    std::vector<IOcoPricesSession*> GetAccountSessions() const override { return m_sessions; }

private:
    std::vector<IOcoPricesSession*> m_sessions;
    IOcoPricesSessions* m_previous;
};

class RecordingSubscriptions : public CClientInstLocSubscriptions
{
public:
    RecordingSubscriptions() { m_previous = GetClientInstLocSubscriptions(), SetClientInstLocSubscriptions(this); }
    ~RecordingSubscriptions() override { SetClientInstLocSubscriptions(m_previous); }
    bool SendSubscriptionPacket(int32_t, CUpdateInstLocSubscriptionsPacket&) override
    {
        ++sent;
        return true;
    }
    void ScheduleFlush() override {}
    const CInstCollection* GetInstrumentCollection(int32_t) override { return nullptr; }
    int sent = 0;

private:
    CClientInstLocSubscriptions* m_previous = nullptr;
};

class ToolsOptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        InstallToolsOptionsDialog(options, {});
        for (int32_t kind = 0; kind <= CToolsOptionsManager::OcoPrices; ++kind)
            options.AddListener(kind, recorder);
    }

    void LoadGeneral(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
    {
        CPersistableDetails details(L"General");
        for (const auto& [key, value] : values)
            details.SetString(key, value);
        options.GetGeneralSettings().Load(details);
    }

    // Opens the sheet at the page of the kind and runs the steps on it while
    // it is up; the steps end it (OK, Cancel) or the test does afterwards.
    void RunSheet(int32_t kind, const std::function<void(CToolsOptionsDialog&)>& steps, bool cancelAfter = true)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<CToolsOptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            ran = true;
            steps(*sheet);
            if (cancelAfter && sheet->isVisible())
                sheet->PressButton(gui::IDCANCEL);
        });
        options.ShowDialog(kind, nullptr);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(options.IsDialogOpen());
    }

    static void Click(gui::CDialog& page, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(page.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static QLineEdit* Edit(gui::CDialog& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItem(id)); }
    static void Show(CToolsOptionsDialog& sheet, int32_t kind) { sheet.SelectPage(kind); }

    testsupport::CGuiApplication app;
    testsupport::TempDir folder;
    CToolsOptionsManager options{folder.Path().wstring(), folder.Path().wstring()};
    KindRecorder recorder;
    testsupport::AnsweringPrompter prompter;
};

std::wstring StoredValue(IPersistableObject& settings, const wchar_t* key)
{
    CPersistableDetails details(settings.GetPersistName());
    settings.Save(details);
    std::wstring value;
    details.GetString(key, value);
    return value;
}

TEST_F(ToolsOptionsDialogTest, OkAnnouncesWhatChanged)
{
    RecordingSubscriptions subscriptions;
    subscriptions.Start(1, CClientInstLocSubscriptions::kNoLimit, 0, true, false);
    subscriptions.Subscribe(CInstLocator(5, 0, 0, 0, 0));

    struct Case
    {
        const char* what;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> general;
        int32_t page;
        std::function<void(CToolsOptionsDialog&)> edit;
        Kinds announced;
        std::function<void(CToolsOptionsManager&)> check;
        int subscriptionUpdates = 0;
    };
    using Page = CGeneralOptionPropertyPage;
    const std::vector<Case> cases = {
        {"nothing touched", {}, 4, [](CToolsOptionsDialog&) {}, {}, nullptr},
        {"depth typed, then typed back", {{L"CalsDepth", L"10"}}, 4,
         [](CToolsOptionsDialog& sheet) {
             Page& page = sheet.GetGeneralPage();
             Edit(page, Page::kDepthEdit)->setText("12");
             EXPECT_TRUE(page.IsCalsModified());
             Edit(page, Page::kDepthEdit)->setText("10");
             EXPECT_FALSE(page.IsCalsModified());
             EXPECT_TRUE(page.IsPageModified());
         },
         {}, nullptr},
        {"depth changed", {{L"CalsDepth", L"10"}}, 4,
         [](CToolsOptionsDialog& sheet) { Edit(sheet.GetGeneralPage(), Page::kDepthEdit)->setText("7"); },
         {CToolsOptionsManager::CalsOptions},
         [](CToolsOptionsManager& o) { EXPECT_EQ(o.GetGeneralSettings().GetCalsDepth(), 7); }},
        {"default workbook cleared", {{L"DefaultWorkbook", L"/books/desk.ru8"}}, 4,
         [](CToolsOptionsDialog& sheet) { Click(sheet.GetGeneralPage(), Page::kUseDefaultWorkbook); },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) { EXPECT_EQ(o.GetGeneralSettings().GetDefaultWorkbook(), L""); }},
        {"last-component titles cleared keep the prefix",
         {{L"RU8URLTitleShowOnlyLastComponent", L"true"}, {L"RU8URLTitlePrefix", L"BOOKS://"}}, 4,
         [](CToolsOptionsDialog& sheet) {
             Edit(sheet.GetGeneralPage(), Page::kUrlTitlePrefix)->setText("OTHER://");
             Click(sheet.GetGeneralPage(), Page::kShowOnlyLastComponent);
         },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) {
             EXPECT_FALSE(o.GetGeneralSettings().GetRU8URLTitleShowOnlyLastComponent());
             EXPECT_EQ(o.GetGeneralSettings().GetRU8URLTitlePrefix(), L"BOOKS://");
         }},
        {"compatibility level 2 is kept", {{L"PriceEntryCompatability", L"2"}}, 4,
         [](CToolsOptionsDialog& sheet) {
             EXPECT_FALSE(sheet.GetGeneralPage().GetDlgItem(Page::kPriceEntryCompatibility)->isVisibleTo(&sheet));
             Click(sheet.GetGeneralPage(), Page::kShowKeypad);
         },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) {
             EXPECT_EQ(o.GetGeneralSettings().GetPriceEntryCompatability(), 2);
             EXPECT_TRUE(o.GetGeneralSettings().GetShowKeypad());
         }},
        {"compatibility box cleared gives level 1", {{L"PriceEntryCompatability", L"0"}}, 4,
         [](CToolsOptionsDialog& sheet) { Click(sheet.GetGeneralPage(), Page::kPriceEntryCompatibility); },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) { EXPECT_EQ(o.GetGeneralSettings().GetPriceEntryCompatability(), 1); }},
        {"hidden save-workspace box stores its effective value false",
         {{L"SingleFrameMode", L"false"}, {L"SaveWorkspaceOnExit", L"true"}}, 4,
         [](CToolsOptionsDialog& sheet) {
             EXPECT_FALSE(sheet.GetGeneralPage().GetDlgItem(Page::kSaveWorkspaceOnExit)->isVisibleTo(&sheet));
             Click(sheet.GetGeneralPage(), Page::kSwapPriceQty);
         },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) {
             EXPECT_EQ(StoredValue(o.GetGeneralSettings(), L"SaveWorkspaceOnExit"), L"false");
         }},
        {"save-workspace box in single-frame mode", {{L"SingleFrameMode", L"true"}, {L"SaveWorkspaceOnExit", L"false"}},
         4, [](CToolsOptionsDialog& sheet) { Click(sheet.GetGeneralPage(), Page::kSaveWorkspaceOnExit); },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) { EXPECT_TRUE(o.GetGeneralSettings().GetSaveWorkspaceOnExit()); }},
        {"several accounts switched on", {{L"Multi-Accounts", L"false"}}, 4,
         [](CToolsOptionsDialog& sheet) {
             EXPECT_EQ(gui::IsDlgButtonChecked(&sheet.GetGeneralPage(), Page::kMultiAccounts), 0);
             Click(sheet.GetGeneralPage(), Page::kMultiAccounts);
         },
         {CToolsOptionsManager::General},
         [](CToolsOptionsManager& o) { EXPECT_TRUE(o.GetGeneralSettings().GetMultiAccounts()); }},
        {"connection notice only: no subscription update", {}, 3,
         [](CToolsOptionsDialog& sheet) {
             Click(sheet.GetConnectionsPage(), CConnectionsPropertyPage::kShowNotification);
             Click(sheet.GetConnectionsPage(), CConnectionsPropertyPage::kRemovePrices);
         },
         {CToolsOptionsManager::Connections},
         [](CToolsOptionsManager& o) {
             EXPECT_TRUE(o.GetGeneralSettings().GetShowConnectionNotification());
             EXPECT_TRUE(o.GetGeneralSettings().GetRemovePrices());
             EXPECT_FALSE(o.GetGeneralSettings().GetWithholdPrices());
         }},
        {"subscription indicator toggled: one update", {{L"EnableDeprecatedFeatures", L"true"}}, 3,
         [](CToolsOptionsDialog& sheet) {
             Click(sheet.GetConnectionsPage(), CConnectionsPropertyPage::kSubscriptionIndicator);
         },
         {CToolsOptionsManager::Connections},
         [](CToolsOptionsManager& o) { EXPECT_TRUE(o.GetGeneralSettings().GetEnableSubscriptionIndicator()); }, 1},
        {"sell colour ticked takes the default", {}, 5,
         [](CToolsOptionsDialog& sheet) { Click(sheet.GetAppearancePage(), CAppearancePropertyPage::kUseSellColour); },
         {CToolsOptionsManager::Appearance},
         [](CToolsOptionsManager& o) {
             COLORREF colour = 0;
             EXPECT_FALSE(o.GetAppearanceSettings().GetBuyBackColour(colour));
             ASSERT_TRUE(o.GetAppearanceSettings().GetSellBackColour(colour));
             EXPECT_EQ(colour, CAppearancePropertyPage::kDefaultSellColour);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadGeneral({{L"CalsDepth", L"10"},
                     {L"DefaultWorkbook", L""},
                     {L"PriceEntryCompatability", L"3"},
                     {L"RU8URLTitleShowOnlyLastComponent", L"false"},
                     {L"SingleFrameMode", L"true"},
                     {L"EnableDeprecatedFeatures", L"false"},
                     {L"EnableSubscriptionIndicator", L"false"}});
        for (const auto& [key, value] : c.general)
            LoadGeneral({{key, value}});
        recorder.kinds.clear();
        const int sentBefore = subscriptions.sent;
        RunSheet(c.page, [&](CToolsOptionsDialog& sheet) {
            c.edit(sheet);
            sheet.PressButton(gui::IDOK);
        });
        EXPECT_EQ(recorder.kinds, c.announced);
        EXPECT_EQ(subscriptions.sent - sentBefore, c.subscriptionUpdates);
        if (c.check)
            c.check(options);
    }
}

TEST_F(ToolsOptionsDialogTest, ApplyAnnouncesAndCancelKeepsTheRest)
{
    LoadGeneral({{L"CalsDepth", L"10"}});
    RunSheet(4, [&](CToolsOptionsDialog& sheet) {
        QWidget* apply = sheet.GetDlgItem(gui::ID_APPLY_NOW);
        EXPECT_FALSE(apply->isEnabled());
        Edit(sheet.GetGeneralPage(), CGeneralOptionPropertyPage::kDepthEdit)->setText("3");
        EXPECT_TRUE(apply->isEnabled());
        sheet.PressButton(gui::ID_APPLY_NOW);
        EXPECT_EQ(recorder.kinds, Kinds{CToolsOptionsManager::CalsOptions});
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(sheet.isVisible());
        recorder.kinds.clear();
        Click(sheet.GetGeneralPage(), CGeneralOptionPropertyPage::kShowKeypad);
        sheet.PressButton(gui::IDCANCEL);
    });
    EXPECT_EQ(options.GetGeneralSettings().GetCalsDepth(), 3);
    EXPECT_FALSE(options.GetGeneralSettings().GetShowKeypad());
    EXPECT_TRUE(recorder.kinds.empty());
}

TEST_F(ToolsOptionsDialogTest, FailedOcoRequestsHoldTheSheetAndShowOneBox)
{
    LoadGeneral({{L"EnableDeprecatedFeatures", L"true"}});
    LoggedInSession first(7), second(8);
    SessionList sessions({&first, &second});
    RunSheet(4, [&](CToolsOptionsDialog& sheet) {
        CGeneralOptionPropertyPage& page = sheet.GetGeneralPage();
        auto* oco = qobject_cast<QCheckBox*>(page.GetDlgItem(CGeneralOptionPropertyPage::kOcoPrices));
        ASSERT_TRUE(oco->isEnabled());
        EXPECT_EQ(oco->checkState(), Qt::Unchecked);
        oco->click();
        EXPECT_EQ(oco->checkState(), Qt::Checked);
        sheet.PressButton(gui::IDOK);
        EXPECT_EQ(recorder.kinds, Kinds{CToolsOptionsManager::OcoPrices});
        ASSERT_EQ(first.pending.size(), 1u);
        ASSERT_EQ(second.pending.size(), 1u);
        // OK leaves the sheet up, disabled, until the last request ends.
        EXPECT_EQ(sheet.GetRequestCount(), 2);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FALSE(sheet.isEnabled());
        testsupport::GrabToPng(sheet, "settings_options_held");
        first.pending[0]->OnQueryFailed();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FALSE(sheet.isEnabled());
        second.pending[0]->OnQueryFailed();
        EXPECT_TRUE(sheet.isEnabled());
    }, false);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"OCO prices were not enabled on at least one of your accounts.");
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
}

TEST_F(ToolsOptionsDialogTest, FailedOcoRequestAfterApplyMarksTheBoxMixed)
{
    LoadGeneral({{L"EnableDeprecatedFeatures", L"true"}});
    LoggedInSession only(7);
    SessionList sessions({&only});
    RunSheet(4, [&](CToolsOptionsDialog& sheet) {
        auto* oco = qobject_cast<QCheckBox*>(sheet.GetGeneralPage().GetDlgItem(CGeneralOptionPropertyPage::kOcoPrices));
        oco->click();
        sheet.PressButton(gui::ID_APPLY_NOW);
        ASSERT_EQ(only.pending.size(), 1u);
        EXPECT_FALSE(sheet.isEnabled());
        only.pending[0]->OnQueryFailed();
        testsupport::ProcessEvents();
        // Apply asked for no ending: the sheet stays, usable again.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(sheet.isEnabled());
        EXPECT_EQ(oco->checkState(), Qt::PartiallyChecked);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, L"OCO prices were not enabled on at least one of your accounts.");
    });
}

TEST_F(ToolsOptionsDialogTest, OcoBoxWithoutLoggedInAccounts)
{
    LoadGeneral({{L"EnableDeprecatedFeatures", L"true"}});
    RunSheet(4, [&](CToolsOptionsDialog& sheet) {
        auto* oco = qobject_cast<QCheckBox*>(sheet.GetGeneralPage().GetDlgItem(CGeneralOptionPropertyPage::kOcoPrices));
        EXPECT_FALSE(oco->isEnabled());
        EXPECT_EQ(oco->checkState(), Qt::PartiallyChecked);
    });
}

TEST_F(ToolsOptionsDialogTest, CountdownOnlyAndPageIndices)
{
    RunSheet(CToolsOptionsManager::Countdown, [&](CToolsOptionsDialog& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::Countdown), 0);
        auto* tabs = qobject_cast<QTabBar*>(sheet.GetTabControl());
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), "Countdown");
        testsupport::GrabToPng(sheet, "settings_options_countdown_only");
    });

    CToolsOptionsDialog sheet(options, nullptr, false);
    EXPECT_EQ(sheet.windowTitle(), "Options");
    EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::General), 0);
    EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::Connections), 1);
    EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::PriceColours), 2);
    EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::Appearance), 3);
    EXPECT_EQ(sheet.GetPageIndex(CToolsOptionsManager::Countdown), 0);
    // Asked for the countdown page, the full sheet opens on its first page.
    RunSheet(CToolsOptionsManager::Appearance, [&](CToolsOptionsDialog& open) {
        EXPECT_EQ(open.GetActiveIndex(), 3);
        open.SelectPage(CToolsOptionsManager::Countdown);
        EXPECT_EQ(open.GetActiveIndex(), 0);
    });
}

TEST_F(ToolsOptionsDialogTest, AppearancePageShowsDefaultsAndKeepsThemUnset)
{
    RunSheet(CToolsOptionsManager::Appearance, [&](CToolsOptionsDialog& sheet) {
        CAppearancePropertyPage& page = sheet.GetAppearancePage();
        EXPECT_FALSE(page.GetBuyCombo().isEnabled());
        EXPECT_FALSE(page.GetDlgItem(CAppearancePropertyPage::kBuyButton)->isEnabled());
        EXPECT_EQ(gui::IsDlgButtonChecked(&page, CAppearancePropertyPage::kUseBuyColour), 0);
        EXPECT_EQ(GetComboSelectedData(page.GetBuyCombo()),
                  static_cast<intptr_t>(CAppearancePropertyPage::kDefaultBuyColour));
        EXPECT_EQ(qobject_cast<QLabel*>(page.GetDlgItem(CAppearancePropertyPage::kSample))->text(), "Arial");
        Click(page, CAppearancePropertyPage::kUseBuyColour);
        sheet.PressButton(gui::IDOK);
    });
    COLORREF colour = 0;
    ASSERT_TRUE(options.GetAppearanceSettings().GetBuyBackColour(colour));
    EXPECT_EQ(colour, CAppearancePropertyPage::kDefaultBuyColour);

    RunSheet(CToolsOptionsManager::Appearance, [&](CToolsOptionsDialog& sheet) {
        CAppearancePropertyPage& page = sheet.GetAppearancePage();
        EXPECT_TRUE(page.GetBuyCombo().isEnabled());
        // Choosing the colour already stored marks nothing.
        page.GetBuyCombo().SelectColourAndNotify(CAppearancePropertyPage::kDefaultBuyColour);
        EXPECT_FALSE(page.IsModified());
        page.GetBuyCombo().SelectColourAndNotify(0x0000FF);
        EXPECT_TRUE(page.IsModified());
    });
    ASSERT_TRUE(options.GetAppearanceSettings().GetBuyBackColour(colour));
    EXPECT_EQ(colour, CAppearancePropertyPage::kDefaultBuyColour);
}

TEST_F(ToolsOptionsDialogTest, AppearanceFontChosenInTheFontDialog)
{
    RunSheet(CToolsOptionsManager::Appearance, [&](CToolsOptionsDialog& sheet) {
        CAppearancePropertyPage& page = sheet.GetAppearancePage();
        // Cancelled: nothing changes.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        Click(page, CAppearancePropertyPage::kFontButton);
        EXPECT_FALSE(page.IsModified());
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Arial is Liberation Sans here.
            EXPECT_EQ(dialog->currentFont().family(), "Liberation Sans");
            dialog->setCurrentFont(QFont("Liberation Serif", 14));
            dialog->accept();
        });
        Click(page, CAppearancePropertyPage::kFontButton);
        EXPECT_TRUE(page.IsModified());
        EXPECT_EQ(qobject_cast<QLabel*>(page.GetDlgItem(CAppearancePropertyPage::kSample))->text(),
                  QString::fromWCharArray(page.GetSampleFont()->lfFaceName));
        sheet.PressButton(gui::IDOK);
    });
    EXPECT_EQ(recorder.kinds, Kinds{CToolsOptionsManager::Appearance});
    platform::LOGFONTW font;
    options.GetAppearanceSettings().GetLogFont(font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Liberation Serif");
    COLORREF colour = 0;
    EXPECT_FALSE(options.GetAppearanceSettings().GetBuyBackColour(colour));
}

TEST_F(ToolsOptionsDialogTest, EveryPageToPng)
{
    LoadGeneral({{L"EnableDeprecatedFeatures", L"true"}, {L"DefaultWorkbook", L"/books/desk.ru8"}});
    RunSheet(CToolsOptionsManager::General, [&](CToolsOptionsDialog& sheet) {
        const char* names[] = {"general", "connections", "price_colours", "appearance", "chat", "deal_confirmation",
                               "sounds"};
        ASSERT_EQ(sheet.GetPageCount(), 7);
        for (int i = 0; i < sheet.GetPageCount(); ++i)
        {
            ASSERT_TRUE(sheet.SetActivePage(i));
            testsupport::ProcessEvents();
            EXPECT_FALSE(testsupport::GrabToPng(sheet, std::string("settings_options_") + names[i]).empty());
        }
    });
}

TEST_F(ToolsOptionsDialogTest, PriceColourTreeFollowsPriceAgeing)
{
    using Page = CPriceColourPropertyPage;
    RunSheet(CToolsOptionsManager::PriceColours, [&](CToolsOptionsDialog& sheet) {
        Page& page = sheet.GetPriceColourPage();
        CKXTreeCtrl& tree = page.GetTree();
        const auto children = [&tree](gui::HTREEITEM root) {
            std::vector<std::wstring> labels;
            for (gui::HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
                labels.push_back(tree.GetItemText(child));
            return labels;
        };
        int roots = 0;
        for (gui::HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
            ++roots;
        EXPECT_EQ(roots, 18);
        EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), L"Firm - Tradable");
        EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
        EXPECT_EQ(children(tree.GetRootItem()), std::vector<std::wstring>{L"Highlight"});
        EXPECT_EQ(gui::GetWindowTextOf(page.GetDlgItem(Page::kAdd)), L"Add Highlight");
        EXPECT_FALSE(page.GetDlgItem(Page::kAgeingOption)->isEnabled());

        Click(page, Page::kPriceAgeing);
        EXPECT_TRUE(page.GetDlgItem(Page::kAgeingOption)->isEnabled());
        EXPECT_EQ(children(tree.GetRootItem()),
                  (std::vector<std::wstring>{L"Initial Flash", L"00-00-01-00-000-", L"00-00-05-00-000-"}));
        EXPECT_EQ(gui::GetWindowTextOf(page.GetDlgItem(Page::kAdd)), L"Add Price Age");
        EXPECT_EQ(gui::GetWindowTextOf(page.GetDlgItem(Page::kRemove)), L"Remove Price Age");
        tree.SelectItem(tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem())));
        EXPECT_EQ(gui::GetWindowTextOf(page.GetDlgItem(Page::kDurationCaption)),
                  L"Price Age  (days/hours/mins/secs/ms):");
        EXPECT_EQ(page.GetDurationEdit(2).GetEdit().GetValue(), 1);
        testsupport::GrabToPng(sheet, "settings_options_price_colours");

        Click(page, Page::kPriceAgeing);
        EXPECT_EQ(children(tree.GetRootItem()), std::vector<std::wstring>{L"Highlight"});
        EXPECT_EQ(gui::GetWindowTextOf(page.GetDlgItem(Page::kDurationCaption)),
                  L"Duration  (days/hours/mins/secs/ms):");
        sheet.PressButton(gui::IDOK);
    });
    // Switched on and off again: the flags are as they were, yet the page was
    // edited and applies its copy.
    EXPECT_EQ(recorder.kinds, Kinds{CToolsOptionsManager::PriceColours});
    EXPECT_EQ(options.GetPriceColourSettings().GetAgeingFlags(), 0u);
}

TEST_F(ToolsOptionsDialogTest, PriceColourHighlightsAddMoveAndRemove)
{
    using Page = CPriceColourPropertyPage;
    using K = PriceColourKey;
    const K firm(K::Firm, K::Tradable), withheld(K::Withheld, K::NonTradable), countdown(K::Countdown, K::NonTradable);
    CPriceColourSettings& real = options.GetPriceColourSettings();
    real.GetFlashInfo().SetBaseColours(firm, CColourProperties(RGB(0, 0, 0), RGB(255, 255, 255)));
    // Withheld ages once, after a minute.
    real.GetPriceAgeInfo().RemoveHighlight(withheld, 2);
    RunSheet(CToolsOptionsManager::PriceColours, [&](CToolsOptionsDialog& sheet) {
        Page& page = sheet.GetPriceColourPage();
        CKXTreeCtrl& tree = page.GetTree();
        const auto child = [&tree](gui::HTREEITEM root, int index) {
            gui::HTREEITEM item = tree.GetChildItem(root);
            while (item && index-- > 0)
                item = tree.GetNextSiblingItem(item);
            return item;
        };
        const auto highlight = [](const CPriceColourInfo& info, const K& key, size_t index) {
            CFlashColourProperties h;
            EXPECT_TRUE(info.GetHighlight(key, index, h));
            return h;
        };

        // Flash mode: the new highlight is the base colours the other way round.
        gui::HTREEITEM root = page.FindRoot(firm);
        Click(page, Page::kAdd);
        ASSERT_EQ(tree.CountChildren(root), 2);
        EXPECT_EQ(tree.GetSelectedItem(), child(root, 1));
        const CFlashColourProperties added = highlight(page.GetWorkingCopy().GetFlashInfo(), firm, 1);
        EXPECT_EQ(added.GetTextColour(), RGB(255, 255, 255));
        EXPECT_EQ(added.GetBackgroundColour(), RGB(0, 0, 0));
        EXPECT_EQ(added.GetDurationMs(), 2000u);

        // A new text colour recolours the item.
        page.GetTextCombo().SelectColourAndNotify(RGB(255, 0, 0));
        EXPECT_EQ(highlight(page.GetWorkingCopy().GetFlashInfo(), firm, 1).GetTextColour(), RGB(255, 0, 0));
        gui::COLORREF shown = 0;
        ASSERT_TRUE(tree.GetItemTextColour(child(root, 1), shown));
        EXPECT_EQ(shown, RGB(255, 0, 0));

        // Removing the last of three selects the second; the only one, the key.
        Click(page, Page::kAdd);
        ASSERT_EQ(tree.CountChildren(root), 3);
        EXPECT_EQ(tree.GetSelectedItem(), child(root, 2));
        Click(page, Page::kRemove);
        EXPECT_EQ(tree.CountChildren(root), 2);
        EXPECT_EQ(tree.GetSelectedItem(), child(root, 1));
        gui::HTREEITEM withheldRoot = page.FindRoot(withheld);
        tree.SelectItem(child(withheldRoot, 0));
        Click(page, Page::kRemove);
        EXPECT_EQ(tree.CountChildren(withheldRoot), 0);
        EXPECT_EQ(tree.GetSelectedItem(), withheldRoot);
        EXPECT_EQ(page.GetWorkingCopy().GetFlashInfo().Find(withheld)->GetHighlightCount(), 0u);

        // Price-age mode: a new age comes two seconds after the last one.
        Click(page, Page::kPriceAgeing);
        withheldRoot = page.FindRoot(withheld);
        tree.SelectItem(withheldRoot);
        Click(page, Page::kAdd);
        ASSERT_EQ(tree.CountChildren(withheldRoot), 3);
        EXPECT_EQ(tree.GetItemText(child(withheldRoot, 2)), L"00-00-01-02-000-");
        EXPECT_EQ(highlight(page.GetWorkingCopy().GetPriceAgeInfo(), withheld, 2).GetDurationMs(), 62000u);

        // A shorter age moves up and stays selected.
        root = page.FindRoot(firm);
        tree.SelectItem(child(root, 2));
        EXPECT_EQ(page.GetDurationEdit(2).GetEdit().GetValue(), 5);
        Edit(page, Page::kDurationEdits[2])->setText("0");
        EXPECT_EQ(tree.GetSelectedItem(), child(root, 0));
        EXPECT_EQ(highlight(page.GetWorkingCopy().GetPriceAgeInfo(), firm, 0).GetDurationMs(), 0u);
        EXPECT_EQ(tree.GetItemText(child(root, 1)), L"00-00-00-02-000-");
        EXPECT_EQ(tree.GetItemText(child(root, 2)), L"00-00-01-00-000-");

        // The countdown flashes one second, once.
        gui::HTREEITEM countdownRoot = page.FindRoot(countdown);
        tree.SelectItem(child(countdownRoot, 0));
        EXPECT_EQ(page.GetDurationEdit(3).GetEdit().GetValue(), 1);
        EXPECT_FALSE(page.GetDurationEdit(3).isEnabled());
        EXPECT_FALSE(page.GetDlgItem(Page::kAdd)->isEnabled());
        EXPECT_TRUE(page.GetDlgItem(Page::kRemove)->isEnabled());
        // Summary keeps no base colours: nothing to pick on its key.
        tree.SelectItem(page.FindRoot(K(K::Summary, K::NonTradable)));
        EXPECT_FALSE(page.GetTextCombo().isEnabled());
        EXPECT_FALSE(page.GetBackCombo().isEnabled());
        EXPECT_FALSE(page.GetDlgItem(Page::kRemove)->isEnabled());
        sheet.PressButton(gui::IDOK);
    });
    EXPECT_EQ(recorder.kinds, Kinds{CToolsOptionsManager::PriceColours});
    EXPECT_EQ(real.GetAgeingFlags(), CPriceColourSettings::kPriceAgeing);
    EXPECT_EQ(real.GetFlashInfo().Find(withheld)->GetHighlightCount(), 0u);
}

TEST_F(ToolsOptionsDialogTest, PriceColourResetThenCancelKeepsTheSettings)
{
    using K = PriceColourKey;
    CPriceColourSettings& real = options.GetPriceColourSettings();
    real.GetFlashInfo().SetBaseColours(K(K::Firm, K::Tradable), CColourProperties(RGB(1, 2, 3), kInvalidColour));
    const CPriceColourSettings before = real;
    prompter.answers = {platform::IDYES};
    RunSheet(CToolsOptionsManager::PriceColours, [&](CToolsOptionsDialog& sheet) {
        CPriceColourPropertyPage& page = sheet.GetPriceColourPage();
        Click(page, CPriceColourPropertyPage::kReset);
        CColourProperties base;
        ASSERT_TRUE(page.GetWorkingCopy().GetFlashInfo().GetBaseColours(K(K::Firm, K::Tradable), base));
        EXPECT_EQ(base.GetTextColour(), RGB(0, 0, 0));
        EXPECT_TRUE(page.IsModified());
    });
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"You will lose your current settings by doing this.\r\nDo you want to continue?");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING);
    EXPECT_TRUE(real == before);
    EXPECT_TRUE(recorder.kinds.empty());
}
}

TEST(CountdownTimeOfDay, MillisecondsAndTimesOfDayConvertBothWays)
{
    const SYSTEMTIME ten = MillisecondsToTimeOfDay(600000);
    EXPECT_EQ(ten.wHour, 0);
    EXPECT_EQ(ten.wMinute, 10);
    EXPECT_EQ(ten.wSecond, 0);
    EXPECT_EQ(TimeOfDayToMilliseconds(ten), 600000u);
    SYSTEMTIME time{};
    time.wHour = 1;
    time.wMinute = 30;
    time.wSecond = 5;
    EXPECT_EQ(TimeOfDayToMilliseconds(time), 5405000u);
    // To the nearest second.
    time.wMilliseconds = 500;
    EXPECT_EQ(TimeOfDayToMilliseconds(time), 5406000u);
    time.wMilliseconds = 499;
    EXPECT_EQ(TimeOfDayToMilliseconds(time), 5405000u);
}

TEST_F(ToolsOptionsDialogTest, CountdownPageEditsTheCountdownSettings)
{
    CCountdownSettings& countdown = options.GetCountdownSettings();
    options.GetGeneralSettings().SetWithholdPrices(true);
    RunSheet(
        CToolsOptionsManager::Countdown,
        [&](CToolsOptionsDialog& sheet) {
            auto* page = dynamic_cast<CCountdownPropertyPage*>(sheet.GetPage(0));
            ASSERT_NE(page, nullptr);
            testsupport::ProcessEvents();
            // Filling the page marks nothing.
            EXPECT_FALSE(page->IsModified());
            EXPECT_EQ(Edit(*page, CCountdownPropertyPage::kWarningSeconds)->text(), "120");
            EXPECT_EQ(Edit(*page, CCountdownPropertyPage::kFlashSeconds)->text(), "10");
            auto* picker = dynamic_cast<gui::CDateTimeCtrl*>(page->GetDlgItem(CCountdownPropertyPage::kDefaultTime));
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->text(), "00:10:00");
            EXPECT_FALSE(page->GetDlgItem(CCountdownPropertyPage::kDisabledNote)->isVisibleTo(page));
            // The default time is used only with the default radio.
            EXPECT_FALSE(picker->isEnabled());
            EXPECT_FALSE(testsupport::GrabToPng(sheet, "settings_options_countdown").empty());

            // The same value again leaves the page unmarked.
            Edit(*page, CCountdownPropertyPage::kWarningSeconds)->setText("120");
            EXPECT_FALSE(page->IsModified());
            Click(*page, CCountdownPropertyPage::kUseDefault);
            EXPECT_TRUE(page->IsModified());
            EXPECT_TRUE(picker->isEnabled());
            SYSTEMTIME time = MillisecondsToTimeOfDay(0);
            time.wHour = 1;
            time.wMinute = 30;
            time.wSecond = 5;
            picker->SetTime(time);
            Click(*page, CCountdownPropertyPage::kFlash);
            EXPECT_FALSE(page->GetDlgItem(CCountdownPropertyPage::kFlashSeconds)->isEnabled());
            sheet.PressButton(gui::IDOK);
        },
        false);
    EXPECT_EQ(countdown.GetDefaultValue(), 5405000u);
    EXPECT_FALSE(countdown.GetAlwaysUpdate());
    EXPECT_FALSE(countdown.GetFlashOn());
    EXPECT_EQ(countdown.GetWarningDlgValue(), 120000u);
    EXPECT_TRUE(recorder.kinds.count(CToolsOptionsManager::Countdown));
}

TEST_F(ToolsOptionsDialogTest, CountdownPageIsUnavailableWhenPricesStayOnDisconnect)
{
    options.GetGeneralSettings().SetWithholdPrices(false);
    options.GetGeneralSettings().SetRemovePrices(false);
    RunSheet(CToolsOptionsManager::Countdown, [&](CToolsOptionsDialog& sheet) {
        auto* page = dynamic_cast<CCountdownPropertyPage*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        testsupport::ProcessEvents();
        EXPECT_TRUE(page->GetDlgItem(CCountdownPropertyPage::kDisabledNote)->isVisibleTo(page));
        for (const int id : {CCountdownPropertyPage::kEnable, CCountdownPropertyPage::kWarningDialog,
                             CCountdownPropertyPage::kWarningSeconds, CCountdownPropertyPage::kFlash,
                             CCountdownPropertyPage::kAlwaysUpdate, CCountdownPropertyPage::kDefaultTime})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        testsupport::GrabToPng(sheet, "settings_options_countdown_unavailable");
    });
}

#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"
#include "tests/ui/KitFakes.h"

#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/text/OleDateTime.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/ordermgmt/OrderTrackingFiltersDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{
using TrackingDlg = COrderTrackingFiltersDlg;

class OrderTrackingFiltersDlgTest : public tradingtest::TradingSessionFixture
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        // Trading companies 1 and 6 with the right to track them; 4 is no
        // trading company, 9 lacks the right.
        auto company = [this](int32_t id, const wchar_t* name, uint32_t flags, int32_t kind) {
            CCompanyRecord record(id, L"C" + std::to_wstring(id), name, L"", flags);
            record.SetChangeKind(kind);
            ASSERT_TRUE(Database().ApplyCompanyRecord(record));
        };
        company(1, L"First", 0x3, 3);
        company(6, L"Own", 0x5, 3);
        company(4, L"Broker", 0x2, 1);
        company(9, L"Nine", 0x1, 1);
        for (int32_t id : {1, 6, 4})
            Database().GetPermissions().AddMask(CPermissionsMgr::KindCompany, id, 16);
        // Traders of company 1: 8, 11 (read only); 12 is a broker there.
        auto user = [this](int32_t id, int32_t companyId, uint8_t type) {
            CUserRecord record;
            record.SetUserId(id);
            record.SetCompanyId(companyId);
            record.SetUserType(type);
            record.SetUserName(L"user" + std::to_wstring(id));
            record.SetChangeKind(1);
            ASSERT_TRUE(Database().ApplyUserRecord(record));
        };
        user(11, 1, 6);
        user(12, 1, 1);
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    static std::vector<std::wstring> Texts(gui::CComboBox& combo)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < combo.GetCount(); ++i)
            texts.push_back(combo.GetLBText(i));
        return texts;
    }
    static std::wstring Selected(gui::CComboBox& combo)
    {
        return combo.GetCurSel() < 0 ? L"" : combo.GetLBText(combo.GetCurSel());
    }
    static double Shown(gui::CDateTimeCtrl& picker)
    {
        SYSTEMTIME fields{};
        double date = 0.0;
        EXPECT_TRUE(picker.GetTime(fields));
        EXPECT_TRUE(platform::SystemTimeToVariantTime(fields, date));
        return date;
    }
    static SYSTEMTIME Day(uint16_t year, uint16_t month, uint16_t day)
    {
        SYSTEMTIME fields{};
        fields.wYear = year;
        fields.wMonth = month;
        fields.wDay = day;
        return fields;
    }
    std::unique_ptr<TrackingDlg> Make(const COrderTrackingFilter& filter, int32_t serverId = kConnector)
    {
        auto dialog = std::make_unique<TrackingDlg>(nullptr, m_sessions, serverId, filter, m_kitSessions, m_trees);
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }
    bool Checked(TrackingDlg& dialog, int id) { return gui::IsDlgButtonChecked(&dialog, id) == 1; }

    kitfakes::CSessionMap m_kitSessions;
    kitfakes::CGroupTrees m_trees;
};

TEST_F(OrderTrackingFiltersDlgTest, StartsFromTheStoredFilterAndOkRebuildsIt)
{
    COrderTrackingFilter filter;
    filter.company = 1;
    filter.trader = 11;
    filter.periodKind = COrderTrackingFilter::kThisMonth;
    filter.stateMask = 0x80 | 0x10;
    auto dialog = Make(filter);

    EXPECT_EQ(Texts(dialog->GetCompanyCombo()), (std::vector<std::wstring>{L"<All>", L"First", L"Own"}));
    EXPECT_EQ(Selected(dialog->GetCompanyCombo()), L"First");
    EXPECT_EQ(Texts(dialog->GetTraderCombo()), (std::vector<std::wstring>{L"<All>", L"user8", L"user11"}));
    EXPECT_EQ(Selected(dialog->GetTraderCombo()), L"user11");
    EXPECT_EQ(gui::GetWindowTextOf(dialog->GetDlgItem(TrackingDlg::kGroupNameId)), L"All Instruments");
    EXPECT_EQ(Texts(dialog->GetPeriodCombo()), (std::vector<std::wstring>{L"All Available", L"The Past 7 Days",
                                                                          L"This Week", L"This Month", L"Last Month"}));
    EXPECT_EQ(Selected(dialog->GetPeriodCombo()), L"This Month");
    EXPECT_TRUE(Checked(*dialog, TrackingDlg::kPeriodRadioId));
    EXPECT_FALSE(Checked(*dialog, TrackingDlg::kRangeRadioId));
    EXPECT_FALSE(dialog->GetFromPicker().isEnabled());
    EXPECT_TRUE(dialog->GetPeriodCombo().isEnabled());
    // The to picker shows the last day of the month.
    EXPECT_EQ(Shown(dialog->GetToPicker()), dialog->GetFilter().to - 1.0);
    for (int id : {TrackingDlg::kInsertedId, TrackingDlg::kUpdatedId, TrackingDlg::kPartiallyDealtId,
                   TrackingDlg::kDealtId, TrackingDlg::kFillDroppedId})
        EXPECT_FALSE(Checked(*dialog, id)) << id;
    EXPECT_TRUE(Checked(*dialog, TrackingDlg::kCancelledId));
    EXPECT_TRUE(Checked(*dialog, TrackingDlg::kExpiredId));
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "OrderTrackingFiltersDlg").empty());

    gui::CheckDlgButton(dialog.get(), TrackingDlg::kPartiallyDealtId, 1);
    dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
    const COrderTrackingFilter& edited = dialog->GetFilter();
    EXPECT_EQ(edited.stateMask, 0x80u | 0x610u | 0xCu);
    EXPECT_EQ(edited.company, 1);
    EXPECT_EQ(edited.trader, 11);
    EXPECT_EQ(edited.periodKind, COrderTrackingFilter::kThisMonth);
}

TEST_F(OrderTrackingFiltersDlgTest, ChoosingACompanyRefillsItsTraders)
{
    auto dialog = Make(COrderTrackingFilter());
    EXPECT_EQ(Texts(dialog->GetTraderCombo()), std::vector<std::wstring>{L"<All>"});
    dialog->GetCompanyCombo().SetCurSel(2); // Own
    dialog->SendCommand(TrackingDlg::kCompanyId, gui::CBN_SELCHANGE);
    EXPECT_EQ(Texts(dialog->GetTraderCombo()), (std::vector<std::wstring>{L"<All>", L"user7"}));
    EXPECT_EQ(Selected(dialog->GetTraderCombo()), L"<All>");
    dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog->GetFilter().company, 6);
    EXPECT_EQ(dialog->GetFilter().trader, 0);
}

TEST_F(OrderTrackingFiltersDlgTest, AnUnknownKindShowsAllAvailable)
{
    COrderTrackingFilter filter;
    filter.periodKind = 9;
    auto dialog = Make(filter);
    EXPECT_EQ(Selected(dialog->GetPeriodCombo()), L"All Available");
    EXPECT_EQ(dialog->GetFilter().periodKind, COrderTrackingFilter::kAllAvailable);
    EXPECT_DOUBLE_EQ(dialog->GetFilter().to - dialog->GetFilter().from, 365.0);
}

TEST_F(OrderTrackingFiltersDlgTest, AReversedDateRangeIsOrderedAndEndsTheDayAfter)
{
    auto dialog = Make(COrderTrackingFilter());
    gui::CheckDlgButton(dialog.get(), TrackingDlg::kPeriodRadioId, 0);
    gui::CheckDlgButton(dialog.get(), TrackingDlg::kRangeRadioId, 1);
    dialog->SendCommand(TrackingDlg::kRangeRadioId, gui::BN_CLICKED);
    EXPECT_TRUE(dialog->GetFromPicker().isEnabled());
    EXPECT_FALSE(dialog->GetPeriodCombo().isEnabled());
    ASSERT_TRUE(dialog->GetFromPicker().SetTime(Day(2026, 5, 10)));
    ASSERT_TRUE(dialog->GetToPicker().SetTime(Day(2026, 5, 3)));
    dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog->GetFilter().periodKind, COrderTrackingFilter::kDateRange);
    EXPECT_EQ(dialog->GetFilter().from, 46145.0); // 3 May 2026
    EXPECT_EQ(dialog->GetFilter().to, 46153.0);   // 11 May 2026

    // A stored range shows its last included day and stays selected.
    auto again = Make(dialog->GetFilter());
    EXPECT_TRUE(Checked(*again, TrackingDlg::kRangeRadioId));
    EXPECT_EQ(Shown(again->GetFromPicker()), 46145.0);
    EXPECT_EQ(Shown(again->GetToPicker()), 46152.0);
}

TEST_F(OrderTrackingFiltersDlgTest, WithoutTheSessionOrTheStoredPartiesOnlyAllIsOffered)
{
    COrderTrackingFilter filter;
    filter.company = 77; // gone
    filter.trader = 78;
    filter.instrumentGroup.Data1 = 5;
    for (int32_t server : {kConnector, 42})
    {
        auto dialog = Make(filter, server);
        if (server == 42)
            EXPECT_EQ(Texts(dialog->GetCompanyCombo()), std::vector<std::wstring>{L"<All>"});
        EXPECT_EQ(Selected(dialog->GetCompanyCombo()), L"<All>") << server;
        EXPECT_EQ(Texts(dialog->GetTraderCombo()), std::vector<std::wstring>{L"<All>"}) << server;
        EXPECT_EQ(gui::GetWindowTextOf(dialog->GetDlgItem(TrackingDlg::kGroupNameId)), L"All Instruments") << server;
        // Every state box cleared: nothing is shown.
        for (int id :
             {TrackingDlg::kInsertedId, TrackingDlg::kUpdatedId, TrackingDlg::kPartiallyDealtId, TrackingDlg::kDealtId,
              TrackingDlg::kCancelledId, TrackingDlg::kExpiredId, TrackingDlg::kFillDroppedId})
            gui::CheckDlgButton(dialog.get(), id, 0);
        dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
        EXPECT_EQ(dialog->GetFilter().company, 0) << server;
        EXPECT_EQ(dialog->GetFilter().trader, 0) << server;
        EXPECT_EQ(dialog->GetFilter().stateMask, 0u) << server;
    }
}
} // namespace

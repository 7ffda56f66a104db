// The deal investigation window and the voice confirmation notification:
// the height follows the rows, the notification's flag word and caption,
// closing deletes the window; the deals of an order and how one opens;
// screenshots of the windows.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "platform/files/ResourcePackage.h"
#include "records/DealRecord.h"
#include "trading/confirmation/DealInvestigateDlg.h"
#include "trading/confirmation/OrderDealsDlg.h"

#include <QAbstractButton>
#include <QPointer>
#include <QApplication>

#include <gtest/gtest.h>

namespace
{
class DealInvestigation : public tradingtest::TradingSessionFixture
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        deal.SetDealKey(1, CDealId(42));
        deal.SetInstrument(tradingtest::kInstrument, L"I10");
        deal.SetSideAndPrice(2, Quintrel_Numeric::CPrecisionDouble(101.5, 1));
        deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(1500, 0), L"Lots");
        deal.SetInitiatorCompany(1, L"ONE");
        deal.SetAggressorCompany(9, L"Nine");
    }

    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CDealRecord deal;
};

TEST_F(DealInvestigation, TheWindowIsAsTallAsItsRows)
{
    QPointer<CDealInvestigateDlg> few = OpenDealInvestigation(deal, Session(), nullptr, nullptr);
    ASSERT_TRUE(few);
    EXPECT_EQ(few->GetFlags(), ShowSingleDeal);
    EXPECT_EQ(few->GetPersistName(), L"DealInvestDlg");
    CDealRecord busy = deal;
    busy.SetFlagWords(0x100000 | 0x200000 | 0x80000 | 0x40000000 | 0x4, 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x200);
    busy.SetClearing(CDealClearingId(5), 2);
    busy.SetRelationshipId(CDealRelationshipId(9));
    QPointer<CDealInvestigateDlg> many = OpenDealInvestigation(busy, Session(), nullptr, nullptr);
    ASSERT_TRUE(many);
    const int extraRows = many->GetList().GetItemCount() - few->GetList().GetItemCount();
    ASSERT_GT(extraRows, 10);
    EXPECT_GT(many->height() - few->height(), extraRows * 10);
    // Every row is in view.
    EXPECT_GE(many->GetList().height(), many->GetList().ApproximateViewRect().cy);
    // The sell glyph of the reporting party in the list's images.
    EXPECT_NE(many->GetList().GetImageList(gui::LVSIL_SMALL), nullptr);
    EXPECT_FALSE(testsupport::GrabToPng(*many, "DealInvestigateDlg").empty());

    qobject_cast<QAbstractButton*>(few->GetDlgItem(gui::IDCANCEL))->click();
    testsupport::ProcessEvents();
    EXPECT_FALSE(few);
    many->DestroyWindow();
    testsupport::ProcessEvents();
    EXPECT_FALSE(many);
}

TEST_F(DealInvestigation, TheNotificationHidesUnsetFlagsAndNamesTheCounterpartysSide)
{
    QPointer<CVoiceDealConfirmNotificationDlg> notice = OpenVoiceDealConfirmNotification(deal, Session(), nullptr, nullptr);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetFlags(), 0x701u);
    EXPECT_EQ(notice->GetWindowText(), L"Deal Confirmation Notification");
    EXPECT_EQ(notice->GetPersistName(), L"CVoiceDealConfirmNotificationDlg");
    bool counterpartySide = false;
    for (int row = 0; row < notice->GetList().GetItemCount(); ++row)
    {
        const std::wstring name = notice->GetList().GetItemText(row, 0);
        EXPECT_NE(name, L"Voice");
        EXPECT_NE(name, L"Manual");
        if (name == L"Counterparty Buy/Sell")
        {
            counterpartySide = true;
            EXPECT_EQ(notice->GetList().GetItemText(row, 1), L"Buyer");
        }
    }
    EXPECT_TRUE(counterpartySide);
    EXPECT_FALSE(testsupport::GrabToPng(*notice, "VoiceDealConfirmNotificationDlg").empty());
    notice->DestroyWindow();
    testsupport::ProcessEvents();
    EXPECT_FALSE(notice);
}
}

namespace
{
class OrderDeals : public DealInvestigation
{
protected:
    std::shared_ptr<const CDealRecord> Numbered(int32_t id, const wchar_t* instrument)
    {
        auto made = std::make_shared<CDealRecord>(deal);
        made->SetDealKey(1, CDealId(static_cast<uint32_t>(id)));
        made->SetInstrumentName(instrument);
        return made;
    }

    testsupport::AnsweringPrompter prompter;
};

TEST_F(OrderDeals, AnOrderOfALostSessionListsNothingAndCannotOpenItsDeal)
{
    const COrderDealList deals = {Numbered(5, L"Bund"), Numbered(6, L"Bobl")};
    COrderDealsDlg dialog(nullptr, nullptr, deals, m_sessions, CSessionLocator(99));
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetList().GetColumnCount(), 2);
    EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
    EXPECT_FALSE(dialog.GetDlgItem(COrderDealsDlg::kOpenId)->isEnabled());
    // Nothing selected: nothing opens.
    dialog.OpenSelectedDeal();
    EXPECT_TRUE(prompter.asked.empty());

    OpenOrderDeal(nullptr, nullptr, m_sessions, CSessionLocator(99), *deals[0]);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Deal not available!");
    EXPECT_EQ(prompter.asked[0].caption, platform::GetApplicationTitle());
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    dialog.DestroyWindow();
}

TEST_F(OrderDeals, TheDealsOfAnOrderOpenFromTheirRows)
{
    if (!m_sessions.FindSession(CSessionLocator(kConnector)))
        m_sessions.AddSession(Session());
    ASSERT_EQ(m_sessions.FindSession(CSessionLocator(kConnector)), &Session());
    const COrderDealList deals = {Numbered(-12, L"Bund"), Numbered(1234567, L"Bobl")};
    COrderDealsDlg dialog(nullptr, nullptr, deals, m_sessions, CSessionLocator(kConnector));
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(dialog.GetList().GetItemCount(), 2);
    EXPECT_EQ(dialog.GetList().GetItemText(0, 0), L"-12");
    EXPECT_EQ(dialog.GetList().GetItemText(1, 0), L"1234567");
    EXPECT_EQ(dialog.GetList().GetItemText(1, 1), L"Bobl");
    dialog.GetList().SelectItem(1);
    EXPECT_TRUE(dialog.GetDlgItem(COrderDealsDlg::kOpenId)->isEnabled());
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "OrderDealsDlg").empty());

    dialog.OpenSelectedDeal();
    EXPECT_TRUE(prompter.asked.empty());
    int investigations = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* investigation = dynamic_cast<CDealInvestigateDlg*>(window); investigation && investigation->isVisible())
        {
            ++investigations;
            EXPECT_EQ(investigation->GetList().GetItemText(0, 1), L"1234567");
            investigation->DestroyWindow();
        }
    EXPECT_EQ(investigations, 1);
    testsupport::ProcessEvents();
    dialog.DestroyWindow();
}
}

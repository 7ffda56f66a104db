// The deal investigation window and the voice confirmation notification:
// the height follows the rows, the notification's flag word and caption,
// closing deletes the window; screenshots of both.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "records/DealRecord.h"
#include "trading/confirmation/DealInvestigateDlg.h"

#include <QAbstractButton>
#include <QPointer>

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

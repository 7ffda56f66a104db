// A group object placed on a real grid view: its scroll bar over the strip
// column with the range of the lines beyond the page, the totals line after
// the instrument lines, and a changed price drawn in the colours written
// into its cell.

#include "tests/grid/interests/GroupObjectTesting.h"

#include "actions/PriceInsAction.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "platform/gui/GXGridView.h"

#include <QImage>
#include <QScrollBar>
#include <QWidget>

namespace
{
using namespace grouptest;

// A totals line writing "Total" into its first field.
class TotalsCaption : public IGroupTotalsRow
{
public:
    void OnRedrawHint(const CInterestRefresh*) override {}
    void AddInstrument(COrdoSession&, const CInstLocator&) override {}
    void RemoveInstrument(COrdoSession&, const CInstLocator&) override {}
    void Paint(CBaseInterest& owner, uint32_t item) override
    {
        CGXStyle style;
        style.SetValue(std::wstring(L"Total"));
        owner.ApplyFieldStyle(item, 0, style, gridmodel::modifyOverride);
    }
};

class GroupObjectScreenTest : public GroupObjectFixture
{
protected:
    GroupObjectScreenTest()
    {
        SetGroupTotalsRowMaker(
            [](CZQRecordReg&, CClientTradingDB&, const ZqFilter*, int32_t) { return std::make_unique<TotalsCaption>(); });
        m_view = new gui::CGXGridView(&m_window);
        CExcelStyleGridSetup().RegisterControls(*m_view);
        m_view->SetRowCount(20, gridmodel::kUpdateNone);
        m_view->SetColCount(8, gridmodel::kUpdateNone);
        m_view->SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        m_view->SetDefaultColWidth(70, gridmodel::kUpdateNone);
        m_window.resize(560, 200);
        m_view->resize(560, 200);
        m_view->SyncLayout();
        m_window.show();
    }
    ~GroupObjectScreenTest() override
    {
        m_objects.clear();
        SetGroupTotalsRowMaker(nullptr);
    }

    QWidget m_window;
    gui::CGXGridView* m_view = nullptr;
};
}

TEST_F(GroupObjectScreenTest, ScrollBarTotalsLineAndAChangedPriceInItsColours)
{
    SetGroup({10, 11, 12});
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    AddPrice(CInstLocator(12, 0, 0, 0, 0), kAskSide, 71, 4);
    CBidAskFieldsList fields = NamePriceFields();
    fields.AddField(29, CBidAskFieldsList::SideEither);
    auto owned = std::make_unique<CInstrumentGroupInterest>(&m_context, m_view, 1, 1, kConnector, fields, nullptr,
                                                             GroupGuid(), kGroupId, 2, 1, 0, false, true, true, true,
                                                             3);
    CInstrumentGroupInterest& object = *owned;
    m_objects.push_back(std::move(owned));
    object.OnPlaced();
    object.Update();
    m_view->SyncLayout();
    testsupport::ProcessEvents();
    (void)m_view->viewport()->grab();
    GetScrollInterestRegistry().ShowPending();

    // Three lines, two shown: one position to scroll over.
    CScrollBarCtrlWnd& host = object.GetScrollHost();
    ASSERT_TRUE(host.HasWindow());
    EXPECT_TRUE(host.IsShown());
    EXPECT_EQ(host.GetBar()->maximum(), 1);
    EXPECT_EQ(m_view->GetValueRowCol(1, 1), L"A10");
    EXPECT_EQ(m_view->GetValueRowCol(3, 1), L"Total");

    // A new bid of the first line is drawn in the colours the settings give
    // its kind of price.
    const CZQRecord* better = AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 255, 5);
    auto& settings = const_cast<CPriceColourSettings&>(object.GetPriceColourSettings());
    settings.GetActiveInfo().Ensure(CPriceColourSettings::GetRecordColourKey(*better));
    settings.GetActiveInfo().SetBaseColours(CPriceColourSettings::GetRecordColourKey(*better),
                                            CColourProperties(0x000011, 0x30A0F0));
    CInterestRefresh refresh;
    refresh.AddChange(std::make_shared<CPriceInsAction>(better->Clone(), 1));
    object.Redraw(&refresh);
    EXPECT_EQ(m_view->GetValueRowCol(1, 2), L"255");
    CGXStyle written;
    m_view->GetStyleRowCol(1, 2, written);
    const auto* colours = dynamic_cast<const CGXPriceColourAttribute*>(
        written.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->GetBackgroundColour(), 0x30A0F0u);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(m_window, "group_object").empty());
    const QImage image = m_view->viewport()->grab().toImage();
    const QRect cell = m_view->CalcRectFromRowCol(1, 2);
    const QColor pixel = image.pixelColor(cell.left() + 2, cell.top() + 2);
    const uint32_t background = colours->GetBackgroundColour();
    EXPECT_EQ(pixel, QColor(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF));
    // The cell of an instrument without a bid keeps the base look.
    const QColor plain = image.pixelColor(m_view->CalcRectFromRowCol(2, 3).left() + 2,
                                          m_view->CalcRectFromRowCol(2, 3).top() + 2);
    EXPECT_NE(plain, pixel);
    object.OnRemoved();
}

// The workbook grid view: the design-mode look of objects, border and
// formatting commands, the insertion commands with their enabling, the
// link channel, deleting rows with their objects, and the saved view state.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/shell/StyleController.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/ClipboardHelper.h"
#include "grid/views/DirectPriceEntryObject.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/ZentryGridPaneView.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/CreateInterestCollection.h"
#include "grid/workbook/GridSheet.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Menu.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeUserLocale.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/WorkCost.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/MenuMgr.h"

namespace zentry_grid_view_test
{
using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;
using nsDynamicInstLink::CChannelId;
using namespace gridtest;

// A test object with a name, shown in its top-left cell in design mode.
class CNamedObject : public TestObject
{
public:
    using TestObject::TestObject;
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CNamedObject>(*this); }
    void GetName(std::wstring& name) const override { name = L"Prices"; }
};

class CFakeStyleBar : public CStyleController
{
public:
    bool AttachCell(gridmodel::CGXGridCore*, ROWCOL row, ROWCOL col) override
    {
        attached = {row, col};
        return true;
    }
    void DetachCell() override {}
    COLORREF GetGridColour() const override { return 0x123456; }
    COLORREF GetBackgroundColour() const override { return 0x00FF00; }
    COLORREF GetTextColour() const override { return 0x0000FF; }
    std::wstring GetFaceName() const override { return L"Courier"; }
    int32_t GetFontSize() const override { return 14; }
    void SetEnabled(bool) override {}
    std::pair<ROWCOL, ROWCOL> attached{0, 0};
};

class CFakeViewFrame : public IGridViewFrame
{
public:
    GUID GetWindowGuid() const override { return guid; }
    void SetInClick(bool inClick) override { clicks.push_back(inClick); }
    void AdaptMenu(int) override {}
    void UpdateFrameTitle() override { ++titles; }
    GUID guid = platform::GuidFromText("01234567-89ab-cdef-0123-456789abcdef").value();
    std::vector<bool> clicks;
    int titles = 0;
};

// Reads the states the view recorded: an item left unrecorded is removed.
class CStateReader : public CMenuMgr
{
public:
    bool TrackPopupMenu(unsigned, unsigned, int, int, platform::IWindow*, const platform::Rect*, int) override
    {
        return false;
    }
    // 0 enabled, 1 checked, 4 greyed, -1 not recorded.
    int StateOf(uint32_t id) const
    {
        platform::Menu menu;
        platform::MenuItem item;
        item.id = id;
        menu.AppendItem(std::move(item));
        PrepareMenu(menu, MenuItemRemoved);
        if (menu.GetItemCount() == 0)
            return -1;
        return menu.GetItem(0).grayed ? 4 : menu.GetItem(0).checked ? 1 : 0;
    }
};

class CTestWorkbookView : public CZentryGridView
{
public:
    using CZentryGridView::CZentryGridView;
    void OnLinkedInstrumentSelected(const CInstLocator&) override { ++followed; }
    std::vector<uint32_t> frameCommands;
    int followed = 0;

protected:
    void SendCommandToParentFrame(uint32_t id) override { frameCommands.push_back(id); }
};

struct CContextInstaller
{
    explicit CContextInstaller(CInterestContext& context) { CInterestContext::SetProcessWide(&context); }
    ~CContextInstaller() { CInterestContext::SetProcessWide(nullptr); }
};

struct ZentryGridViewTest : testsupport::SessionCollectionWiring<>, ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::TempDir settingsFolder;
    testsupport::PumpedWindowLoop loop{m_clock};
    CDynamicInstLinkRegistry links{&m_sessions, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, &links, &m_delayed, nullptr};
    CContextInstaller installer{context};
    GridWorkbookServices services;
    TestObjectFactory factory;
    TestLinkFactory linkFactory;
    CZentryDoc document{services};
    CGridSheet sheet{1, 7};
    CFakeStyleBar styleBar;
    CFakeViewFrame frame;
    testsupport::AnsweringPrompter prompter;
    std::unique_ptr<sessiontest::FakeSession> session;
    std::unique_ptr<CTestWorkbookView> view;

    // The settings and window positions the view reaches are kept in a
    // folder of the test's own.
    void SetUp() override
    {
        CToolsOptionsManager::Instance(settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(settingsFolder.Path().wstring());
        view = MakeView(sheet);
    }
    void TearDown() override
    {
        view.reset();
        CToolsOptionsManager::ReleaseInstance();
    }
    std::unique_ptr<CTestWorkbookView> MakeView(CGridSheet& shown)
    {
        auto made = std::make_unique<CTestWorkbookView>(nullptr, &loop);
        made->OnCreate(0);
        made->SetDocument(&document);
        made->SetStyleController(&styleBar);
        made->SetViewFrame(&frame);
        made->AttachSheet(&shown);
        made->OnInitialUpdate();
        return made;
    }
    void Connect() { session = std::make_unique<sessiontest::FakeSession>(1, m_sessions, m_delayed, m_journal); }
    void Design(bool on)
    {
        document.SetViewModeFlag(on);
        view->OnViewModeChanged(on);
    }
    CGridDispObj& Place(ROWCOL top, ROWCOL left, ROWCOL rows, ROWCOL cols)
    {
        auto object = std::make_unique<CNamedObject>(rows, cols);
        object->SetGrid(view.get());
        object->SetTopLeft(top, left);
        CGridDispObj& held = *object;
        sheet.AddDispObj(std::move(object));
        return held;
    }
    CGXStyle StoredStyle(ROWCOL row, ROWCOL col)
    {
        CGXStyle style;
        view->GetStyleRowCol(row, col, style, gridmodel::modifyCopy);
        return style;
    }
};

TEST_F(ZentryGridViewTest, DesignModeBlendsTheObjectColourIntoItsCells)
{
    Place(2, 2, 2, 3);
    Place(3, 4, 1, 2); // shares (3, 4) with the first
    Design(true);
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        bool ownBlack;
        COLORREF expected;
        const wchar_t* value;
    };
    const Case cases[] = {
        // Top-left, grey frame on white: (204 + 51) x 0.6 + 0.4 x 128 = 204.2.
        {2, 2, false, 0xCCCCCC, L"Prices"},
        // Offsets (0, 1): w = 0.1 + 0.2 x 1 / 5 = 0.14, 255 x 0.86 + 0.14 x 128 = 237.2.
        {2, 3, false, 0xEDEDED, L""},
        // Own black interior: 204 x 0.6 + 0.4 x 128 = 173.6.
        {2, 2, true, 0xADADAD, L"Prices"},
        // Shared: red with w = 0.8; 255 x 0.2 comes to just under 51 in
        // double arithmetic, truncated to 50 (0x32).
        {3, 4, false, 0x3232FF, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << (c.ownBlack ? " black" : ""));
        CGXStyle style;
        style.SetValue(std::wstring(L"cell text"));
        if (c.ownBlack)
            style.SetInterior(COLORREF(0));
        view->ApplyDesignLook(c.row, c.col, style);
        EXPECT_EQ(style.GetInterior().GetColour(), c.expected);
        EXPECT_EQ(style.GetValue(), c.value);
    }
    // Outside drawing the cells keep their own look.
    const CGXStyle looked = view->LookupStyleRowCol(2, 2);
    EXPECT_NE(looked.GetValue(), L"Prices");
    EXPECT_NE(looked.GetInterior().GetColour(), 0xCCCCCCu);
}

TEST_F(ZentryGridViewTest, BorderCommandsSetPensOnTheRangeAndUndoAsOne)
{
    Design(true);
    using gridmodel::CGXPen;
    const CGXPen thin(CGXPen::solidLine, 1, 0x123456);
    const CGXPen thick(CGXPen::solidLine, 3, 0x123456);
    struct Case
    {
        uint32_t command;
        CGXRange range;
        ROWCOL row;
        ROWCOL col;
        // left, right, top, bottom; null: no border.
        const CGXPen* pens[4];
    };
    const Case cases[] = {
        {32961, CGXRange(3, 3), 3, 3, {&thin, &thin, &thin, &thin}},
        {32963, CGXRange(5, 5, 6, 6), 5, 5, {&thick, nullptr, &thick, nullptr}},
        {32963, CGXRange(5, 5, 6, 6), 6, 6, {nullptr, &thick, nullptr, &thick}},
        {32961, CGXRange(5, 5, 6, 6), 6, 6, {&thin, &thin, &thin, &thin}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.command << " at " << c.row << "," << c.col);
        view->ClearSelection();
        view->SetCurrentCell(c.range.top, c.range.left);
        if (c.range.bottom != c.range.top || c.range.right != c.range.left)
            view->SelectRange(c.range);
        view->OnCmdMsg(c.command, nullptr);
        const CGXStyle style = StoredStyle(c.row, c.col);
        for (int side = 0; side < 4; ++side)
        {
            const auto border = static_cast<gridmodel::GXBorderType>(side);
            ASSERT_EQ(style.GetIncludeBorders(border), c.pens[side] != nullptr) << "side " << side;
            if (c.pens[side])
                EXPECT_EQ(style.GetBorders(border), *c.pens[side]) << "side " << side;
        }
        EXPECT_EQ(view->GetUndoName(), L"BorderFormatting");
        ASSERT_TRUE(view->Undo());
        EXPECT_FALSE(StoredStyle(c.row, c.col).GetIncludeBorders());
    }
}

TEST_F(ZentryGridViewTest, ColourAndFontCommandsTakeTheStyleBarsChoice)
{
    Design(true);
    view->SetCurrentCell(4, 4);
    view->OnCmdMsg(CZentryGridView::ID_BACKGROUND_COLOUR, nullptr);
    view->OnCmdMsg(CZentryGridView::ID_TEXT_COLOUR, nullptr);
    view->OnCmdMsg(CZentryGridView::ID_FONT_FACE, nullptr);
    const CGXStyle style = StoredStyle(4, 4);
    EXPECT_EQ(style.GetInterior().GetColour(), 0x00FF00u);
    EXPECT_EQ(style.GetTextColour(), 0x0000FFu);
    EXPECT_EQ(style.GetFont().GetFaceName(), L"Courier");
    EXPECT_EQ(style.GetFont().GetSize(), 14);
    EXPECT_TRUE(document.IsModified());

    // Clearing the formats keeps the value.
    view->SetValueRange(CGXRange(4, 4), L"kept");
    view->OnCmdMsg(CZentryGridView::ID_CLEAR_FORMATS, nullptr);
    EXPECT_FALSE(StoredStyle(4, 4).GetIncludeTextColour());
    EXPECT_EQ(view->GetValueRowCol(4, 4), L"kept");
}

TEST_F(ZentryGridViewTest, InsertionCommandsAreEnabledByModeAndCell)
{
    Place(6, 6, 1, 1);
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    view->SetStyleRange(CGXRange(8, 8), &readOnly);
    view->SetChannel(CChannelId(3));
    struct Case
    {
        bool design;
        ROWCOL row;
        ROWCOL col;
        bool groupControls;
        int insert;
        int edit;
        int groupControl;
        int channel3;
    };
    const Case cases[] = {
        {true, 3, 3, false, 0, 4, -1, -1},  // a free cell
        {true, 3, 3, true, 0, 4, 0, -1},    // group controls allowed
        {true, 6, 6, true, 4, 0, 4, -1},    // an object's cell
        {true, 8, 8, true, 4, 4, 4, -1},    // a read-only cell
        {false, 3, 3, true, -1, -1, -1, 1}, // trading mode: the channels
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.design ? "design " : "trading ") << c.row << "," << c.col);
        CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetAllowGroupControlObjects(
            c.groupControls);
        Design(c.design);
        view->SetCurrentCell(c.row, c.col);
        CStateReader menu;
        view->UpdateMenuItemStates(menu, nullptr);
        for (uint32_t id : {32874u, 32875u, 32877u, 32911u, 32926u, 32892u, 33019u, 33017u, 33028u})
            EXPECT_EQ(menu.StateOf(id), c.insert) << id;
        EXPECT_EQ(menu.StateOf(32873), c.edit);
        EXPECT_EQ(menu.StateOf(33039), c.groupControl);
        EXPECT_EQ(menu.StateOf(33103), c.channel3);
        EXPECT_EQ(menu.StateOf(33101), c.channel3 < 0 ? -1 : 0);
        if (c.design)
        {
            gui::CCmdUI ui(32874);
            view->OnCmdMsg(32874, &ui);
            EXPECT_EQ(ui.m_enabled, c.insert == 0 || (c.row == 6 && c.col == 6));
        }
    }

    // The cell menu the view tracks holds every command it records, so what
    // is recorded can be chosen: in design mode the insertions, the
    // properties and the new row and column.
    Design(true);
    view->SetCurrentCell(3, 3);
    CStateReader recorded;
    view->UpdateMenuItemStates(recorded, nullptr);
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    gui::CQtMenuPlatform menus;
    std::unique_ptr<platform::Menu> resource = menus.LoadMenu(93);
    platform::SetResourcePackage(nullptr);
    ASSERT_TRUE(resource && resource->GetItemCount() > 2 && resource->GetItem(2).submenu);
    platform::Menu& cell = *resource->GetItem(2).submenu;
    ASSERT_TRUE(recorded.PrepareMenu(cell, MenuItemRemoved));
    std::set<uint32_t> shown;
    const std::function<void(const platform::Menu&)> collect = [&](const platform::Menu& menu) {
        for (int position = 0; position < menu.GetItemCount(); ++position)
        {
            const platform::MenuItem& item = menu.GetItem(position);
            if (item.submenu)
                collect(*item.submenu);
            else if (!item.IsSeparator())
                shown.insert(item.id);
        }
    };
    collect(cell);
    for (uint32_t id : {32874u, 32875u, 32877u, 32911u, 32926u, 32892u, 33019u, 33017u, 33028u, 33039u, 32844u, 32845u})
        EXPECT_TRUE(shown.count(id)) << id;
}

TEST_F(ZentryGridViewTest, InsertingWithoutASessionAsksToOpenTheAccounts)
{
    Design(true);
    view->SetCurrentCell(3, 3);
    prompter.answers = {platform::IDYES, platform::IDNO};
    view->OnCmdMsg(CZentryGridView::ID_INSERT_SERVER_DETAILS, nullptr);
    view->OnShortcutMessage(0x10006, 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, CZentryGridView::kNoSessionQuestion);
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(view->frameCommands, std::vector<uint32_t>{CZentryGridView::ID_OPEN_ACCOUNTS});
    EXPECT_TRUE(sheet.GetMapper().GetObjects().empty());
}

TEST_F(ZentryGridViewTest, AnObjectThatDoesNotFitIsDeletedWithItsMessage)
{
    Connect();
    Design(true);
    // The countdown opens no properties dialog; the factory makes it 1 x 2.
    view->SetCurrentCell(3, view->GetColCount());
    view->OnCmdMsg(CZentryGridView::ID_INSERT_COUNTDOWN, nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CZentryGridView::kDoesNotFit);
    EXPECT_TRUE(sheet.GetMapper().GetObjects().empty());

    view->SetCurrentCell(3, 3);
    view->OnCmdMsg(CZentryGridView::ID_INSERT_COUNTDOWN, nullptr);
    EXPECT_EQ(prompter.asked.size(), 1u);
    CGridDispObj* placed = sheet.GetDispObjAt(3, 4);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTypeId(), uint32_t(kCountdownInterestId));
}

// An object placed by itself is named by the Undo and Redo items, and the
// keys take it off the sheet and put it back.
TEST_F(ZentryGridViewTest, UndoAndRedoNameAPlacedObjectAndTakeItBack)
{
    struct CPackage
    {
        std::shared_ptr<const platform::CResourcePackage> before = platform::GetResourcePackage();
        ~CPackage() { platform::SetResourcePackage(before); }
    } package;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    auto shown = [this](uint32_t id) {
        gui::CCmdUI ui(id);
        EXPECT_TRUE(view->OnCmdMsg(id, &ui)) << id;
        return ui.m_text + (ui.m_enabled ? L"" : L" (greyed)");
    };
    Connect();
    Design(true);
    view->EmptyUndoRedoLists();
    view->SetCurrentCell(3, 3);
    view->OnCmdMsg(CZentryGridView::ID_INSERT_COUNTDOWN, nullptr);
    ASSERT_NE(sheet.GetDispObjAt(3, 4), nullptr);
    EXPECT_EQ(shown(gui::GX_ID_EDIT_UNDO), L"&Undo Object Placement\tCtrl+Z");

    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetDispObjAt(3, 4), nullptr);
    EXPECT_EQ(shown(gui::GX_ID_EDIT_UNDO), L"&Undo\tCtrl+Z (greyed)");
    EXPECT_EQ(shown(gui::GX_ID_EDIT_REDO), L"&Redo Object Placement\tCtrl+Y");

    QTest::keyClick(view.get(), Qt::Key_Y, Qt::ControlModifier);
    const CGridDispObj* back = sheet.GetDispObjAt(3, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeId(), uint32_t(kCountdownInterestId));
    EXPECT_EQ(shown(gui::GX_ID_EDIT_UNDO), L"&Undo Object Placement\tCtrl+Z");
}

TEST_F(ZentryGridViewTest, TheLinkChannelRegistersOnceAndNamesTheView)
{
    EXPECT_FALSE(view->IsLinkRegistered());
    view->OnCmdMsg(33103, nullptr);
    view->SetChannel(CChannelId(3));
    EXPECT_EQ(view->GetChannel(), CChannelId(3));
    EXPECT_EQ(frame.titles, 1);
    links.OnInstSelection(CPriceInterestSelectNotification(1, CInstLocator(5, 0, 0, 0, 0), CChannelId(3), L"x"));
    EXPECT_EQ(view->followed, 1);

    EXPECT_EQ(view->GetLinkIdentifier(), L"01234567-89ab-cdef-0123-456789abcdef-7");
    gui::CCmdUI ui(33103);
    view->OnCmdMsg(33103, &ui);
    EXPECT_TRUE(ui.m_radio && ui.m_check == 1);

    view->SetChannel(nsDynamicInstLink::kNoChannel);
    EXPECT_FALSE(view->IsLinkRegistered());
    links.OnInstSelection(CPriceInterestSelectNotification(1, CInstLocator(6, 0, 0, 0, 0), CChannelId(3), L"x"));
    EXPECT_EQ(view->followed, 1);
}

// Whole rows deleted in design mode go with the objects that start in them,
// whether the Delete key or the delete command clears them.
TEST_F(ZentryGridViewTest, DeletingTwoWholeRowsRemovesThemWithTheirObjects)
{
    for (bool command : {false, true})
    {
        SCOPED_TRACE(command ? "delete command" : "Delete key");
        sheet.GetMapper().Clear();
        Design(true);
        const ROWCOL rows = view->GetRowCount();
        Place(4, 2, 1, 2);
        Place(10, 2, 1, 2);
        view->ClearSelection();
        view->SetCurrentCell(4, 1);
        view->SelectRange(CGXRange::Rows(4, 5));
        if (command)
            view->OnCmdMsg(CBaseGridView::ID_DELETE, nullptr);
        else
            QTest::keyClick(view.get(), Qt::Key_Delete);
        EXPECT_EQ(view->GetRowCount(), rows - 2);
        EXPECT_EQ(sheet.GetDispObjAt(4, 2), nullptr);
        EXPECT_NE(sheet.GetDispObjAt(8, 2), nullptr);
        EXPECT_EQ(sheet.GetMapper().GetObjects().size(), 1u);
    }
}

TEST_F(ZentryGridViewTest, ViewKeysHaveDefaultsAndRoundTrip)
{
    // A workbook saved without the view's keys.
    view->HideRows(0, 0, false);
    view->SetChannel(CChannelId(4));
    CPersistableDetails empty(L"Sheet 1");
    view->Load(empty);
    EXPECT_TRUE(view->IsRowHidden(0));
    EXPECT_TRUE(view->IsColHidden(0));
    EXPECT_EQ(view->GetParam()->GetViewMode(), 2);
    EXPECT_EQ(view->GetTopRow(), 1u);
    EXPECT_EQ(view->GetLeftCol(), 1u);
    EXPECT_EQ(view->GetZoom(), 100);
    EXPECT_EQ(view->GetChannel(), nsDynamicInstLink::kNoChannel);
    EXPECT_TRUE(view->GetParam()->IsEnableUndo());

    view->HideRows(0, 0, false);
    view->SetTopRow(5);
    view->SetLeftCol(3);
    view->GetParam()->SetViewMode(1);
    view->SetZoom(150, true, gridmodel::kUpdateNow);
    view->SetChannel(CChannelId(3));
    view->SetDetached(true);
    CPersistableDetails saved(L"Sheet 1");
    view->Save(saved);
    std::vector<uint8_t> bytes;
    saved.GetBytes(L"ViewRowHeaders", bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>{0});
    saved.GetBytes(L"ViewColHeaders", bytes);
    EXPECT_EQ(bytes, std::vector<uint8_t>{1});
    saved.GetBytes(L"Zoom", bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{150, 0, 0, 0}));
    saved.GetBytes(L"ChannelId", bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_NE(saved.FindValue(L"HiddenRows"), nullptr);
    EXPECT_NE(saved.FindValue(L"UniqueId"), nullptr);

    CGridSheet other{1, 8};
    auto loaded = MakeView(other);
    loaded->Load(saved);
    EXPECT_FALSE(loaded->IsRowHidden(0));
    EXPECT_TRUE(loaded->IsColHidden(0));
    EXPECT_EQ(loaded->GetParam()->GetViewMode(), 1);
    EXPECT_EQ(loaded->GetTopRow(), 5u);
    EXPECT_EQ(loaded->GetLeftCol(), 3u);
    EXPECT_EQ(loaded->GetZoom(), 150);
    EXPECT_EQ(loaded->GetChannel(), CChannelId(3));
    EXPECT_TRUE(loaded->IsLinkRegistered());
    EXPECT_TRUE(loaded->IsDetached());
    EXPECT_EQ(loaded->GetUniqueId(), view->GetUniqueId());
    EXPECT_EQ(loaded->GetPersistName(), other.GetName());

    // A value of another length keeps its default.
    CPersistableDetails odd(L"Sheet 1");
    odd.SetBinary(L"Zoom", "\x96\x00", 2);
    odd.SetBinary(L"ViewEquations", "\x00\x00", 2);
    loaded->Load(odd);
    EXPECT_EQ(loaded->GetZoom(), 100);
    EXPECT_EQ(loaded->GetParam()->GetViewMode(), 2);

    // Values beyond the view's ranges are brought into them.
    CPersistableDetails wild(L"Sheet 1");
    wild.SetInt32(L"Zoom", 100000);
    wild.SetDWord(L"TopRow", 0xFFFFFFFF);
    wild.SetDWord(L"LeftCol", 0);
    loaded->Load(wild);
    EXPECT_EQ(loaded->GetZoom(), CBaseGridView::kMaxZoom);
    EXPECT_EQ(loaded->GetTopRow(), loaded->GetRowCount());
    EXPECT_EQ(loaded->GetLeftCol(), 1u);
}

TEST_F(ZentryGridViewTest, ActivationAndClicksReachTheFrameAndTheStyleBar)
{
    view->SetCurrentCell(7, 5);
    EXPECT_EQ(styleBar.attached, std::make_pair(ROWCOL(7), ROWCOL(5)));
    styleBar.attached = {0, 0};
    view->OnActivateView(true);
    EXPECT_EQ(styleBar.attached, std::make_pair(ROWCOL(7), ROWCOL(5)));
    EXPECT_EQ(frame.titles, 1);

    view->resize(400, 200);
    view->show();
    testsupport::ProcessEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CalcRectFromRowCol(2, 2).center());
    EXPECT_EQ(frame.clicks, (std::vector<bool>{true, false}));

    // After the grid lost the focus, the next press starts without the old
    // current cell.
    view->SetCurrentCell(7, 5);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view.get(), &out);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CalcRectFromRowCol(2, 2).center());
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(view->GetCurrentCell(row, col) && row == 7 && col == 5);
}

TEST_F(ZentryGridViewTest, ScreenshotsInDesignAndTradingMode)
{
    view->resize(640, 300);
    view->SetValueRange(CGXRange(1, 1), L"Bid");
    view->SetValueRange(CGXRange(1, 2), L"Offer");
    Place(3, 2, 3, 3);
    Place(4, 6, 2, 2);
    Place(5, 7, 2, 1);
    Design(true);
    view->show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*view, "workbook_grid_design").empty());
    const QImage design = view->grab().toImage();
    // The object's top-left cell is drawn in its design colour.
    const QRect cell = view->CalcRectFromRowCol(3, 2);
    const QPoint inside = view->viewport()->mapTo(view.get(), cell.center() + QPoint(cell.width() / 2 - 3, 0));
    EXPECT_EQ(design.pixelColor(inside), QColor(204, 204, 204));

    Design(false);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*view, "workbook_grid_trading").empty());
    EXPECT_NE(view->grab().toImage().pixelColor(inside), QColor(204, 204, 204));
}

// The frozen rows are drawn as the rest of the grid: in design mode an
// object's cell there shows its name over its design colour, though the
// cell has a colour of its own (a caption covering several columns).
TEST_F(ZentryGridViewTest, FrozenRowsShowTheDesignLookToo)
{
    view->resize(640, 300);
    CGXStyle grey;
    grey.SetInterior(gridmodel::CGXBrush::Solid(RGB(0x80, 0x80, 0x80)));
    view->SetStyleRange(CGXRange(1, 2, 1, 4), &grey, gridmodel::modifyOverride);
    view->SetCoveredCellsRowCol(1, 2, 1, 4);
    Place(1, 2, 1, 1);
    view->SetFrozenRows(2);
    view->show();
    testsupport::ProcessEvents();
    QTableView* pane = view->GetFrozenRowsView();
    ASSERT_NE(pane, nullptr);
    const QRect cell = pane->visualRect(pane->model()->index(0, 1));
    const QPoint inside = pane->viewport()->mapTo(view.get(), QPoint(cell.right() - 3, cell.center().y()));
    const QColor own(0x80, 0x80, 0x80);
    EXPECT_EQ(view->grab().toImage().pixelColor(inside), own);

    Design(true);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*view, "workbook_grid_design_frozen_rows").empty());
    const QImage design = view->grab().toImage();
    EXPECT_NE(design.pixelColor(inside), own);
    // The name is written in the cell.
    int dark = 0;
    for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
        for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
            if (design.pixelColor(pane->viewport()->mapTo(view.get(), QPoint(x, y))).lightness() < 96)
                ++dark;
    EXPECT_GT(dark, 0);
}

// Objects made through the trading object properties dialog open it over a
// collection that starts at the current cell.
class CRecordingInterestDialog : public IEditInterestDialogRunner
{
public:
    CRecordingInterestDialog() : m_previous(SetEditInterestDialogRunner(this)) {}
    ~CRecordingInterestDialog() override { SetEditInterestDialogRunner(m_previous); }
    bool Run(Accounts::CAccountList*, IInstrumentSourceRegistry&, uint32_t templateId, uint32_t typeId,
             CCreateInterestCollection&, gui::CGXGridView&) override
    {
        runs.emplace_back(templateId, typeId);
        return false;
    }
    std::vector<std::pair<uint32_t, uint32_t>> runs;

private:
    IEditInterestDialogRunner* m_previous;
};

TEST_F(ZentryGridViewTest, CollectionKindsOpenThePropertiesDialog)
{
    Connect();
    Design(true);
    CRecordingInterestDialog dialog;
    view->SetCurrentCell(3, 3);
    view->OnCmdMsg(CZentryGridView::ID_INSERT_PRICES, nullptr);
    view->OnShortcutMessage(0x10007, 0);
    EXPECT_EQ(dialog.runs, (std::vector<std::pair<uint32_t, uint32_t>>{{113, 105}, {114, 103}}));
    EXPECT_TRUE(prompter.asked.empty());
}

// An object whose properties dialog answers an edited copy.
class CEditableObject : public CNamedObject
{
public:
    CEditableObject(ROWCOL rows, ROWCOL cols, ROWCOL moveTo) : CNamedObject(rows, cols), m_moveTo(moveTo) {}
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CEditableObject>(*this); }
    CGridDispObj* EditProperties(void*) override
    {
        auto copy = std::make_unique<CEditableObject>(*this);
        copy->SetTopLeft(m_moveTo, GetLeft());
        return copy.release();
    }

private:
    ROWCOL m_moveTo;
};

TEST_F(ZentryGridViewTest, EditedPropertiesReplaceTheObjectWhenItStillFits)
{
    Design(true);
    const ROWCOL last = view->GetRowCount();
    struct Case
    {
        ROWCOL moveTo;
        bool replaced;
        const wchar_t* message;
    };
    const Case cases[] = {{5, true, nullptr}, {last, false, CZentryGridView::kNoLongerFits}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moveTo);
        sheet.GetMapper().Clear();
        prompter.asked.clear();
        auto object = std::make_unique<CEditableObject>(2, 2, c.moveTo);
        object->SetGrid(view.get());
        object->SetTopLeft(3, 3);
        sheet.AddDispObj(std::move(object));
        view->SetCurrentCell(3, 3);
        view->OnShortcutMessage(0x1000D, 0);
        EXPECT_EQ(sheet.GetDispObjAt(3, 3) == nullptr, c.replaced);
        EXPECT_EQ(sheet.GetDispObjAt(c.moveTo, 3) != nullptr, c.replaced);
        ASSERT_EQ(prompter.asked.size(), c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(prompter.asked[0].text, c.message);
    }
    // A cell shared by two objects is not edited.
    Place(6, 6, 1, 1);
    Place(6, 6, 1, 2);
    prompter.asked.clear();
    view->SetCurrentCell(6, 6);
    view->OnCmdMsg(CZentryGridView::ID_EDIT_PROPERTIES, nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CZentryGridView::kBreakOverlap);
}

TEST_F(ZentryGridViewTest, ModeChangesKeepTheModifiedFlagAndLockCellsForTrading)
{
    document.SetModifiedFlag(false);
    Design(true);
    // The tab window asks the view whether its label may be edited in place.
    EXPECT_TRUE(static_cast<const ISheetTabView&>(*view).CanEditTabLabel());
    view->SetValueRange(CGXRange(2, 2), L"x");
    EXPECT_TRUE(view->CanUndo());
    EXPECT_FALSE(view->GetParam()->IsLockReadOnly());
    EXPECT_EQ(view->GetOleDataSourceFlags(), CZentryGridView::kOleDesignFlags);
    document.SetModifiedFlag(false);
    Design(false);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(static_cast<const ISheetTabView&>(*view).CanEditTabLabel());
    EXPECT_FALSE(view->CanUndo());
    EXPECT_TRUE(view->GetParam()->IsLockReadOnly());
    EXPECT_EQ(view->GetOleDataSourceFlags(), 0u);

    // An object put on the sheet in design mode is a change to keep: the
    // workbook asks to be saved.
    Design(true);
    document.SetModifiedFlag(false);
    Place(4, 4, 1, 1);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ZentryGridViewTest, DirectPrintWritesTheSheetToThePrinter)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
    view->SetValueRange(CGXRange(2, 2), L"Quintrel Offer");
    view->GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    view->GetPrinter().setOutputFileName(path);
    view->OnCmdMsg(CZentryGridView::ID_FILE_PRINT_DIRECT, nullptr);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Quintrel Offer")));
}

// Print and Print Preview of a sheet that uses 6 rows and 7 columns of its
// 200 by 50 cells make one page with every value on it; a border further
// down and right takes the printed range with it.
TEST_F(ZentryGridViewTest, PrintAndPreviewHoldTheCellsTheSheetUses)
{
    ASSERT_GE(view->GetRowCount(), 200u);
    ASSERT_GE(view->GetColCount(), 50u);
    for (gridmodel::ROWCOL row = 1; row <= 6; ++row)
        for (gridmodel::ROWCOL col = 1; col <= 7; ++col)
            view->SetValueRange(CGXRange(row, col), L"r" + std::to_wstring(row) + L"c" + std::to_wstring(col));
    QTemporaryDir folder;
    auto print = [&](const QString& name) {
        const QString path = folder.filePath(name);
        view->GetPrinter().setOutputFormat(QPrinter::PdfFormat);
        view->GetPrinter().setOutputFileName(path);
        view->GetPrinter().setPageSize(QPageSize(QPageSize::A4));
        view->GetPrinter().setPageOrientation(QPageLayout::Portrait);
        view->OnCmdMsg(CZentryGridView::ID_FILE_PRINT_DIRECT, nullptr);
        return path;
    };
    auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    auto pages = [&](const QString& path) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {path}));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const QString used = print(QStringLiteral("used.pdf"));
    EXPECT_EQ(pages(used), 1);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), used, QStringLiteral("-")});
    for (const char* cell : {"r1c1", "r1c7", "r6c1", "r6c7"})
        EXPECT_TRUE(text.contains(QLatin1String(cell))) << cell << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bH\\b")))) << text.toStdString();

    int previewed = -1;
    testsupport::WhenModal<QDialog>([&previewed](QDialog& dialog) {
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
            previewed = preview->pageCount();
        dialog.reject();
    });
    view->OnCmdMsg(CZentryGridView::ID_FILE_PRINT_PREVIEW, nullptr);
    EXPECT_EQ(previewed, 1);

    // A border alone shows on paper: 60 rows down and 12 columns across go
    // beyond one page either way.
    gridmodel::CGXStyle framed;
    framed.SetBorders(gridmodel::borderBottom, gridmodel::CGXPen());
    view->SetStyleRange(CGXRange(60, 12), &framed);
    EXPECT_EQ(pages(print(QStringLiteral("framed.pdf"))), 4);
}

// The page chosen in the program's Print Setup holds for a grid's printing:
// the grid prints on the program's printer.
TEST_F(ZentryGridViewTest, WithAProgramItsGridsPrintOnThePageOfItsPrinter)
{
    static int argc = 1;
    static char name[] = "zentry-tests";
    static char* argv[] = {name, nullptr};
    gui::CWinApp application(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("landscape.pdf"));
    QPrinter& printer = application.GetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    view->SetValueRange(CGXRange(2, 2), L"Quintrel Offer");
    view->OnCmdMsg(CZentryGridView::ID_FILE_PRINT_DIRECT, nullptr);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << text.toStdString();
}

TEST_F(ZentryGridViewTest, TheRepaintIsScheduledOnceAndCancelledWithTheView)
{
    ASSERT_TRUE(m_delayed.Start());
    CGridSheet other{1, 8};
    auto repainted = MakeView(other);
    const CZentryGridView* owner = repainted.get();
    EXPECT_TRUE(m_delayed.HasPending(const_cast<CZentryGridView*>(owner)));
    EXPECT_EQ(m_delayed.GetPendingCount(), 1u);
    repainted.reset();
    EXPECT_EQ(m_delayed.GetPendingCount(), 0u);
    m_delayed.Stop();
}

// A pane tells the splitter view two levels above it what changed.
class CRecordingSplitter : public QWidget, public IGridPaneOwner
{
public:
    intptr_t OnPaneMessage(uint32_t message, CZentryGridPaneView&) override
    {
        messages.push_back(message);
        return 0;
    }
    std::vector<uint32_t> messages;
};

TEST_F(ZentryGridViewTest, APaneNotifiesItsSplitterView)
{
    CRecordingSplitter splitter;
    QWidget tabs(&splitter);
    CGridSheet paneSheet{1, 9};
    auto* pane = new CZentryGridPaneView(&tabs, &loop);
    pane->OnCreate(0);
    pane->SetDocument(&document);
    pane->AttachSheet(&paneSheet);
    EXPECT_FALSE(pane->GetNotifyParent());
    pane->OnInitialUpdate();
    ASSERT_TRUE(pane->GetNotifyParent());
    splitter.messages.clear();

    pane->SetLeftCol(3);
    pane->SetColWidth(4, 5, 80);
    pane->OnColWidthsChanged(0, 0);
    EXPECT_EQ(pane->GetLastChangedCols(), std::make_pair(ROWCOL(0), ROWCOL(0)));
    pane->SetZoom(120, true, gridmodel::kUpdateNow);
    pane->OnRowHeightsChanged(0, 0);
    pane->OnRowHeightsChanged(2, 2);
    EXPECT_EQ(splitter.messages, (std::vector<uint32_t>{0x402, 0x403, 0x405, 0x404, 0x406}));
    splitter.messages.clear();
    pane->SetFrozenCols(2);
    ASSERT_FALSE(splitter.messages.empty());
    EXPECT_EQ(splitter.messages.back(), 0x407u);

    // While the splitter view applies a change, the pane says nothing.
    splitter.messages.clear();
    pane->SetNotifyParent(false);
    pane->SetLeftCol(1);
    EXPECT_TRUE(splitter.messages.empty());
}

// The clipboard and cell moves carry the grid objects and covered blocks.
struct ZentryGridClipboardTest : ZentryGridViewTest
{
    void SelectBlock(const CGXRange& range)
    {
        view->ClearSelection();
        view->SetCurrentCell(range.top, range.left);
        view->SelectRange(range);
    }
};

TEST_F(ZentryGridClipboardTest, CopyAndPasteTwoRowsDownMovesTheObjects)
{
    Design(true);
    Place(3, 2, 1, 2);
    Place(2, 5, 2, 1); // starts above the copied block: not copied
    view->SetValueRange(CGXRange(3, 2), L"bid");
    SelectBlock(CGXRange(3, 2, 4, 5));
    ASSERT_TRUE(view->Copy());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(CClipboardHelper::InterestFormat()));
    EXPECT_TRUE(data->hasFormat(CClipboardHelper::CoveredCellsFormat()));
    EXPECT_TRUE(data->hasText());

    view->ClearSelection();
    view->SetCurrentCell(5, 2);
    ASSERT_TRUE(view->CanPaste());
    EXPECT_TRUE(view->OnEditPaste());
    CGridDispObj* pasted = sheet.GetDispObjAt(5, 2);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetTop(), 5u);
    EXPECT_EQ(sheet.GetDispObjAt(4, 5), nullptr);
    EXPECT_EQ(sheet.GetMapper().GetObjects().size(), 3u);
    EXPECT_EQ(view->GetValueRowCol(5, 2), L"bid");

    // One step undoes the cells and the objects.
    EXPECT_EQ(view->GetUndoName(), L"PasteFromClipboard");
    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(sheet.GetDispObjAt(5, 2), nullptr);
    EXPECT_EQ(view->GetValueRowCol(5, 2), L"");
}

// Ctrl+C and Ctrl+X on a block whose current cell lies on a trading object
// in design mode, where the object's cells carry the trading-object
// control: the cell leaves both to the grid, whose copy takes the block
// with the object; the cut object stays until the paste moves it.
TEST_F(ZentryGridClipboardTest, CopyAndCutOnATradingObjectInDesignModeTakeTheBlock)
{
    auto made = std::make_unique<interesttest::FakeInterest>(&context, view.get(), 3, 2, 2, 1);
    CGridDispObj& object = *made;
    sheet.AddDispObj(std::move(made));
    Design(true);
    ASSERT_EQ(StoredStyle(3, 2).GetControl(), CGXInterestEditControl::kId);
    const CGXRange block(3, 2, 3 + object.GetRowCount(), 2 + object.GetColCount());
    view->SetValueRange(CGXRange(block.bottom, block.left), L"note");
    view->show();
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X})
    {
        SCOPED_TRACE(key == Qt::Key_C ? "copy" : "cut");
        SelectBlock(block);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(view.get(), key, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasFormat(CClipboardHelper::InterestFormat()));
        EXPECT_TRUE(data->text().contains(QStringLiteral("note"))) << data->text().toStdString();
        EXPECT_EQ(sheet.GetDispObjAt(3, 2), &object);
    }
    EXPECT_TRUE(view->IsCutPending());
    view->hide();
}

TEST_F(ZentryGridClipboardTest, APasteWhoseObjectDoesNotFitIsRolledBackWithItsMessage)
{
    Design(true);
    Place(3, 2, 1, 2);
    view->SetValueRange(CGXRange(3, 2), L"bid");
    SelectBlock(CGXRange(3, 2, 3, 3));
    ASSERT_TRUE(view->Copy());

    view->ClearSelection();
    const ROWCOL lastCol = view->GetColCount();
    view->SetCurrentCell(8, lastCol);
    EXPECT_FALSE(view->OnEditPaste());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Paste failed: one or more pasted objects will not fit on the grid");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(view->GetValueRowCol(8, lastCol), L"");
    EXPECT_EQ(sheet.GetMapper().GetObjects().size(), 1u);
}

TEST_F(ZentryGridClipboardTest, TradingModePasteAsksTheCoveredCellsRecord)
{
    Place(6, 6, 1, 1);
    // Plain cells go to the clipboard in the grid's own formats only, and
    // trading mode then has no size to check against the objects.
    SelectBlock(CGXRange(3, 3, 4, 4));
    ASSERT_TRUE(view->Copy());
    const QMimeData* plain = QApplication::clipboard()->mimeData();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasFormat(CClipboardHelper::CoveredCellsFormat()));
    EXPECT_FALSE(plain->hasFormat(CClipboardHelper::InterestFormat()));
    EXPECT_TRUE(plain->hasText());
    EXPECT_TRUE(plain->hasFormat(gui::CGXGridView::BlockFormat()));
    view->ClearSelection();
    view->SetCurrentCell(5, 5);
    EXPECT_TRUE(view->CanPaste());

    // A covered block travels with the cells: its record sizes the target.
    Design(true);
    view->SetCoveredCellsRowCol(3, 3, 3, 4);
    SelectBlock(CGXRange(3, 3, 4, 4));
    ASSERT_TRUE(view->Copy());
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(CClipboardHelper::CoveredCellsFormat()));
    view->ClearSelection();
    struct Case
    {
        bool design;
        bool versionZero;
        ROWCOL row;
        ROWCOL col;
        bool expected;
    };
    const Case cases[] = {
        {false, false, 2, 2, true},  // a free 2 x 2 target
        {false, false, 5, 5, false}, // the target reaches the object
        {true, false, 5, 5, true},   // design mode pastes anywhere
        {false, true, 2, 2, false},  // version 0: nothing to paste by
        {true, true, 2, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.design ? "design " : "trading ") << c.row << "," << c.col
                                        << (c.versionZero ? " version 0" : ""));
        if (c.versionZero)
        {
            auto data = std::make_unique<QMimeData>();
            data->setData(CClipboardHelper::CoveredCellsFormat(), QByteArray(4, '\0'));
            QApplication::clipboard()->setMimeData(data.release());
        }
        Design(c.design);
        view->SetCurrentCell(c.row, c.col);
        EXPECT_EQ(view->CanPaste(), c.expected);
    }
}

TEST_F(ZentryGridClipboardTest, MovingCellsTakesTheirObjectsAndCoveredBlocks)
{
    Design(true);
    Place(3, 2, 1, 2);
    view->SetCoveredCellsRowCol(3, 2, 3, 3);
    const CGXRange source(3, 2, 3, 3);
    ASSERT_TRUE(view->OnGridStartDrag(source));
    ASSERT_TRUE(view->MoveCells(source, 6, 2));
    EXPECT_EQ(sheet.GetDispObjAt(3, 2), nullptr);
    ASSERT_NE(sheet.GetDispObjAt(6, 2), nullptr);
    CGXRange covered;
    ASSERT_TRUE(view->GetCoveredCellsRowCol(6, 3, covered));
    EXPECT_EQ(covered.top, 6u);
    EXPECT_EQ(covered.left, 2u);
    EXPECT_EQ(covered.right, 3u);
    // The block left its old place with the cells.
    EXPECT_FALSE(view->GetCoveredCellsRowCol(3, 3, covered));
    EXPECT_EQ(view->GetParam()->GetCoveredCells().size(), 1u);
    EXPECT_EQ(view->GetUndoName(), L"MoveCells");

    // A destination outside the data area is refused before anything moves.
    EXPECT_FALSE(view->MoveCells(CGXRange(6, 2, 6, 3), 6, view->GetColCount()));
    EXPECT_FALSE(view->CopyCells(CGXRange(6, 2, 6, 3), view->GetRowCount() + 1, 2));
    EXPECT_NE(sheet.GetDispObjAt(6, 2), nullptr);

    // Copying in design mode copies the objects too.
    ASSERT_TRUE(view->CopyCells(CGXRange(6, 2, 6, 3), 9, 2));
    EXPECT_NE(sheet.GetDispObjAt(9, 3), nullptr);
    EXPECT_NE(sheet.GetDispObjAt(6, 2), nullptr);
}

// A covered-cells record of many blocks, pasted or dropped, changes the
// grid's blocks in one step, kept for undo once: four times the blocks cost
// about four times as much, also where the blocks replace as many blocks
// already covered.
TEST_F(ZentryGridClipboardTest, ManyCoveredBlocksArePastedAndDroppedInProportionToThem)
{
    Design(true);
    view->SetRowCount(120);
    view->SetColCount(100);
    // Forty blocks of one row and two columns a row, copied from the top
    // rows and pasted or dropped below them.
    constexpr ROWCOL kPerRow = 40;
    struct CSize
    {
        ROWCOL rows;
        CGXRange source;
        std::vector<CGXRange> blocks;
        std::vector<CGXRange> moved;
        QByteArray record;
    };
    auto size = [](ROWCOL count) {
        CSize made;
        made.rows = (count + kPerRow - 1) / kPerRow;
        made.source = CGXRange(1, 1, made.rows, 2 * kPerRow);
        for (ROWCOL n = 0; n < count; ++n)
        {
            const ROWCOL row = 1 + n / kPerRow, col = 1 + 2 * (n % kPerRow);
            made.blocks.emplace_back(row, col, row, col + 1);
            made.moved.emplace_back(row + made.rows, col, row + made.rows, col + 1);
        }
        const std::vector<uint8_t> bytes = CClipboardHelper::WriteCoveredCellsRecord(made.source, made.blocks);
        made.record = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return made;
    };
    const CSize sizes[] = {size(500), size(2000)};
    for (const bool drop : {false, true})
    {
        SCOPED_TRACE(drop ? "dropped" : "pasted");
        // The dragged cells hold the blocks; where they go, as many blocks
        // are covered already (none in the first paste, which is not timed).
        auto prepare = [&](const CSize& at, bool again) {
            auto data = std::make_unique<QMimeData>();
            data->setData(CClipboardHelper::CoveredCellsFormat(), at.record);
            QApplication::clipboard()->setMimeData(data.release());
            view->EmptyUndoRedoLists();
            std::vector<CGXRange> covered = drop ? at.blocks : std::vector<CGXRange>();
            if (again)
                covered.insert(covered.end(), at.moved.begin(), at.moved.end());
            view->GetParam()->MutableCoveredCells() = covered;
            view->SetCurrentCell(at.rows + 1, 1);
        };
        auto work = [&](const CSize& at) {
            if (drop)
                EXPECT_TRUE(view->CopyCells(at.source, at.rows + 1, 1));
            else
                view->OnEditPaste();
            EXPECT_EQ(view->GetParam()->GetCoveredCells().size(), (drop ? 2 : 1) * at.blocks.size());
            CGXRange covered;
            EXPECT_TRUE(view->GetCoveredCellsRowCol(at.rows + 1, 2, covered));
            EXPECT_EQ(covered, at.moved.front());
        };
        prepare(sizes[0], false);
        work(sizes[0]);
        auto pasting = [&](const CSize& at) {
            return [&prepare, &work, at = &at] {
                prepare(*at, true);
                work(*at);
            };
        };
        const double ratio = testsupport::CostRatio(pasting(sizes[0]), pasting(sizes[1]), 2);
        EXPECT_LT(ratio, 8.0) << "four times the blocks cost " << ratio << " times as much";
    }
}

// A price entry cell takes the double-click the view leaves in trading
// mode: an object that takes no typed prices handles it, else the cell is
// edited in place.
class CEntryCellObject : public TestObject, public IDirectPriceEntryObject
{
public:
    CEntryCellObject() : TestObject(2, 2) {}
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CEntryCellObject>(*this); }
    bool AllowsDirectPriceEntry() const override { return allows; }
    bool CanEditCell(ROWCOL, ROWCOL) const override { return true; }
    void BeginCellEdit(ROWCOL, ROWCOL) override {}
    void CommitCellValue(ROWCOL, ROWCOL, double, bool, bool, CGXPriceEditControl&) override {}
    bool OnPriceCellDoubleClick(ROWCOL, ROWCOL, bool, CGXPriceEditControl&) override
    {
        ++doubleClicks;
        return true;
    }
    bool allows = true;
    int doubleClicks = 0;
};

TEST_F(ZentryGridViewTest, DoubleClickOnAPriceCellReachesItsControl)
{
    const testsupport::FakeUserLocale::Symbols fullStop{L'.', L',', "\3"};
    testsupport::FakeUserLocale locale(fullStop, fullStop);
    auto entry = std::make_unique<CEntryCellObject>();
    entry->SetGrid(view.get());
    entry->SetTopLeft(3, 3);
    CEntryCellObject& object = *entry;
    sheet.AddDispObj(std::move(entry));
    CGXStyle style;
    style.SetControl(CGXPriceEditControl::kNumberId).SetValue(std::wstring(L"101.5"));
    view->SetStyleRange(CGXRange(3, 3, 4, 4), &style);
    view->resize(500, 300);
    view->show();
    view->setFocus();
    testsupport::ProcessEvents();
    auto* control = dynamic_cast<CGXPriceEditControl*>(view->GetControl(3, 3));
    ASSERT_NE(control, nullptr);
    const QPoint point = view->CalcRectFromRowCol(4, 4).center();
    view->SetCurrentCell(4, 4);

    object.allows = false;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(object.doubleClicks, 1);
    EXPECT_FALSE(view->IsCurrentCellEditing());

    object.allows = true;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(object.doubleClicks, 1);
    EXPECT_TRUE(view->IsCurrentCellEditing());
    EXPECT_EQ(control->GetEditMode(), CGXPriceEditControl::inPlaceMode);
}
}

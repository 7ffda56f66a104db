// The field list pane and its editor: what the two boxes show, adding,
// removing and moving fields straight in the object's field list, and the
// pane on screen.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/objects/FieldListDlg.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/SysColors.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/KitFakes.h"
#include "ui/dialogs/EditServerInterestDlg.h"

namespace
{
using Entry = CBidAskFieldsList::Entry;

CInterestFieldList PriceCatalogue()
{
    CInterestFieldList catalogue;
    catalogue.Add(0, L"<Spacer>");
    catalogue.Add(1, L"Price");
    catalogue.Add(2, L"Quantity");
    catalogue.Add(3, L"Trader");
    catalogue.Add(4, L"Company");
    return catalogue;
}

std::vector<Entry> EntriesOf(const CBidAskFieldsList& list) { return list.GetEntries(); }

std::vector<std::wstring> Texts(const CEditFieldList::CFieldListBox& box)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < box.GetCount(); ++i)
    {
        std::wstring text;
        box.GetItemText(i, text);
        texts.push_back(text);
    }
    return texts;
}

void Select(CEditFieldList::CFieldListBox& box, std::initializer_list<int> rows)
{
    box.clearSelection();
    for (const int row : rows)
        box.SetSel(row, true);
}

// The pane made modelessly inside a window of its own size.
class FieldListPane : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    CFieldListDlg& Open(CInterestFieldListSpecificsInterface& fields, const CInterestFieldList& catalogue)
    {
        m_pane = std::make_unique<CFieldListDlg>(fields, catalogue);
        m_host.resize(520, 300);
        EXPECT_TRUE(m_pane->Create(&m_host, 1089));
        m_host.show();
        return *m_pane;
    }

    testsupport::CGuiApplication m_app;
    QWidget m_host;
    std::unique_ptr<CFieldListDlg> m_pane;
};
}

TEST_F(FieldListPane, AddingTakesOnlyFieldsTheListCanStillHold)
{
    CBidAskFieldsList fields;
    fields.AddField(2, CBidAskFieldsList::SideBid);
    fields.AddField(2, CBidAskFieldsList::SideAsk);
    fields.AddField(2, CBidAskFieldsList::SideEither);
    fields.AddField(3, CBidAskFieldsList::SideBid);
    CEditFieldList& editor = Open(fields, PriceCatalogue()).GetEditor();
    auto& available = editor.GetAvailableBox();

    // Quantity is on every side: grey. Trader only on the bid side: still offered.
    std::wstring text;
    EXPECT_FALSE(available.GetEntry(2, text));
    EXPECT_TRUE(available.GetEntry(3, text));

    Select(available, {1, 2, 3});
    std::vector<CInterestFieldList::Field> added;
    EXPECT_EQ(editor.AddSelected(added, CBidAskFieldsList::SideAsk), 2u);
    EXPECT_EQ(added, (std::vector<CInterestFieldList::Field>{{1, L"Price"}, {3, L"Trader"}}));
    EXPECT_EQ(EntriesOf(fields), (std::vector<Entry>{{2, 1}, {2, 2}, {2, 3}, {3, 1}, {1, 2}, {3, 2}}));
    EXPECT_EQ(Texts(editor.GetSelectedBox()),
              (std::vector<std::wstring>{L"Quantity(Bid)", L"Quantity(Ask)", L"Quantity(Either)", L"Trader(Bid)",
                                         L"Price(Ask)", L"Trader(Ask)"}));
    EXPECT_FALSE(available.GetEntry(2, text));
    EXPECT_TRUE(editor.HasFields());

    // Nothing left to add: nothing changes.
    Select(available, {2});
    added.clear();
    EXPECT_EQ(editor.AddSelected(added, CBidAskFieldsList::SideBid), 0u);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(fields.GetCount(), 6u);
}

TEST_F(FieldListPane, SelectedBoxNamesFieldsFromBothCataloguesOrAsUnknown)
{
    CServerDetailsInterestFieldList fields;
    for (const int32_t id : {4, 900, 77})
        fields.AddField(id, 0);
    CEditFieldList& editor = Open(fields, PriceCatalogue()).GetEditor();
    auto& selected = editor.GetSelectedBox();
    EXPECT_EQ(Texts(selected),
              (std::vector<std::wstring>{L"Company", CEditFieldList::kUnknownField, CEditFieldList::kUnknownField}));

    CInterestFieldList secondary;
    secondary.Add(900, L"Coupon");
    editor.SetSecondaryCatalogue(secondary);
    EXPECT_EQ(Texts(selected),
              (std::vector<std::wstring>{L"Company", L"Coupon", CEditFieldList::kUnknownField}));
    std::wstring text;
    EXPECT_TRUE(selected.GetEntry(1, text));
    EXPECT_FALSE(selected.GetEntry(2, text));
    // The secondary entries follow the primary ones; past both is empty and enabled.
    auto& available = editor.GetAvailableBox();
    EXPECT_EQ(available.GetCount(), 6);
    EXPECT_EQ(Texts(available).back(), L"Coupon");
    EXPECT_FALSE(available.GetEntry(5, text));
    EXPECT_TRUE(available.GetEntry(6, text));
    EXPECT_TRUE(text.empty());

    // The test tool finds items by their exact text.
    EXPECT_EQ(selected.FindItem(L"Coupon"), 1);
    EXPECT_EQ(selected.FindItem(L"coupon"), -1);
    EXPECT_EQ(selected.FindItem(CEditFieldList::kUnknownField), 2);
}

TEST_F(FieldListPane, RemovingAndMovingSelectedRows)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        int command;
        std::vector<int32_t> expected;
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {"row 0 stops the walk up", {0, 2}, CFieldListDlg::kUpButton, {1, 2, 3, 4, 5}, {0, 2}},
        {"rows 1 and 2 move up together", {1, 2}, CFieldListDlg::kUpButton, {2, 3, 1, 4, 5}, {0, 1}},
        {"the last row stops the walk down", {2, 4}, CFieldListDlg::kDownButton, {1, 2, 3, 4, 5}, {2, 4}},
        {"rows 2 and 3 move down together", {2, 3}, CFieldListDlg::kDownButton, {1, 2, 5, 3, 4}, {3, 4}},
        {"rows 1 and 3 go, the later first", {1, 3}, CFieldListDlg::kRemoveButton, {1, 3, 5}, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CServerDetailsInterestFieldList fields;
        for (int32_t id = 1; id <= 5; ++id)
            fields.AddField(id, 0);
        CFieldListDlg& pane = Open(fields, PriceCatalogue());
        auto& box = pane.GetEditor().GetSelectedBox();
        box.clearSelection();
        for (const int row : c.selected)
            box.SetSel(row, true);
        qobject_cast<QPushButton*>(pane.GetDlgItem(c.command))->click();
        EXPECT_EQ(fields.GetIds(), c.expected);
        EXPECT_EQ(box.GetSelectedItems(), c.selectedAfter);
        EXPECT_EQ(box.GetCount(), static_cast<int>(c.expected.size()));
    }
}

TEST_F(FieldListPane, BoxFollowsItsSupplierCountAndWidestText)
{
    CServerDetailsInterestFieldList fields;
    for (int32_t id = 0; id < 5; ++id)
        fields.AddField(id, 0);
    CEditFieldList& editor = Open(fields, PriceCatalogue()).GetEditor();
    auto& box = editor.GetSelectedBox();
    ASSERT_EQ(box.GetCount(), 5);
    fields.RemoveAt(4);
    fields.RemoveAt(3);
    editor.RefreshSelected();
    EXPECT_EQ(box.GetCount(), 3);

    CInterestFieldList wide;
    wide.Add(0, std::wstring(120, L'W'));
    editor.SetCatalogue(wide);
    editor.RefreshSelected();
    EXPECT_GT(box.GetHorizontalExtent(), box.viewport()->width());
    fields.Clear();
    editor.RefreshSelected();
    EXPECT_FALSE(editor.HasFields());
}

TEST_F(FieldListPane, AttachNeedsTwoListBoxes)
{
    CServerDetailsInterestFieldList fields;
    CFieldListDlg& pane = Open(fields, PriceCatalogue());
    // The side combo box is no list box.
    CEditFieldList other(PriceCatalogue(), fields, CFieldListDlg::kAvailableList, CFieldListDlg::kSideCombo);
    EXPECT_FALSE(other.Attach(pane));
    CEditFieldList missing(PriceCatalogue(), fields, 4711, CFieldListDlg::kSelectedList);
    EXPECT_FALSE(missing.Attach(pane));
    // A side-less list offers nothing to pick.
    EXPECT_TRUE(pane.GetDlgItem(CFieldListDlg::kSideCombo)->isHidden());
}

TEST_F(FieldListPane, OnScreenGreyAndSelectedItems)
{
    CBidAskFieldsList fields;
    for (const int32_t side : {1, 2, 3})
        fields.AddField(2, side);
    fields.AddField(1, CBidAskFieldsList::SideBid);
    fields.AddField(42, CBidAskFieldsList::SideAsk);
    CFieldListDlg& pane = Open(fields, PriceCatalogue());
    auto* sides = qobject_cast<QComboBox*>(pane.GetDlgItem(CFieldListDlg::kSideCombo));
    ASSERT_NE(sides, nullptr);
    EXPECT_FALSE(sides->isHidden());
    EXPECT_EQ(sides->count(), 3);
    sides->setCurrentIndex(1);
    EXPECT_EQ(pane.GetChosenSide(), CBidAskFieldsList::SideAsk);

    auto& available = pane.GetEditor().GetAvailableBox();
    Select(available, {1, 2});
    Select(pane.GetEditor().GetSelectedBox(), {3});
    testsupport::ProcessEvents();
    const QImage image = available.viewport()->grab().toImage();
    // Quantity (row 2) is full: its text is grey on the grey-text background.
    gui::RECT row{};
    ASSERT_TRUE(available.GetItemRect(2, row));
    bool greyText = false;
    for (int x = 2; x < 60 && !greyText; ++x)
        for (int y = row.top; y < row.bottom && !greyText; ++y)
            greyText = image.pixelColor(x, y) == gui::ToQColor(CEditFieldList::kDisabledText);
    EXPECT_TRUE(greyText);
    EXPECT_EQ(image.pixelColor(row.right - 3, row.top + 1), gui::ToQColor(gui::GetSysColor(gui::COLOR_GRAYTEXT)));
    EXPECT_FALSE(testsupport::GrabToPng(pane, "field_list_pane").empty());
}

namespace
{
// The count the server object dialog checks, read from the pane's list.
class ChosenServerFields : public IServerDetailsFieldList
{
public:
    explicit ChosenServerFields(const CServerDetailsInterestFieldList& fields) : m_fields(fields) {}
    int GetCount() const override { return static_cast<int>(m_fields.GetCount()); }

private:
    const CServerDetailsInterestFieldList& m_fields;
};
}

TEST_F(FieldListPane, InTheServerObjectDialogItOffersTheSessionsFields)
{
    kitfakes::CSessionMap sessions;
    sessions.Add(3, L"London desk").serverFields = {{3, L"Desk"}, {9, L"Region"}};
    CServerDetailsInterestFieldList fields;
    ChosenServerFields chosen(fields);
    CInterestFieldList available;
    CFieldListDlg pane(fields, CInterestFieldList());
    CEditServerInterestDlg dialog(sessions, available, chosen, pane);
    dialog.SetAccountId(3);
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(pane.parentWidget(), &dialog);
    auto& offered = pane.GetEditor().GetAvailableBox();
    ASSERT_EQ(offered.GetCount(), 9);
    EXPECT_EQ(offered.FindItem(L"Desk"), 7);
    EXPECT_EQ(offered.FindItem(L"Region"), 8);

    Select(offered, {1, 7});
    qobject_cast<QPushButton*>(pane.GetDlgItem(CFieldListDlg::kAddButton))->click();
    EXPECT_EQ(fields.GetIds(), (std::vector<int32_t>{3, 2000003}));
    EXPECT_EQ(Texts(pane.GetEditor().GetSelectedBox()), (std::vector<std::wstring>{L"Server Account", L"Desk"}));
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "server_object_dialog_with_field_list").empty());
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
}

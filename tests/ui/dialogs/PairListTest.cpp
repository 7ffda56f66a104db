#include <map>

#include <QHeaderView>
#include <QPointer>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/PairListDlg.h"
#include "ui/lists/PersistableListControl.h"
#include "ui/WindowException.h"

namespace
{
class CMemoryDetails : public IDetailsValues
{
public:
    bool GetBytes(const std::wstring& key, std::vector<uint8_t>& bytes) const override
    {
        read.push_back(key);
        auto it = values.find(key);
        if (it == values.end())
            return false;
        bytes = it->second;
        return true;
    }
    void SetBytes(const std::wstring& key, const std::vector<uint8_t>& bytes) override { values[key] = bytes; }

    std::map<std::wstring, std::vector<uint8_t>> values;
    mutable std::vector<std::wstring> read;
};

class CRecordingServices : public ITopLevelWindowServices
{
public:
    void AddTopLevelWindow(QWidget* w) override { windows.push_back(w); }
    void RemoveTopLevelWindow(QWidget* w) override { windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end()); }
    void EnableMainWindow(bool enable) override { enables.push_back(enable); }
    void RestoreWindowPosition(CKitPersistableWindow& window) override
    {
        restored.push_back(window.GetPersistName());
        auto it = stored.find(window.GetPersistName());
        if (it != stored.end())
            window.Load(it->second);
    }
    void SaveWindowPosition(CKitPersistableWindow& window) override
    {
        window.Save(stored[window.GetPersistName()]);
    }

    std::vector<QWidget*> windows;
    std::vector<bool> enables;
    std::vector<std::wstring> restored;
    std::map<std::wstring, CMemoryDetails> stored;
};

class PairListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
};

TEST_F(PairListTest, ShowsThePairsAndKeepsItsColumnWidthsUnderItsTitle)
{
    CRecordingServices services;
    const CPairListDlg::Pairs pairs{{L"Deal", L"4711"}, {L"Price", L"101.25"}, {L"Volume", L"25"}};
    QPointer<CPairListDlg> dialog =
        CreatePairListWindow(&services, pairs, L"Investigate 4711", nullptr, L"Name", L"Value");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWindowText(), L"Investigate 4711");
    EXPECT_EQ(services.windows, (std::vector<QWidget*>{dialog.data()}));
    EXPECT_EQ(services.restored, (std::vector<std::wstring>{L"Investigate 4711"}));
    CKXListCtrl& list = dialog->GetList();
    EXPECT_EQ(gui::FindDlgItem(dialog, CPairListDlg::kListId), &list);
    ASSERT_EQ(list.GetColumnCount(), 2);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 0), L"Price");
    EXPECT_EQ(list.GetItemText(1, 1), L"101.25");
    EXPECT_NE(list.GetExtendedStyle() & gui::LVS_EX_GRIDLINES, 0u);
    dialog->SetIcon(99);
    EXPECT_FALSE(dialog->windowIcon().isNull());
    dialog->resize(300, 220);
    dialog->show();
    EXPECT_EQ(list.geometry().width(), 300);
    EXPECT_EQ(list.geometry().bottom() + 1, 220);
    const gui::SIZE needed = dialog->GetListViewSize();
    EXPECT_GT(needed.cx, 0);
    EXPECT_GT(needed.cy, 3 * 10);
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "ui_pair_list").empty());

    // Enabling follows the main window.
    dialog->setEnabled(false);
    dialog->setEnabled(true);
    EXPECT_EQ(services.enables, (std::vector<bool>{false, true}));

    // Closing stores "Cols" and each "Col<i>", then the window goes.
    list.SetColumnWidth(0, 111);
    static_cast<QDialog*>(dialog.data())->reject();
    testsupport::ProcessEvents();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(services.windows.empty());
    CMemoryDetails& saved = services.stored[L"Investigate 4711"];
    uint32_t value = 0;
    ASSERT_TRUE(saved.GetDWord(L"Cols", value));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(saved.GetDWord(L"Col0", value));
    EXPECT_EQ(value, 111u);
    EXPECT_TRUE(saved.GetDWord(L"Col1", value));

    // A second window of the same title takes the stored widths back when
    // its values are loaded; a stored count beyond the columns reads no more
    // than the columns.
    saved.SetDWord(L"Cols", 3);
    saved.SetDWord(L"Col2", 55);
    QPointer<CPairListDlg> again = CreatePairListWindow(&services, {}, L"Investigate 4711", nullptr, L"Name", L"Value");
    saved.read.clear();
    again->Load(saved);
    EXPECT_EQ(again->GetList().GetColumnWidth(0), 111);
    EXPECT_EQ(std::count(saved.read.begin(), saved.read.end(), L"Col2"), 0);
    EXPECT_EQ(again->GetList().GetItemCount(), 0);
    again->DestroyWindow();
    // The window goes while the services it reports to still exist.
    testsupport::ProcessEvents();
    EXPECT_TRUE(again.isNull());
}

TEST_F(PairListTest, EmptyPairsStillSizeTheHeadingsAndPicturesMustExist)
{
    CPairListDlg* dialog = CreatePairListWindow(nullptr, {}, L"Empty", nullptr, L"Name", L"A rather long heading");
    CKXListCtrl& list = dialog->GetList();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_GE(list.GetColumnWidth(1), list.header()->fontMetrics().horizontalAdvance(QStringLiteral("A rather long heading")));
    dialog->LoadPicture(0);
    try
    {
        dialog->LoadPicture(4242);
        ADD_FAILURE() << "a missing bitmap must throw";
    }
    catch (const CWindowException& e)
    {
        EXPECT_EQ(std::wstring(e.GetMessage()).rfind(L"General Exception Unable to load bitmap for pair list", 0), 0u);
    }
    dialog->DestroyWindow();
    testsupport::ProcessEvents();
}

TEST_F(PairListTest, AWindowWithoutItsTemplateIsRefused)
{
    platform::SetResourcePackage(nullptr);
    errno = 0;
    try
    {
        CreatePairListWindow(nullptr, {}, L"No template", nullptr, L"Name", L"Value");
        ADD_FAILURE() << "creation must fail";
    }
    catch (const CWindowException& e)
    {
        EXPECT_EQ(std::wstring(e.GetMessage()), L"Unable to create the window");
    }
}

// The layout bytes of the tests: count, then heading length, heading
// characters and width, as 32-bit words.
class CTestCodec : public IColumnLayoutCodec
{
public:
    bool Write(const Layout& layout, std::vector<uint8_t>& bytes) const override
    {
        bytes.clear();
        Put(bytes, static_cast<int32_t>(layout.size()));
        for (const auto& [heading, width] : layout)
        {
            Put(bytes, static_cast<int32_t>(heading.size()));
            for (wchar_t c : heading)
                Put(bytes, static_cast<int32_t>(c));
            Put(bytes, width);
        }
        return true;
    }
    Layout Read(const std::vector<uint8_t>& bytes) const override
    {
        Layout layout;
        size_t at = 0;
        int32_t count = 0;
        if (!Get(bytes, at, count))
            return layout;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t length = 0, width = 0;
            if (!Get(bytes, at, length) || length < 0 || static_cast<size_t>(length) > (bytes.size() - at) / 4)
                break;
            std::wstring heading;
            for (int32_t c = 0; c < length; ++c)
            {
                int32_t ch = 0;
                Get(bytes, at, ch);
                heading += static_cast<wchar_t>(ch);
            }
            if (!Get(bytes, at, width))
                break;
            layout.emplace_back(heading, width);
        }
        return layout;
    }

private:
    static void Put(std::vector<uint8_t>& bytes, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    static bool Get(const std::vector<uint8_t>& bytes, size_t& at, int32_t& v)
    {
        if (bytes.size() - at < 4)
            return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
};

std::vector<std::pair<std::wstring, int>> Shown(const CKXListCtrl& list)
{
    CKXListCtrl::ColumnLayout layout;
    list.GetColumnLayout(layout);
    return layout;
}

TEST_F(PairListTest, PersistableListStoresAndRebuildsItsColumns)
{
    CTestCodec codec;
    CPersistableListControl list(codec);
    list.AddColumn(L"A", gui::LVCFMT_LEFT, 40);
    list.AddColumn(L"B", gui::LVCFMT_LEFT, 50);
    list.AddColumn(L"C", gui::LVCFMT_LEFT, 60);
    list.header()->moveSection(2, 0);
    CMemoryDetails details;
    list.SaveColumns(details);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(details.GetBytes(L"Columns", stored));
    EXPECT_EQ(codec.Read(stored), (IColumnLayoutCodec::Layout{{L"C", 60}, {L"A", 40}, {L"B", 50}}));

    CPersistableListControl rebuilt(codec);
    rebuilt.AddColumn(L"B", gui::LVCFMT_LEFT, 10);
    rebuilt.LoadColumns(details);
    EXPECT_EQ(Shown(rebuilt), (CKXListCtrl::ColumnLayout{{L"C", 60}, {L"A", 40}, {L"B", 50}}));
    // Loading into the same list gives the same order again.
    list.LoadColumns(details);
    EXPECT_EQ(Shown(list), (CKXListCtrl::ColumnLayout{{L"C", 60}, {L"A", 40}, {L"B", 50}}));

    // A heading stored twice gives one column with the later width.
    std::vector<uint8_t> twice;
    codec.Write({{L"X", 30}, {L"Y", 20}, {L"X", 70}}, twice);
    details.SetBytes(L"Columns", twice);
    rebuilt.LoadColumns(details);
    EXPECT_EQ(Shown(rebuilt), (CKXListCtrl::ColumnLayout{{L"X", 70}, {L"Y", 20}}));

    // A cut layout keeps the columns read before the cut.
    twice.resize(twice.size() - 6);
    details.SetBytes(L"Columns", twice);
    rebuilt.LoadColumns(details);
    EXPECT_EQ(Shown(rebuilt), (CKXListCtrl::ColumnLayout{{L"X", 30}, {L"Y", 20}}));

    // Count 0 removes every column; no "Columns" keeps them.
    std::vector<uint8_t> none;
    codec.Write({}, none);
    CMemoryDetails empty;
    rebuilt.LoadColumns(empty);
    EXPECT_EQ(rebuilt.GetColumnCount(), 2);
    empty.SetBytes(L"Columns", none);
    rebuilt.LoadColumns(empty);
    EXPECT_EQ(rebuilt.GetColumnCount(), 0);
}
}

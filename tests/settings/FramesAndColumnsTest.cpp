#include <gtest/gtest.h>

#include "settings/ColumnLayoutCodec.h"
#include "settings/FramePersister.h"
#include "settings/PersistableWindow.h"
#include "tests/support/Bytes.h"
#include "tests/support/FakeWorkspaceServices.h"

using testsupport::ByteVector;
using Layout = CColumnLayoutCodec::Layout;

TEST(ColumnLayoutCodec, WritesTheStoredForm)
{
    CColumnLayoutCodec codec;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(codec.Write({{L"C", 60}, {L"A", 40}, {L"B", -1}}, bytes));
    EXPECT_EQ(bytes, ByteVector({3,   0, 0, 0, 2, 0, 0, 0, 'C', 0, 60, 0, 0, 0, 2,   0,   0,   0,
                                 'A', 0, 40, 0, 0, 0, 2, 0, 0,   0, 'B', 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(codec.Read(bytes), (Layout{{L"C", 60}, {L"A", 40}, {L"B", -1}}));

    ASSERT_TRUE(codec.Write({}, bytes));
    EXPECT_EQ(bytes, ByteVector({0, 0, 0, 0}));
}

TEST(ColumnLayoutCodec, ReadsWhatThereIs)
{
    CColumnLayoutCodec codec;
    std::vector<uint8_t> full;
    codec.Write({{L"X", 30}, {L"Y", 20}, {L"X", 70}}, full);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        Layout layout;
    };
    std::vector<uint8_t> cut = full;
    cut.resize(cut.size() - 2);
    std::vector<uint8_t> boastful = full;
    boastful[0] = 0xFF;
    boastful[1] = 0xFF;
    boastful[2] = 0xFF;
    boastful[3] = 0x7F;
    std::vector<uint8_t> negative = full;
    negative[3] = 0x80;
    const Case cases[] = {
        {"a heading twice is kept twice", full, {{L"X", 30}, {L"Y", 20}, {L"X", 70}}},
        {"cut in the last width", cut, {{L"X", 30}, {L"Y", 20}}},
        {"too short for the count", ByteVector({3, 0}), {}},
        {"a count beyond the bytes", boastful, {{L"X", 30}, {L"Y", 20}, {L"X", 70}}},
        {"a negative count", negative, {}},
        {"a heading longer than the bytes", ByteVector({1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'A', 0}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codec.Read(c.bytes), c.layout) << c.what;
}

namespace
{
class Dialog : public IPersistableWindow
{
public:
    std::wstring GetPersistName() const override { return L"Dlg"; }
};
}

TEST(FramePersister, DialogsKeepTheirPositionsUnderTheMainFramesName)
{
    testsupport::FakeWorkspaceServices services;
    Dialog dialog;
    CFramePersister frame;
    EXPECT_EQ(frame.GetName(), L"");
    frame.SetName(L"/books/a.zq8");

    CFramePersister::RestoreDialogPosition(&frame, dialog);
    CFramePersister::SaveDialogPosition(&frame, dialog);
    ASSERT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(services.restored[0].first, &dialog);
    EXPECT_EQ(services.restored[0].second, L"/books/a.zq8");
    ASSERT_EQ(services.saved.size(), 1u);
    EXPECT_EQ(services.saved[0].second, L"/books/a.zq8");

    // A main window that is no frame persister keeps no position.
    CFramePersister::RestoreDialogPosition(nullptr, dialog);
    CFramePersister::SaveDialogPosition(nullptr, dialog);
    EXPECT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(services.saved.size(), 1u);
}

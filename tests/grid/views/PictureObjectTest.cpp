// Picture objects: where the formatters put a picture in its cell, the
// object's record in every version, taking and letting go of the picture
// with the cell's control, macro events, and the cell growing to the
// picture after the properties dialog.
#include <gtest/gtest.h>

#include <QPdfWriter>

#include "grid/views/GridDispPicture.h"
#include "grid/views/ZentryPictureReg.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/views/PictureTesting.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

using namespace gridtest;
using namespace picturetest;
using ObjectCause = platform::ArchiveError::Cause;

namespace
{
using PicTestRatio = CPictureRatioFormatter;
using PicTestAlign = CPictureAlignFormatter;

CPictureFormatter FormatterOf(uint32_t ratio, uint32_t horizontal, uint32_t vertical)
{
    CPictureFormatter formatter;
    formatter.Add(std::make_unique<PicTestRatio>(ratio));
    formatter.Add(std::make_unique<PicTestAlign>(horizontal, vertical));
    return formatter;
}

bool SameRect(const gui::RECT& a, const gui::RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}

TEST(PictureFormatters, TargetRectangles)
{
    testsupport::EnsureGuiApplication();
    QImage screen(10, 10, QImage::Format_RGB32);
    testsupport::TempDir dir;
    QPdfWriter printer(QString::fromStdString((dir.Path() / "formatters.pdf").string()));
    const gui::RECT cell{10, 20, 110, 70};
    struct Case
    {
        const char* what;
        uint32_t ratio, horizontal, vertical;
        gui::SIZE picture;
        const QPaintDevice* device;
        gui::RECT expected;
    };
    const Case cases[] = {
        // A new object: proportions kept, centred both ways.
        {"wide fit", PicTestRatio::kKeepRatio, PicTestAlign::kCentre, PicTestAlign::kMiddle, {200, 50}, &screen, {10, 32, 110, 58}},
        {"tall fit", PicTestRatio::kKeepRatio, PicTestAlign::kCentre, PicTestAlign::kMiddle, {20, 100}, &screen, {55, 20, 65, 70}},
        // Natural size: at the top-left corner, then aligned.
        {"natural", PicTestRatio::kNaturalSize, PicTestAlign::kLeft, PicTestAlign::kTop, {30, 10}, &screen, {10, 20, 40, 30}},
        {"natural centred", PicTestRatio::kNaturalSize, PicTestAlign::kCentre, PicTestAlign::kMiddle, {30, 10}, &screen, {45, 40, 75, 50}},
        {"natural right", PicTestRatio::kNaturalSize, PicTestAlign::kRight, PicTestAlign::kBottom, {30, 10}, &screen, {80, 60, 110, 70}},
        // Taller than the cell: bottom squeezes it in, top and middle leave it
        // to the cell's clipping.
        {"tall bottom", PicTestRatio::kNaturalSize, PicTestAlign::kLeft, PicTestAlign::kBottom, {30, 90}, &screen, {10, 20, 40, 70}},
        {"tall top", PicTestRatio::kNaturalSize, PicTestAlign::kLeft, PicTestAlign::kTop, {30, 90}, &screen, {10, 20, 40, 110}},
        {"tall middle", PicTestRatio::kNaturalSize, PicTestAlign::kLeft, PicTestAlign::kMiddle, {30, 90}, &screen, {10, 20, 40, 110}},
        // Wider than the cell, right: kept at the cell's left edge.
        {"wide right", PicTestRatio::kNaturalSize, PicTestAlign::kRight, PicTestAlign::kTop, {300, 10}, &screen, {10, 20, 310, 30}},
        // Printing: natural size fills the cell.
        {"printing", PicTestRatio::kNaturalSize, PicTestAlign::kCentre, PicTestAlign::kMiddle, {30, 10}, &printer, {10, 20, 110, 70}},
        {"stretched", PicTestRatio::kWidthFollowsHeight | PicTestRatio::kHeightFollowsWidth, PicTestAlign::kCentre, PicTestAlign::kMiddle,
         {30, 10}, &screen, {10, 20, 110, 70}},
        {"width follows", PicTestRatio::kWidthFollowsHeight, PicTestAlign::kCentre, PicTestAlign::kMiddle, {20, 100}, &screen,
         {55, 20, 65, 70}},
        {"height follows", PicTestRatio::kHeightFollowsWidth, PicTestAlign::kCentre, PicTestAlign::kMiddle, {200, 50}, &screen,
         {10, 32, 110, 58}},
        // Alignment flags of 0 are centre and middle.
        {"zero alignment", PicTestRatio::kNaturalSize, 0, 0, {30, 10}, &screen, {45, 40, 75, 50}},
    };
    for (const Case& c : cases)
    {
        const gui::RECT target = FormatterOf(c.ratio, c.horizontal, c.vertical).ComputeTarget(c.device, cell, c.picture);
        EXPECT_TRUE(SameRect(target, c.expected))
            << c.what << ": " << target.left << "," << target.top << "," << target.right << "," << target.bottom;
    }
}

TEST(PictureFormatters, OneFormatterPerTypeAndCopiesAreDeep)
{
    CPictureFormatter formatter = FormatterOf(PicTestRatio::kKeepRatio, PicTestAlign::kLeft, PicTestAlign::kTop);
    formatter.Add(std::make_unique<PicTestRatio>(PicTestRatio::kNaturalSize));
    EXPECT_EQ(formatter.Find(PicTestRatio::kType)->GetFlags(), PicTestRatio::kKeepRatio);
    const CPictureFormatter copy = formatter;
    formatter.Find(PicTestAlign::kType)->SetFlags(PicTestAlign::kRight);
    EXPECT_EQ(copy.Find(PicTestAlign::kType)->GetFlags(), PicTestAlign::kLeft | PicTestAlign::kTop);
    EXPECT_EQ(formatter.Find(PicTestAlign::kType)->GetFlags(), PicTestAlign::kRight | PicTestAlign::kTop);
    EXPECT_EQ(formatter.Find(3), nullptr);
}

namespace
{
class PictureObjects : public ::testing::Test
{
protected:
    PictureObjects()
    {
        testsupport::EnsureGuiApplication();
        m_grid = MakeGrid(10, 5);
        m_grid->GetParam()->GetUndoList().clear();
        m_picture = m_registry.Create(L"logo", 1);
        m_picture->LoadFromBytes(BandsPng(300, 40, {qRgb(0, 0, 255)}));
    }

    std::vector<uint8_t> Write(CGridDispPicture& object, bool tagged)
    {
        int alive = 0;
        testsupport::FakeRelocator relocator(alive);
        return gridtest::Store([&](platform::Archive& a) {
            object.Serialize(relocator, nullptr, a, tagged ? Tagged() : Tagged(1));
        });
    }
    ObjectCause Read(CGridDispPicture& object, const std::vector<uint8_t>& bytes, bool tagged)
    {
        int alive = 0;
        testsupport::FakeRelocator relocator(alive);
        return gridtest::Load(bytes, [&](platform::Archive& a) {
            EXPECT_TRUE(object.Serialize(relocator, nullptr, a, tagged ? Tagged(2) : Tagged(1)));
        });
    }
    uint32_t ControlAt(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        gridmodel::CGXStyle style;
        m_grid->ComposeStyleRowCol(row, col, style);
        return style.GetControl();
    }

    CZentryPictureReg m_registry;
    CRecordingMacros m_macros;
    std::unique_ptr<CGXGridCore> m_grid;
    CZentryPictureReg::PicturePtr m_picture;
};
}

TEST_F(PictureObjects, TakingAndLettingGoOfThePicture)
{
    CGridDispPicture object(&m_registry, &m_macros, m_grid.get(), 2, 3, m_picture);
    EXPECT_EQ(object.GetPicture(), nullptr);
    EXPECT_FALSE(CZentryPictureReg::IsInUse(m_registry.Lookup(m_picture->GetId())) && object.GetPicture());
    object.ApplyBaseStyle(false);
    EXPECT_EQ(object.GetPicture(), m_picture);
    EXPECT_EQ(ControlAt(2, 3), CGridDispPicture::kPictureControl);
    EXPECT_TRUE(m_grid->GetParam()->GetUndoList().empty());
    EXPECT_EQ(object.GetPictureName(), L"logo");

    object.Erase();
    EXPECT_EQ(object.GetPicture(), nullptr);
    EXPECT_EQ(object.GetPictureLink(), m_picture);
    EXPECT_EQ(ControlAt(2, 3), CGridDispPicture::kEditControl);

    // A picture gone from the registry cannot be taken again.
    const int32_t id = m_picture->GetId();
    m_picture.reset();
    EXPECT_TRUE(m_registry.Remove(id));
    object.ApplyBaseStyle(false);
    EXPECT_EQ(object.GetPicture(), nullptr);
    EXPECT_EQ(ControlAt(2, 3), CGridDispPicture::kEditControl);
}

TEST_F(PictureObjects, MacroEventsInOrder)
{
    CGridDispPicture object(&m_registry, &m_macros, m_grid.get(), 2, 3, m_picture);
    object.OnPlaced();
    EXPECT_TRUE(m_macros.journal.calls.empty());
    object.SetMacro(m_macros.Add(L"Toggle"));
    object.ApplyBaseStyle(false);
    object.OnPlaced();
    object.Refresh();
    object.OnRemoved();
    object.Erase();
    EXPECT_EQ(m_macros.journal.calls,
              (std::vector<std::string>{"event 0", "event 1", "event 3", "event 2", "event 4"}));
}

TEST_F(PictureObjects, TheRecordInEveryForm)
{
    m_macros.Add(L"Toggle");
    CGridDispPicture object(&m_registry, &m_macros, m_grid.get(), 2, 3, m_picture);
    object.ApplyBaseStyle(false);
    object.SetMacro(m_macros.FindMacro(L"Toggle"));
    const auto tagged = Write(object, true);
    ArchiveBytes expected;
    expected.Tag("CGridDispPicture", 102).Tag("CGridDispObj", 2).U32(2).U32(3);
    expected.U32(static_cast<uint32_t>(m_picture->GetId())).Wide(L"Toggle");
    expected.Tag("CPictureFormatter", 1).U32(2);
    expected.U32(1).Tag("CPictureRatioFormatter", 1).U32(1);
    expected.U32(2).Tag("CPictureAlignFormatter", 1).U32(0x100).U32(0x100000);
    EXPECT_EQ(tagged, expected.bytes);

    CGridDispPicture read(&m_registry, &m_macros);
    ASSERT_EQ(Read(read, tagged, true), ObjectCause::none);
    EXPECT_EQ(read.GetPicture(), m_picture);
    EXPECT_EQ(read.GetPictureLink(), m_picture);
    EXPECT_EQ(read.GetMacroName(), L"Toggle");
    EXPECT_EQ(read.GetFormatters().Find(PicTestAlign::kType)->GetFlags(), 0x100100u);

    // Untagged version 100: the range record, the version, the id and the
    // formatters without tags; no macro name.
    ArchiveBytes old;
    old.U32(4).U32(1).U32(4).U32(1).Append({0, 1});
    old.U32(100).U32(static_cast<uint32_t>(m_picture->GetId())).U32(1).U32(1).U32(0x1000);
    CGridDispPicture oldRead(&m_registry, &m_macros);
    ASSERT_EQ(Read(oldRead, old.bytes, false), ObjectCause::none);
    EXPECT_EQ(oldRead.GetTop(), 4u);
    EXPECT_EQ(oldRead.GetMacro(), nullptr);
    EXPECT_EQ(oldRead.GetFormatters().Find(PicTestRatio::kType)->GetFlags(), PicTestRatio::kNaturalSize);

    // Untagged 102 and unknown formatter types are refused.
    ArchiveBytes untagged102;
    untagged102.U32(4).U32(1).U32(4).U32(1).Append({0, 1}).U32(102).U32(0).Wide(L"").U32(0);
    ArchiveBytes unknownType;
    unknownType.U32(4).U32(1).U32(4).U32(1).Append({0, 1}).U32(100).U32(0).U32(1).U32(3).U32(0);
    for (const auto* bytes : {&untagged102.bytes, &unknownType.bytes})
    {
        CGridDispPicture refused(&m_registry, &m_macros);
        EXPECT_EQ(Read(refused, *bytes, false), ObjectCause::badSchema);
    }
}

TEST_F(PictureObjects, AnObjectWithoutItsPictureStoresIdZero)
{
    CGridDispPicture object(&m_registry, &m_macros, m_grid.get(), 2, 3, m_picture);
    object.ApplyBaseStyle(false);
    object.Erase();
    const auto bytes = Write(object, true);
    CGridDispPicture read(&m_registry, &m_macros);
    ASSERT_EQ(Read(read, bytes, true), ObjectCause::none);
    EXPECT_EQ(read.GetPicture(), nullptr);
    EXPECT_EQ(read.GetPictureLink(), nullptr);
    // The empty picture comes back through its id -1.
    CGridDispPicture empty(&m_registry, &m_macros, m_grid.get(), 2, 3, m_registry.GetEmptyPicture());
    empty.ApplyBaseStyle(false);
    CGridDispPicture readEmpty(&m_registry, &m_macros);
    ASSERT_EQ(Read(readEmpty, Write(empty, true), true), ObjectCause::none);
    EXPECT_EQ(readEmpty.GetPicture(), m_registry.GetEmptyPicture());
}

TEST_F(PictureObjects, TheCellGrowsToThePicture)
{
    CGridDispPicture object(&m_registry, &m_macros, m_grid.get(), 2, 3, m_picture);
    object.ApplyBaseStyle(false);
    m_grid->SetColWidth(3, 3, 100);
    m_grid->SetRowHeight(2, 2, 20);
    m_grid->SetCurrentCell(2, 3);
    gridmodel::CGXStyle style;
    style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    object.ApplyDialogCell(style, true);
    EXPECT_EQ(m_grid->GetColWidth(3), 300);
    EXPECT_EQ(m_grid->GetRowHeight(2), 40);
    gridmodel::CGXStyle stored;
    m_grid->ComposeStyleRowCol(2, 3, stored);
    EXPECT_EQ(stored.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);
}

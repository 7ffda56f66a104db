// Grid objects and the mapper that keeps them on a sheet: their records,
// lookups with and without the cell index, undoable placement, copies and
// moves, and the "Objects" record.
#include <gtest/gtest.h>

#include "grid/views/GridDispObjMapper.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkbookServices.h"

using namespace gridtest;
using Cause = platform::ArchiveError::Cause;

namespace
{
struct MapperOnGrid
{
    MapperOnGrid()
    {
        grid = MakeGrid(20, 10);
        mapper.SetGrid(grid.get());
        grid->GetParam()->GetUndoList().clear();
    }
    TestObject& Add(gridmodel::ROWCOL top, gridmodel::ROWCOL left, gridmodel::ROWCOL rows = 2,
                    gridmodel::ROWCOL cols = 2)
    {
        auto object = std::make_unique<TestObject>(rows, cols, kPricesInterestId, &journal);
        object->SetTopLeft(top, left);
        TestObject& held = *object;
        mapper.AddObject(std::move(object));
        return held;
    }
    std::unique_ptr<CGXGridCore> grid;
    CGridDispObjMapper mapper;
    ObjectJournal journal;
};

int ObjectCount(const CGridDispObjMapper& mapper) { return static_cast<int>(mapper.GetObjects().size()); }
}

TEST(GridDispObjRecord, TaggedVersionTwoAndTheUntaggedRangeRecord)
{
    TestObject object(1, 1);
    object.SetTopLeft(3, 4);
    object.payload = 9;
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    const auto bytes = Store([&](platform::Archive& a) { object.Serialize(relocator, nullptr, a, Tagged()); });
    // Tag "CGridDispObj", version 2, top, left, then the payload.
    const std::vector<uint8_t> expected = {12, 'C', 'G', 'r', 'i', 'd', 'D', 'i', 's', 'p', 'O', 'b', 'j',
                                           2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // Untagged: the 18-byte range record, only its top-left cell used.
    TestObject read(1, 1);
    const std::vector<uint8_t> untagged = {7, 0, 0, 0, 8, 0, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 3, 1, 5, 0, 0, 0};
    EXPECT_EQ(Load(untagged, [&](platform::Archive& a) { EXPECT_TRUE(read.Serialize(relocator, nullptr, a, Tagged(1))); }),
              Cause::none);
    EXPECT_EQ(read.GetTop(), 7u);
    EXPECT_EQ(read.GetLeft(), 8u);
    EXPECT_EQ(read.payload, 5u);

    auto three = expected;
    three[13] = 3;
    EXPECT_EQ(Load(three, [&](platform::Archive& a) { read.Serialize(relocator, nullptr, a, Tagged(2)); }),
              Cause::badSchema);

    // Clones at offsets, and the base's edit refusal.
    EXPECT_EQ(object.CloneAt(0, 0)->GetTop(), 3u);
    const auto moved = object.CloneAt(-2, -4);
    EXPECT_EQ(moved->GetTop(), 1u);
    EXPECT_EQ(moved->GetLeft(), 0u);
    EXPECT_EQ(object.CloneAt(-4, 0), nullptr);
    testsupport::AnsweringPrompter prompter;
    prompter.answers = {platform::IDOK};
    EXPECT_EQ(object.EditProperties(nullptr), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"This object is not editable.");
}

TEST(GridDispObjMapperRecord, EmptyRecordVersionsAndUnknownKinds)
{
    TestObjectFactory factory;
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    CGridDispObjMapper mapper;
    const auto empty = Store([&](platform::Archive& a) { mapper.Serialize(relocator, nullptr, a, Tagged()); });
    EXPECT_EQ(empty, (std::vector<uint8_t>{7, 'O', 'b', 'j', 'e', 'c', 't', 's', 101, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mapper.FindObjectAt(1, 1), nullptr);
    EXPECT_FALSE(mapper.IsCellShared(1, 1));
    EXPECT_FALSE(mapper.IntersectsAny(CGXRange(1, 1, 5, 5)));
    EXPECT_EQ(mapper.GetLayoutChecksum(), 0u);

    for (uint8_t version : {100, 102})
    {
        auto bytes = empty;
        bytes[8] = version;
        EXPECT_EQ(Load(bytes, [&](platform::Archive& a) { mapper.Serialize(relocator, nullptr, a, Tagged(2)); }),
                  Cause::badSchema);
    }

    // Two objects with the same top-left cell keep their order.
    CGridDispObjMapper two;
    for (uint32_t payload : {1u, 2u})
    {
        auto object = std::make_unique<TestObject>(1, 2, kGridDispPictureId);
        object->SetTopLeft(2, 2);
        object->payload = payload;
        two.AddObject(std::move(object));
    }
    const auto stored = Store([&](platform::Archive& a) { two.Serialize(relocator, nullptr, a, Tagged()); });
    CGridDispObjMapper read;
    EXPECT_EQ(Load(stored, [&](platform::Archive& a) { EXPECT_TRUE(read.Serialize(relocator, nullptr, a, Tagged(2))); }),
              Cause::none);
    ASSERT_EQ(ObjectCount(read), 2);
    EXPECT_EQ(static_cast<TestObject&>(*read.GetObjects().begin()->second).payload, 1u);
    EXPECT_EQ(static_cast<TestObject&>(*std::next(read.GetObjects().begin())->second).payload, 2u);
    EXPECT_EQ(read.GetLayoutChecksum(), two.GetLayoutChecksum());

    // An unknown second kind: false, and not even the first object stays.
    auto unknown = stored;
    const size_t secondType = 16 + 4 + 12 + 1 + 4 + 8 + 4;
    ASSERT_EQ(unknown[secondType], kGridDispPictureId);
    unknown[secondType] = 150;
    CGridDispObjMapper failed;
    EXPECT_EQ(Load(unknown, [&](platform::Archive& a) { EXPECT_FALSE(failed.Serialize(relocator, nullptr, a, Tagged(2))); }),
              Cause::none);
    EXPECT_EQ(ObjectCount(failed), 0);

    // A count beyond the bytes left is refused before anything is made.
    auto huge = empty;
    huge[12] = 0xFF;
    huge[13] = 0xFF;
    EXPECT_EQ(Load(huge, [&](platform::Archive& a) { failed.Serialize(relocator, nullptr, a, Tagged(2)); }),
              Cause::badSchema);
}

TEST(GridDispObjMapperUndo, InsertAndRemoveUndoAndRedo)
{
    MapperOnGrid world;
    TestObject& object = world.Add(3, 3);
    EXPECT_EQ(world.mapper.FindObjectAt(4, 4), &object);
    EXPECT_TRUE(world.grid->GetParam()->IsModified());
    ASSERT_EQ(world.grid->GetParam()->GetUndoList().size(), 1u);

    ASSERT_TRUE(world.grid->Undo());
    EXPECT_EQ(ObjectCount(world.mapper), 0);
    EXPECT_EQ(world.mapper.FindObjectAt(4, 4), nullptr);
    ASSERT_TRUE(world.grid->Redo());
    ASSERT_EQ(ObjectCount(world.mapper), 1);
    EXPECT_EQ(world.mapper.FindObjectAt(3, 3), &object);

    // Removing and undoing puts it back where it was (the object's cleared
    // formatting is undone first).
    world.mapper.RemoveObject(&object);
    EXPECT_EQ(ObjectCount(world.mapper), 0);
    ASSERT_TRUE(world.grid->Undo());
    ASSERT_TRUE(world.grid->Undo());
    ASSERT_EQ(ObjectCount(world.mapper), 1);
    EXPECT_EQ(world.mapper.GetObjects().begin()->first, CGridDispObjMapper::Cell(3, 3));
    // A rollback records no command of the mapper's (only the cleared
    // formatting of the object's cells).
    world.mapper.Remove(world.mapper.GetObjects().begin()->second, gridmodel::cmdRollback);
    EXPECT_EQ(ObjectCount(world.mapper), 0);
    const auto& undo = world.grid->GetParam()->GetUndoList();
    EXPECT_TRUE(std::none_of(undo.begin(), undo.end(), [](const auto& command) {
        return dynamic_cast<const CGridDispObjMapper::CInsertCommand*>(command.get()) != nullptr;
    }));
    EXPECT_EQ(world.journal.events.front(), "base 3,3");
}

TEST(GridDispObjMapperRanges, CopiesOffTheGridAndMovesWithRows)
{
    MapperOnGrid world;
    world.Add(2, 2);
    world.Add(2, 2, 1, 1);
    world.Add(10, 5);
    // A copy that would fall off the grid: nothing is placed.
    EXPECT_FALSE(world.mapper.CopyRange(CGXRange(1, 1, 12, 12), 10, 0));
    EXPECT_EQ(ObjectCount(world.mapper), 3);
    EXPECT_TRUE(world.mapper.CopyRange(CGXRange(10, 5, 10, 5), 0, 3));
    EXPECT_EQ(ObjectCount(world.mapper), 4);

    // Of two objects sharing a top-left cell, only the first moves.
    EXPECT_TRUE(world.mapper.MoveRange(CGXRange(2, 2, 2, 2), 1, 0));
    EXPECT_EQ(world.mapper.GetObjects().begin()->first, CGridDispObjMapper::Cell(2, 2));
    EXPECT_EQ(world.mapper.GetObjects().begin()->second->GetRowCount(), 1u);
    EXPECT_EQ(std::next(world.mapper.GetObjects().begin())->first, CGridDispObjMapper::Cell(3, 2));

    // Rows inserted above the lower objects move them down with the rows.
    ASSERT_TRUE(world.mapper.ExtractRange(CGXRange::Rows(5, 20), 2, 0));
    ASSERT_TRUE(world.grid->InsertRows(5, 2));
    EXPECT_TRUE(world.mapper.PlaceExtracted());
    EXPECT_NE(world.mapper.FindObjectAt(12, 5), nullptr);
    EXPECT_EQ(world.mapper.FindObjectAt(10, 5), nullptr);
    // Removed rows below the grid's end leave a copy out.
    ASSERT_TRUE(world.mapper.ExtractRange(CGXRange::Rows(12, 22), 10, 0));
    EXPECT_FALSE(world.mapper.PlaceExtracted());
    EXPECT_EQ(world.mapper.FindObjectAt(12, 5), nullptr);
}

TEST(GridDispObjMapperModes, OverlapsInAndOutOfDesignModeAndTheWholeIndex)
{
    MapperOnGrid world;
    TestObject& low = world.Add(2, 2, 3, 3);
    world.mapper.LeaveDesignMode();
    TestObject& high = world.Add(3, 3, 3, 3);
    // Inserting with an empty index entered every object first.
    EXPECT_EQ(world.mapper.FindObjectAt(2, 2), &low);
    EXPECT_EQ(world.mapper.FindObjectAt(4, 4), &low);
    EXPECT_TRUE(world.mapper.IsCellShared(4, 4));

    world.mapper.LeaveDesignMode();
    EXPECT_EQ(world.mapper.GetIndexSize(), 0u);
    EXPECT_EQ(world.mapper.FindObjectAt(4, 4), &high);
    EXPECT_TRUE(world.mapper.IsCellShared(4, 4));
    EXPECT_FALSE(world.mapper.IsCellShared(2, 2));
    world.mapper.EnterDesignMode();
    EXPECT_EQ(world.mapper.FindObjectAt(4, 4), &low);
    EXPECT_EQ(world.mapper.FindObjectAt(5, 5), &high);
    EXPECT_EQ(world.mapper.FindObjectAt(6, 6), nullptr);

    // The grid shrinks under a new binding: objects that no longer fit go.
    auto small = MakeGrid(4, 4);
    world.mapper.SetGrid(small.get());
    EXPECT_EQ(ObjectCount(world.mapper), 1);
    EXPECT_EQ(world.mapper.FindObjectAt(5, 5), nullptr);
    world.mapper.SetGrid(nullptr);
}

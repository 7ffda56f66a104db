// The stored macro record and the running of a macro: the written bytes
// against hand-written ones, steps that cannot be read by their required and
// strict flags, the untagged version-1 form, and the redraw lock of a run.

#include "features/macros/Macro.h"
#include "features/macros/MacroGrid.h"
#include "tests/features/macros/MacroTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace macrotest;
using ZqMacro::CMacro;

class MacroRecord : public ::testing::Test
{
protected:
    MacroRecord() { RegisterStepKinds(registry, launcher); }

    ZqMacro::CActionTypeRegistry registry;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
};

Writer ExpandGridStepData(int32_t start, int32_t count, int32_t flags, int32_t offset)
{
    Writer data;
    data.Wide("ZqMacroActions::CExpandGrid").U32(4).I32(start).I32(count).I32(flags).I32(offset);
    return data;
}

TEST_F(MacroRecord, WritesTheRecordAsLaidDown)
{
    CMacro macro;
    auto step = std::make_unique<ZqMacroActions::CExpandGrid::CAction>();
    step->m_start = 3;
    step->m_count = 2;
    step->m_flags = 1;
    step->m_offset = 1;
    macro.InsertStep(0, std::move(step));
    macro.InsertStep(1, std::make_unique<ZqMacroActions::CExpandAll::CAction>());

    Writer first;
    first.I32(0).U8(1).Append(ExpandGridStepData(3, 2, 1, 1));
    Writer second;
    second.I32(3).U8(1);
    Writer expected;
    expected.Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(2).Nested(first).Nested(second);

    kx::CBitBucket bucket;
    ASSERT_TRUE(macro.Write(bucket, Tagged()));
    EXPECT_EQ(bucket.GetBytes(), expected.bytes);

    kx::CBitBucket in = expected.Bucket();
    CMacro read(in, registry, Tagged());
    ASSERT_EQ(read.GetStepCount(), 2u);
    auto& grid = dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(read.GetStep(0));
    EXPECT_EQ(grid.m_start, 3);
    EXPECT_EQ(grid.m_count, 2);
    EXPECT_EQ(grid.m_flags, 1);
    EXPECT_EQ(read.GetStep(1).GetTypeId(), ZqMacro::kExpandAllType);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST_F(MacroRecord, AnEmptyMacroReadsBackEmptyAndRunsOnlyTheLockAndRedraw)
{
    CMacro macro;
    kx::CBitBucket bucket;
    ASSERT_TRUE(macro.Write(bucket, Tagged()));
    Writer expected;
    expected.Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(0);
    EXPECT_EQ(bucket.GetBytes(), expected.bytes);
    CMacro read(bucket, registry, Tagged());
    EXPECT_EQ(read.GetStepCount(), 0u);

    FakeGrid grid;
    read.Run(&grid, 1, 1);
    EXPECT_EQ(grid.lockChanges, 2);
    EXPECT_FALSE(grid.locked);
    EXPECT_EQ(grid.redraws, 2); // the lock's release and the final redraw
    read.Run(nullptr, 1, 1);    // no grid: nothing, no crash
}

TEST_F(MacroRecord, AStepThatCannotBeReadFollowsItsRequiredAndStrictFlags)
{
    enum Outcome
    {
        Skipped,
        BadMacro,
        BadBucket
    };
    struct Case
    {
        int32_t typeId;
        int required;
        int strict;
        Outcome outcome;
    } cases[] = {
        {99, 0, 1, Skipped}, {99, 1, 1, BadBucket}, {99, 1, 0, BadMacro}, {99, 0, 0, Skipped},
        // A known kind whose data is cut short returns no step.
        {0, 0, 1, Skipped},  {0, 1, 0, BadMacro},
    };
    for (const Case& c : cases)
    {
        Writer unknown;
        unknown.I32(c.typeId).U8(c.required);
        if (c.typeId == 0)
            unknown.Wide("ZqMacroActions::CExpandGrid").U32(4).I32(1);
        else
            unknown.U8(7);
        Writer expandAll;
        expandAll.I32(3).U8(1);
        Writer record;
        record.Narrow("ZqMacro::CMacro").U32(2).U8(c.strict).U32(2).Nested(unknown).Nested(expandAll);
        kx::CBitBucket bucket = record.Bucket();
        Outcome outcome = Skipped;
        size_t steps = 0;
        try
        {
            CMacro macro(bucket, registry, Tagged());
            steps = macro.GetStepCount();
        }
        catch (const CMacro::XBadMacro&)
        {
            outcome = BadMacro;
        }
        catch (const ZqMacro::XBadBucket&)
        {
            outcome = BadBucket;
        }
        EXPECT_EQ(outcome, c.outcome) << c.typeId << " " << c.required << " " << c.strict;
        if (outcome == Skipped)
            EXPECT_EQ(steps, 1u);
    }
}

TEST_F(MacroRecord, OlderAndBrokenFormsFailAsStoredDataMalformed)
{
    // Version 1 without class tags: steps inline, none can be skipped.
    Writer untaggedUnknown;
    untaggedUnknown.U32(2).I32(3).I32(42).U32(0).U32(0);
    kx::CBitBucket bucket = untaggedUnknown.Bucket();
    EXPECT_THROW(CMacro(bucket, registry, Untagged()), ZqMacro::XBadBucket);

    // The same form with known kinds reads.
    Writer untagged;
    untagged.U32(2).I32(3).I32(0).I32(-1).I32(4).U8(1);
    bucket = untagged.Bucket();
    CMacro read(bucket, registry, Untagged());
    ASSERT_EQ(read.GetStepCount(), 2u);
    auto& grid = dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(read.GetStep(1));
    EXPECT_EQ(grid.m_flags, ZqMacroActions::CExpandGrid::kRows | ZqMacroActions::CExpandGrid::kRelative);

    // Version 0 fails before the strict flag is read.
    Writer versionZero;
    versionZero.Narrow("ZqMacro::CMacro").U32(0).U8(0).U32(0);
    bucket = versionZero.Bucket();
    EXPECT_THROW(CMacro(bucket, registry, Tagged()), ZqMacro::XBadBucket);

    // Another tag, and a count that promises more than the bytes hold.
    Writer otherTag;
    otherTag.Narrow("ZqMacro::CMacrO").U32(2).U8(0).U32(0);
    bucket = otherTag.Bucket();
    EXPECT_THROW(CMacro(bucket, registry, Tagged()), ZqMacro::XBadBucket);
    Writer huge;
    huge.Narrow("ZqMacro::CMacro").U32(2).U8(0).U32(0xFFFFFFFF);
    bucket = huge.Bucket();
    EXPECT_THROW(CMacro(bucket, registry, Tagged()), CMacro::XBadMacro);

    // A step whose own header names another class ends the reading whatever
    // the flags say.
    Writer wrongClass;
    wrongClass.I32(0).U8(0).Wide("ZqMacroActions::CHtmlPopup").U32(4);
    Writer record;
    record.Narrow("ZqMacro::CMacro").U32(2).U8(0).U32(1).Nested(wrongClass);
    bucket = record.Bucket();
    EXPECT_THROW(CMacro(bucket, registry, Tagged()), ZqMacro::XBadBucket);
}

TEST_F(MacroRecord, TheRegistryRefusesASecondKindUnderOneId)
{
    EXPECT_THROW(registry.Register(std::make_unique<ZqMacroActions::CExpandAll>()),
                 ZqMacro::CActionTypeRegistry::XRegistered);
    std::vector<ZqMacro::MacroActionTypeId> ids;
    for (const auto& [id, kind] : registry)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<ZqMacro::MacroActionTypeId>{0, 1, 2, 3}));
}

TEST_F(MacroRecord, StepListEditsKeepTheOrder)
{
    CMacro macro;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto step = std::make_unique<ZqMacroActions::CExpandGrid::CAction>();
        step->m_start = i;
        macro.InsertStep(macro.GetStepCount(), std::move(step));
    }
    auto starts = [&macro] {
        std::vector<int32_t> values;
        for (size_t i = 0; i < macro.GetStepCount(); ++i)
            values.push_back(dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(macro.GetStep(i)).m_start);
        return values;
    };
    macro.MoveStep(0, 3);
    EXPECT_EQ(starts(), (std::vector<int32_t>{1, 2, 0}));
    macro.MoveStep(2, 0);
    EXPECT_EQ(starts(), (std::vector<int32_t>{0, 1, 2}));
    CMacro copy(macro);
    macro.RemoveStep(1);
    EXPECT_EQ(starts(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(copy.GetStepCount(), 3u);
}
}

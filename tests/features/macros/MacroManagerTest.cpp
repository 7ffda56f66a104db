// The macro manager of a workbook: names without regard to case, the name
// rules, unique names, references that follow renames and removals, and the
// "MacroMan" section of the workbook document.

#include "features/macros/MacroManager.h"
#include "platform/framework/Archive.h"
#include "tests/features/macros/MacroTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace macrotest;
using ZqMacro::CMacro;
using ZqMacro::CMacroManager;
using ZqMacro::CMacroRef;

class MacroManager : public ::testing::Test
{
protected:
    MacroManager() { RegisterStepKinds(registry, std::make_shared<FakeLauncher>()); }

    std::unique_ptr<CMacro> OneStepMacro(int32_t start = 1)
    {
        auto macro = std::make_unique<CMacro>();
        macro->InsertStep(0, std::make_unique<ZqMacroActions::CExpandGrid::CAction>(start, 1, true, false, false));
        return macro;
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : manager.GetEntries())
            names.push_back(entry->GetName());
        return names;
    }

    ZqMacro::CActionTypeRegistry registry;
    int modifications = 0;
    CMacroManager manager{registry, [this] { ++modifications; }};
};

TEST_F(MacroManager, NamesAreOneWhateverTheirCase)
{
    EXPECT_TRUE(manager.Add(L"Beta", OneStepMacro()));
    EXPECT_TRUE(manager.Add(L"alpha", OneStepMacro()));
    EXPECT_TRUE(manager.Add(L"Gamma", OneStepMacro()));
    EXPECT_FALSE(manager.Add(L"BETA", OneStepMacro()));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(modifications, 3);
    ASSERT_NE(manager.Lookup(L"gAmMa"), nullptr);
    EXPECT_EQ(manager.Lookup(L"gAmMa")->GetName(), L"Gamma");
    EXPECT_EQ(manager.Lookup(L"Delta"), nullptr);
}

TEST_F(MacroManager, RenamesFollowTheNameRules)
{
    manager.Add(L"Alpha", OneStepMacro());
    manager.Add(L"Beta", OneStepMacro());
    CMacroRef reference(manager.Lookup(L"Alpha"));
    const int before = modifications;
    const std::pair<const wchar_t*, const wchar_t*> refused[] = {
        {L"Alpha", L"ALPHA"},    // its own name in other case is taken
        {L"Alpha", L"beta"},     // another's
        {L"Alpha", L" Leading"}, // white space first
        {L"Alpha", L"Trailing "},
        {L"Alpha", L"a/b"},
        {L"Alpha", L"<None>"},
        {L"Alpha", L""},
        {L"Alpha", L"tab\tinside"},
        {L"Missing", L"Fine"},
    };
    for (const auto& [from, to] : refused)
        EXPECT_FALSE(manager.Rename(from, to)) << std::string(to, to + std::wcslen(to)).c_str();
    EXPECT_EQ(modifications, before);

    EXPECT_TRUE(manager.Rename(L"alpha", L"Zeta"));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Beta", L"Zeta"}));
    EXPECT_EQ(reference.GetName(), L"Zeta");
    for (const wchar_t* bad : {L"a\\b", L"a\"b", L"a?b", L"a*b", L"a>b"})
        EXPECT_FALSE(CMacroManager::IsValidName(bad));
    EXPECT_TRUE(CMacroManager::IsValidName(L"Expand (2) \u00e9t\u00e9"));
}

TEST_F(MacroManager, UniqueNamesTakeTheFirstFreeNumber)
{
    EXPECT_EQ(manager.MakeUniqueName(L"MyMacro"), L"MyMacro");
    manager.Add(L"mymacro", OneStepMacro());
    EXPECT_EQ(manager.MakeUniqueName(L"MyMacro"), L"MyMacro (2)");
    manager.Add(L"MyMacro (2)", OneStepMacro());
    EXPECT_EQ(manager.MakeUniqueName(L"MyMacro"), L"MyMacro (3)");
}

TEST_F(MacroManager, ARemovedMacroLeavesItsPicturesEmpty)
{
    manager.Add(L"Toggle", OneStepMacro(4));
    CMacroRef reference(manager.Lookup(L"Toggle"));
    FakeGrid grid;
    reference.Run(&grid, 1, 1);
    EXPECT_EQ(grid.hidden.size(), 1u);

    EXPECT_TRUE(manager.Remove(L"TOGGLE"));
    EXPECT_FALSE(manager.Remove(L"Toggle"));
    EXPECT_EQ(reference.GetName(), L"");
    grid.hidden.clear();
    const int redraws = grid.redraws;
    reference.Run(&grid, 1, 1);
    EXPECT_TRUE(grid.hidden.empty());
    EXPECT_EQ(grid.redraws, redraws);
}

TEST_F(MacroManager, ReplacingStepsCommitsAnEditedCopy)
{
    manager.Add(L"Edit", OneStepMacro(1));
    auto entry = manager.Lookup(L"Edit");
    CMacro copy(*entry->GetMacro());
    copy.InsertStep(1, std::make_unique<ZqMacroActions::CExpandAll::CAction>());
    const int before = modifications;
    manager.ReplaceSteps(*entry, copy);
    EXPECT_EQ(entry->GetMacro()->GetStepCount(), 2u);
    EXPECT_EQ(copy.GetStepCount(), 1u);
    EXPECT_EQ(modifications, before + 1);
}

std::vector<uint8_t> Store(CMacroManager& manager)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    WorkbookContext context;
    manager.Write(archive, context);
    return stream.Bytes();
}

void Load(CMacroManager& manager, const std::vector<uint8_t>& bytes, uint32_t documentVersion = 5)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    WorkbookContext context(documentVersion);
    manager.Read(archive, context);
}

// The tag "MacroMan" with the framework's one-byte length, and a version.
Writer SectionHead(uint32_t version)
{
    Writer head;
    head.U8(8);
    for (char ch : std::string("MacroMan"))
        head.U8(ch);
    head.U32(version);
    return head;
}

TEST_F(MacroManager, AnEmptyManagerIsTheTagTheVersionAndAnEmptyBucket)
{
    Writer expected = SectionHead(2);
    expected.U32(0);
    EXPECT_EQ(Store(manager), expected.bytes);
    CMacroManager loaded(registry, {});
    Load(loaded, expected.bytes);
    EXPECT_TRUE(loaded.GetEntries().empty());
}

TEST_F(MacroManager, StoresAndLoadsItsMacros)
{
    manager.Add(L"Second", OneStepMacro(2));
    manager.Add(L"First", OneStepMacro(1));
    const std::vector<uint8_t> bytes = Store(manager);
    CMacroManager loaded(registry, {});
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetEntries().size(), 2u);
    EXPECT_EQ(loaded.GetEntries()[0]->GetName(), L"First");
    auto& step = dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(loaded.Lookup(L"second")->GetMacro()->GetStep(0));
    EXPECT_EQ(step.m_start, 2);
}

TEST_F(MacroManager, VersionOneHoldsAnsiNamesAndUntaggedRecords)
{
    // "Caf\xe9" in code page 1252, a version-1 record with one expand-all step.
    Writer entry;
    entry.U32(4).U8('C').U8('a').U8('f').U8(0xE9).U32(1).I32(3);
    Writer bucket;
    bucket.Nested(entry);
    Writer section = SectionHead(1);
    section.Nested(bucket);
    Load(manager, section.bytes, 2);
    ASSERT_EQ(manager.GetEntries().size(), 1u);
    EXPECT_EQ(manager.GetEntries()[0]->GetName(), L"Caf\u00e9");
    EXPECT_EQ(manager.GetEntries()[0]->GetMacro()->GetStepCount(), 1u);
}

TEST_F(MacroManager, ABrokenMacroIsDroppedOrFailsTheWorkbookByItsStrictFlag)
{
    auto sectionWith = [](int strict) {
        Writer unknown;
        unknown.I32(77).U8(1);
        Writer record;
        record.Wide("Broken").Narrow("ZqMacro::CMacro").U32(2).U8(strict).U32(1).Nested(unknown);
        Writer good;
        good.Wide("Good").Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(0);
        Writer nameless;
        nameless.U32(0xFFFF); // no readable name: ignored
        Writer bucket;
        bucket.Nested(record).Nested(nameless).Nested(good).U8(1).U8(2); // stray bytes end the list
        Writer section = SectionHead(2);
        section.Nested(bucket);
        return section.bytes;
    };
    Load(manager, sectionWith(0));
    ASSERT_EQ(manager.GetEntries().size(), 1u);
    EXPECT_EQ(manager.GetEntries()[0]->GetName(), L"Good");

    CMacroManager strict(registry, {});
    try
    {
        Load(strict, sectionWith(1));
        FAIL() << "a strict broken macro loaded";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetCause(), platform::ArchiveError::Cause::badSchema);
    }

    for (uint32_t version : {0u, 3u})
    {
        Writer section = SectionHead(version);
        section.U32(0);
        CMacroManager other(registry, {});
        EXPECT_THROW(Load(other, section.bytes), platform::ArchiveError) << version;
    }
}
}

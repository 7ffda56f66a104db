// Exported macro files: the three forms import reads, written by hand; the
// form export writes; unknown tags and refused versions; names made unique;
// and the file kept whole on disk.

#include "features/macros/ExportedMacroFile.h"
#include "features/macros/MacroManager.h"
#include "tests/features/macros/MacroTesting.h"
#include "platform/text/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

#include <fstream>
#include <optional>
#include <gtest/gtest.h>

namespace
{
using namespace macrotest;
using ZqMacro::CExportedMacroFile;
using ZqMacro::CMacroManager;

class ExportedMacros : public ::testing::Test
{
protected:
    ExportedMacros() { RegisterStepKinds(registry, std::make_shared<FakeLauncher>()); }

    CExportedMacroFile::CImportResult Import(const Writer& file)
    {
        kx::CBitBucket bucket = file.Bucket();
        return CExportedMacroFile::Import(bucket, manager, [this](const std::wstring& name) { added.push_back(name); });
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : manager.GetEntries())
            names.push_back(entry->GetName());
        return names;
    }

    ZqMacro::CActionTypeRegistry registry;
    CMacroManager manager{registry, {}};
    std::vector<std::wstring> added;
};

// A tagged record of one shell-execute step.
Writer ShellRecord(const std::string& command)
{
    Writer step;
    step.I32(2).U8(1).Wide("ZqMacroActions::CShellExecute").U32(1).Wide(command).I32(10);
    Writer record;
    record.Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(1).Nested(step);
    return record;
}

TEST_F(ExportedMacros, ReadsTheThreeForms)
{
    // Form 1: legacy tag, ANSI strings, untagged records inline.
    Writer form1;
    form1.Narrow("Ru8.MacroFile.v1").U32(2);
    form1.U32(3).U8('O').U8('n').U8('e').U32(1).I32(3);
    form1.U32(3).U8('T').U8('w').U8('o').U32(1).I32(0).I32(4).I32(2).U8(1);
    EXPECT_TRUE(Import(form1).complete);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"One", L"Two"}));

    // Form 2: version 2, ANSI strings, nested buckets, tagged records.
    const std::string ansiClass = "ZqMacroActions::CShellExecute";
    Writer step;
    step.I32(2).U8(1).Narrow(ansiClass).U32(1).Narrow("xterm").I32(3);
    Writer record;
    record.Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(1).Nested(step);
    Writer entry;
    entry.Narrow("Third");
    entry.Append(record);
    Writer form2;
    form2.Narrow("Quintrel Zentry Exported Macro").U32(2).U32(1).Nested(entry);
    EXPECT_TRUE(Import(form2).complete);
    auto& shell = dynamic_cast<ZqMacroActions::CShellExecute::CAction&>(manager.Lookup(L"Third")->GetMacro()->GetStep(0));
    EXPECT_EQ(shell.m_command, L"xterm");
    EXPECT_EQ(shell.m_showMode, 3);
    EXPECT_FALSE(shell.IsConfirmed());

    // Form 3 (and a version above 3 read as 3): UTF-16LE.
    for (uint32_t version : {3u, 9u})
    {
        Writer named;
        named.Wide("Fourth");
        named.Append(ShellRecord("ls"));
        Writer form3;
        form3.Narrow("Quintrel Zentry Exported Macro").U32(version).U32(1).Nested(named);
        EXPECT_TRUE(Import(form3).complete) << version;
    }
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Fourth", L"Fourth (2)", L"One", L"Third", L"Two"}));
    EXPECT_EQ(added.size(), 5u);
}

TEST_F(ExportedMacros, RefusedFilesSayWhichMessage)
{
    Writer unknownTag;
    unknownTag.Narrow("Some Other File").U32(3).U32(0);
    auto result = Import(unknownTag);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.messageId, CExportedMacroFile::kImportFailedString);

    Writer versionZero;
    versionZero.Narrow("Quintrel Zentry Exported Macro").U32(0).U32(0);
    result = Import(versionZero);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.messageId, CExportedMacroFile::kVersionRefusedString);

    // A count that promises more than the file holds: what is there is kept.
    Writer named;
    named.Wide("Only");
    named.Append(ShellRecord("ls"));
    Writer truncated;
    truncated.Narrow("Quintrel Zentry Exported Macro").U32(3).U32(0xFFFFFFFF).Nested(named);
    result = Import(truncated);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.messageId, CExportedMacroFile::kImportFailedString);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Only"}));
    EXPECT_TRUE(Import(Writer()).complete == false);
}

TEST_F(ExportedMacros, AFormOneFileStopsAtAnUnknownStep)
{
    Writer form1;
    form1.Narrow("Ru8.MacroFile.v1").U32(3);
    form1.U32(5).U8('F').U8('i').U8('r').U8('s').U8('t').U32(1).I32(3);
    form1.U32(3).U8('B').U8('a').U8('d').U32(1).I32(42).I32(0);
    form1.U32(4).U8('L').U8('a').U8('s').U8('t').U32(1).I32(3);
    const auto result = Import(form1);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"First"}));
}

TEST_F(ExportedMacros, ABadMacroOfALaterFormIsSkippedAndCounted)
{
    Writer unknown;
    unknown.I32(42).U8(1);
    Writer bad;
    bad.Wide("Bad").Narrow("ZqMacro::CMacro").U32(2).U8(0).U32(1).Nested(unknown);
    Writer good;
    good.Wide("Good");
    good.Append(ShellRecord("ls"));
    Writer file;
    file.Narrow("Quintrel Zentry Exported Macro").U32(3).U32(2).Nested(bad).Nested(good);
    const auto result = Import(file);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Good"}));
}

TEST_F(ExportedMacros, ExportWritesTheNamedMacrosAndReadsBackUnderNewNames)
{
    auto macro = std::make_unique<ZqMacro::CMacro>();
    macro->InsertStep(0, std::make_unique<ZqMacroActions::CExpandAll::CAction>());
    manager.Add(L"All", std::move(macro));

    kx::CBitBucket bucket;
    EXPECT_FALSE(CExportedMacroFile::Build(manager, {L"All", L"Missing"}, bucket));
    bucket = kx::CBitBucket();
    ASSERT_TRUE(CExportedMacroFile::Build(manager, {L"all"}, bucket));
    Writer entry;
    entry.Wide("all");
    Writer step;
    step.I32(3).U8(1);
    entry.Narrow("ZqMacro::CMacro").U32(2).U8(1).U32(1).Nested(step);
    Writer expected;
    expected.Narrow("Quintrel Zentry Exported Macro").U32(3).U32(1).Nested(entry);
    EXPECT_EQ(bucket.GetBytes(), expected.bytes);

    testsupport::TempDir folder;
    const std::wstring path = folder.Path().wstring() + L"/macros.ru8m";
    ASSERT_TRUE(CExportedMacroFile::WriteFile(bucket, path));
    kx::CBitBucket read;
    ASSERT_TRUE(CExportedMacroFile::ReadFile(path, read));
    EXPECT_EQ(read.GetBytes(), expected.bytes);
    // Imported twice: twice under new names.
    for (int i = 0; i < 2; ++i)
    {
        kx::CBitBucket again(read.GetData(), read.GetData() + read.GetSize());
        EXPECT_TRUE(CExportedMacroFile::Import(again, manager, {}).complete);
    }
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"All", L"all (2)", L"all (3)"}));
    EXPECT_FALSE(CExportedMacroFile::ReadFile(folder.Path().wstring() + L"/missing", read));
    EXPECT_FALSE(CExportedMacroFile::WriteFile(bucket, folder.Path().wstring() + L"/no/such/folder/file"));
}

// A version-3 file of the macros named, each one shell step; a bad record
// where the name is empty.
Writer FileOf(const std::vector<std::string>& names)
{
    Writer file;
    file.Narrow("Quintrel Zentry Exported Macro").U32(3).U32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
    {
        Writer entry;
        if (name.empty())
        {
            Writer unknown;
            unknown.I32(42).U8(1);
            entry.Wide("M").Narrow("ZqMacro::CMacro").U32(2).U8(0).U32(1).Nested(unknown);
        }
        else
        {
            entry.Wide(name);
            entry.Append(ShellRecord("ls"));
        }
        file.Nested(entry);
    }
    return file;
}

TEST_F(ExportedMacros, NamesAlikeTakeTheFirstFreeNumberAtACostInProportionToTheirCount)
{
    // Numbers are shared by names that differ only in case, a number taken
    // before the import is skipped, and a macro that is not added leaves its
    // number free.
    for (const char* existing : {"M", "m (3)"})
        manager.Add(platform::FromUtf8(existing), std::make_unique<ZqMacro::CMacro>());
    EXPECT_FALSE(Import(FileOf({"M", "", "m", "M", "M (2)", "Other"})).complete);
    EXPECT_EQ(added, (std::vector<std::wstring>{L"M (2)", L"m (4)", L"M (5)", L"M (2) (2)", L"Other"}));

    // A file of many macros of one name (a stranger's file of 8,000 once
    // took two minutes).
    std::optional<CMacroManager> fresh;
    const auto costOf = [&](size_t count) {
        const Writer file = FileOf(std::vector<std::string>(count, "M"));
        return testsupport::ThreadSecondsOf(
            [&] {
                kx::CBitBucket bucket = file.Bucket();
                EXPECT_TRUE(CExportedMacroFile::Import(bucket, *fresh, {}).complete);
            },
            3, [&] { fresh.emplace(registry, std::function<void()>()); });
    };
    const double fewer = costOf(1000);
    const double more = costOf(8000);
    EXPECT_EQ(fresh->GetEntries().size(), 8000u);
    EXPECT_EQ(fresh->GetEntries().back()->GetName(), L"M (999)");
    EXPECT_LT(testsupport::CostRatio(fewer, more), 20.0) << fewer << " s, " << more << " s";

    // The import stops where the manager holds the most it takes: the rest
    // of the file is reported as not imported.
    kx::CBitBucket past = FileOf(std::vector<std::string>(3000, "M")).Bucket();
    const auto result = CExportedMacroFile::Import(past, *fresh, {});
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.messageId, CExportedMacroFile::kImportFailedString);
    EXPECT_EQ(fresh->GetEntries().size(), CMacroManager::kMostImported);
}
}

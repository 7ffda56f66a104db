#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "settings/CSVFileOptionsReader.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

using testsupport::Bytes;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
std::wstring PathText(const std::filesystem::path& path)
{
    return path.wstring();
}

// A manager that neither loads nor saves by itself, over a reader.
std::unique_ptr<CPersistableDataManager> Manager(std::unique_ptr<CReader> reader)
{
    return std::make_unique<CPersistableDataManager>(std::move(reader), CPersistableDataManager::kNeither);
}

std::unique_ptr<CPersistableDataManager> BinaryManager(const TempDir& dir, const std::wstring& name = L"Data")
{
    return Manager(std::make_unique<CFileReader>(PathText(dir.Path()), name, L".cfg"));
}

std::unique_ptr<CPersistableDataManager> TextManager(const std::filesystem::path& path)
{
    return Manager(std::make_unique<CCSVFileOptionsReader>(PathText(path)));
}

void AddSection(CPersistableDataManager& manager, const std::wstring& name,
                std::function<void(CPersistableDetails&)> fill = {})
{
    auto section = std::make_unique<CPersistableDetails>(name);
    if (fill)
        fill(*section);
    manager.AddSection(std::move(section));
}

std::wstring Text(const CPersistableDetails& details, const std::wstring& key)
{
    std::wstring text;
    EXPECT_TRUE(details.GetString(key, text)) << key;
    return text;
}

// UTF-16LE text with its byte-order mark, from ASCII lines.
std::string Utf16File(const std::string& ascii)
{
    return Bytes({0xFF, 0xFE}) + testsupport::AsciiUtf16LE(ascii);
}

const std::string kSectionAb = Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0x41, 0, 0x62, 0, 0x0A, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                      0x4B, 0, 0x0A, 0, 4, 0, 0, 0, 1, 0, 0, 0});
}

TEST(MakeFilePath, JoinsFolderNameAndExtension)
{
    struct Case
    {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"/data", L"ToolsOptions", L".cfg", L"/data/ToolsOptions.cfg"},
        {L"/data/", L"ToolsOptions", L".cfg", L"/data/ToolsOptions.cfg"},
        {L"C:\\Data\\", L"ToolsOptions", L".cfg", L"C:\\Data\\ToolsOptions.cfg"},
        {L"/data", L"Work.old", L".cfg", L"/data/Work.cfg"},
        {L"/data", L"a.b.c", L".csv", L"/data/a.b.csv"},
        {L"", L"ToolsOptions", L".cfg", L"ToolsOptions.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFilePath(c.folder, c.name, c.extension), c.path) << c.folder << L" " << c.name;
}

TEST(BinaryForm, WritesTheGoldenBytes)
{
    TempDir dir;
    auto manager = BinaryManager(dir);
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(ReadFileBytes(dir / "Data.cfg"), Bytes({2, 0, 0, 0, 0, 0, 0, 0}));

    AddSection(*manager, L"Ab", [](CPersistableDetails& d) { d.SetDWord(L"K", 1); });
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(ReadFileBytes(dir / "Data.cfg"), kSectionAb);
}

TEST(BinaryForm, ReadsAllThreeVersionsAndRefusesNewer)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"version 2", kSectionAb},
        {"version 1, ANSI lines", Bytes({1, 0, 0, 0, 1, 0, 0, 0, 'A', 'b', 0x0A, 0, 0, 0, 0, 1, 0, 0, 0, 'K', 0x0A, 4,
                                         0, 0, 0, 1, 0, 0, 0})},
        {"version 0, CR LF ends", Bytes({0, 0, 0, 0, 1, 0, 0, 0, 'A', 'b', 0x0D, 0x0A, 0, 0, 0, 0, 1, 0, 0, 0, 'K',
                                         0x0D, 0x0A, 4, 0, 0, 0, 1, 0, 0, 0})},
        {"version 2, CR LF ends", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0x41, 0, 0x62, 0, 0x0D, 0, 0x0A, 0, 0, 0, 0, 0, 1, 0,
                                         0, 0, 0x4B, 0, 0x0D, 0, 0x0A, 0, 4, 0, 0, 0, 1, 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir / "Data.cfg", c.bytes);
        auto manager = BinaryManager(dir);
        EXPECT_TRUE(manager->Load());
        ASSERT_EQ(manager->GetSectionCount(), 1u);
        const CPersistableDetails& section = *manager->GetSection(0);
        EXPECT_EQ(section.GetName(), L"Ab");
        uint32_t k = 0;
        EXPECT_TRUE(section.GetDWord(L"K", k));
        EXPECT_EQ(k, 1u);
    }

    std::string newer = kSectionAb;
    newer[0] = 3;
    WriteFileBytes(dir / "Data.cfg", newer);
    auto manager = BinaryManager(dir);
    EXPECT_FALSE(manager->Load());
    EXPECT_EQ(manager->GetSectionCount(), 0u);

    EXPECT_FALSE(BinaryManager(dir, L"Missing")->Load());
}

TEST(BinaryForm, NestedRecordsRoundTrip)
{
    TempDir dir;
    auto manager = BinaryManager(dir);
    AddSection(*manager, L"Workbook", [](CPersistableDetails& d) {
        auto* child = d.AddChild(std::make_unique<CPersistableDetails>(L"Frame"));
        child->SetString(L"WorkbookUrl", L"/home/u/book.zq8");
        child->AddChild(std::make_unique<CPersistableDetails>(L"Grid"))->SetBool(L"ReopenWindow", true);
        d.AddChild(std::make_unique<CPersistableDetails>(L"Frame"))->SetInt32(L"n", -5);
        d.SetString(L"Name\nwith line", L"v");
    });
    AddSection(*manager, L"A");
    AddSection(*manager, L"A", [](CPersistableDetails& d) { d.SetString(L"second", L""); });
    ASSERT_TRUE(manager->Save());

    auto loaded = BinaryManager(dir);
    ASSERT_TRUE(loaded->Load());
    ASSERT_EQ(loaded->GetSectionCount(), 3u);
    EXPECT_EQ(loaded->GetSection(0)->GetValueCount(), 0u);
    EXPECT_EQ(loaded->GetSection(1)->GetValueCount(), 1u);
    const CPersistableDetails& workbook = *loaded->GetSection(2);
    ASSERT_EQ(workbook.GetChildCount(), 2u);
    EXPECT_EQ(Text(*workbook.GetChildAt(0), L"WorkbookUrl"), L"/home/u/book.zq8");
    bool reopen = false;
    EXPECT_TRUE(workbook.GetChildAt(0)->FindChild(L"Grid")->GetBool(L"ReopenWindow", reopen));
    EXPECT_TRUE(reopen);
    int32_t n = 0;
    EXPECT_TRUE(workbook.GetChildAt(1)->GetInt32(L"n", n));
    EXPECT_EQ(n, -5);
    // A line end in a key cannot be stored: it became a blank.
    EXPECT_EQ(Text(workbook, L"Name with line"), L"v");
}

TEST(BinaryForm, CutOrBoastfulFilesAreReadErrors)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string deep = Bytes({2, 0, 0, 0, 1, 0, 0, 0});
    for (int level = 0; level <= 65; ++level)
        deep += Bytes({'n', 0, 0x0A, 0, 1, 0, 0, 0});
    const Case cases[] = {
        {"cut in the section count", Bytes({2, 0, 0, 0, 1, 0})},
        {"cut in a value", kSectionAb.substr(0, kSectionAb.size() - 2)},
        {"empty file", ""},
        {"section count beyond the data", Bytes({2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'A', 0, 0x0A, 0})},
        {"child count beyond the data", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0x0A, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0})},
        {"value length beyond the data", Bytes({2, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0x0A, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                'K', 0, 0x0A, 0, 0xF0, 0xFF, 0xFF, 0xFF, 1, 2})},
        {"nesting deeper than 64 levels", deep},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir / "Data.cfg", c.bytes);
        auto manager = BinaryManager(dir);
        try
        {
            manager->Load();
            ADD_FAILURE() << "no read error";
        }
        catch (const CReader::XInvalidReadOperation& e)
        {
            EXPECT_FALSE(std::wstring(e.GetMessage()).empty());
        }
        EXPECT_EQ(manager->GetOperation(), CPersistableDataManager::kIdle);
    }
}

TEST(BinaryForm, SaveIntoAMissingFolderFails)
{
    TempDir dir;
    auto manager = Manager(std::make_unique<CFileReader>(PathText(dir / "absent"), L"Data", L".cfg"));
    EXPECT_FALSE(manager->Save());
}

TEST(TextForm, WritesTheSixLineExample)
{
    TempDir dir;
    auto manager = TextManager(dir / "ToolsOptions.cfg");
    AddSection(*manager, L"General", [](CPersistableDetails& d) {
        d.SetString(L"A", L"x");
        d.SetString(L"B", L"");
    });
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(ReadFileBytes(dir / "ToolsOptions.cfg"), Utf16File("1,\n"
                                                                 "\"DataMgrOjectCount\",1,\n"
                                                                 "\"General\",0,\n"
                                                                 "\"DetailCount\",2,\n"
                                                                 "\"A\",\"x\",\n"
                                                                 "\"B\",\"\",\n"));
}

TEST(TextForm, RoundTripsQuotesCommasChildrenAndNonTextValues)
{
    TempDir dir;
    auto manager = TextManager(dir / "ToolsOptions.cfg");
    AddSection(*manager, L"Sec, \"one\"", [](CPersistableDetails& d) {
        d.SetString(L"q", L"a\"b");
        d.SetString(L"c", L"x,y");
        d.SetDWord(L"one", 1);
        d.SetString(L"multi", L"line1\nline2");
        d.AddChild(std::make_unique<CPersistableDetails>(L"Child"))
            ->AddChild(std::make_unique<CPersistableDetails>(L"Grandchild"))
            ->SetString(L"deep", L"\u20AC");
    });
    ASSERT_TRUE(manager->Save());
    const std::string bytes = ReadFileBytes(dir / "ToolsOptions.cfg");
    EXPECT_NE(bytes.find(testsupport::AsciiUtf16LE("\"q\",\"a\"\"b\",\n")), std::string::npos);

    auto loaded = TextManager(dir / "ToolsOptions.cfg");
    ASSERT_TRUE(loaded->Load());
    ASSERT_EQ(loaded->GetSectionCount(), 1u);
    const CPersistableDetails& section = *loaded->GetSection(0);
    EXPECT_EQ(section.GetName(), L"Sec, \"one\"");
    EXPECT_EQ(Text(section, L"q"), L"a\"b");
    EXPECT_EQ(Text(section, L"c"), L"x,y");
    EXPECT_EQ(Text(section, L"one"), L"\u0001");
    EXPECT_EQ(section.GetValueSize(L"one"), 4); // FF FE and one unit
    EXPECT_EQ(Text(section, L"multi"), L"line1 line2");
    EXPECT_EQ(Text(*section.FindChild(L"Child")->FindChild(L"Grandchild"), L"deep"), L"\u20AC");
}

TEST(TextForm, WhatCountsAsEmptyAndWhatIsCorrupt)
{
    TempDir dir;
    const auto path = dir / "ToolsOptions.cfg";
    struct Case
    {
        const char* what;
        std::string content;
        int sections; // -1: corrupt
    };
    const Case cases[] = {
        {"only the first row", "1,\n", 0},
        {"first row 2", "2,\n\"DataMgrOjectCount\",1,\n\"General\",0,\n\"DetailCount\",0,\n", 0},
        {"second row without a count", "1,\n\"DataMgrOjectCount\",\n", 0},
        {"a value row with only its key", "1,\n\"DataMgrOjectCount\",1,\n\"G\",0,\n\"DetailCount\",1,\n\"K\"\n", 1},
        {"count beyond the sections", "1,\n\"DataMgrOjectCount\",2000000000,\n\"G\",0,\n\"DetailCount\",0,\n", 1},
        {"detail count in other case", "1,\n\"DataMgrOjectCount\",1,\n\"G\",0,\n\"detailcount\",0,\n", -1},
        {"missing value rows", "1,\n\"DataMgrOjectCount\",1,\n\"G\",0,\n\"DetailCount\",2,\n\"K\",\"v\",\n", -1},
        {"missing child row", "1,\n\"DataMgrOjectCount\",1,\n\"G\",1,\n", -1},
        {"child count missing", "1,\n\"DataMgrOjectCount\",1,\n\"G\",\n\"DetailCount\",0,\n", -1},
        {"negative section count", "1,\n\"DataMgrOjectCount\",-1,\n", -1},
        {"negative value count", "1,\n\"DataMgrOjectCount\",1,\n\"G\",0,\n\"DetailCount\",-3,\n", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, Utf16File(c.content));
        auto manager = TextManager(path);
        if (c.sections < 0)
        {
            try
            {
                manager->Load();
                ADD_FAILURE() << "not corrupt";
            }
            catch (const CReader::XInvalidReadOperation& e)
            {
                EXPECT_STREQ(e.GetMessage(), L"The ToolsOptions.cfg file is corrupt.\nDefault values will be used.");
            }
            continue;
        }
        EXPECT_TRUE(manager->Load());
        EXPECT_EQ(manager->GetSectionCount(), static_cast<size_t>(c.sections));
        if (std::string(c.what) == "a value row with only its key")
        {
            EXPECT_EQ(Text(*manager->GetSection(0), L"K"), L"");
        }
    }

    // Nesting deeper than 64 levels.
    std::string deep = "1,\n\"DataMgrOjectCount\",1,\n";
    for (int level = 0; level <= 65; ++level)
        deep += "\"n\",1,\n";
    WriteFileBytes(path, Utf16File(deep));
    EXPECT_THROW(TextManager(path)->Load(), CReader::XInvalidReadOperation);

    EXPECT_FALSE(TextManager(dir / "missing.cfg")->Load());
}

TEST(TextForm, ReadsFromOnePathAndWritesToAnother)
{
    TempDir dir;
    WriteFileBytes(dir / "ToolsOptions.csv",
                   Utf16File("1,\n\"DataMgrOjectCount\",1,\n\"G\",0,\n\"DetailCount\",1,\n\"K\",\"v\",\n"));
    auto manager =
        Manager(std::make_unique<CCSVFileOptionsReader>(PathText(dir / "ToolsOptions.csv"), PathText(dir / "ToolsOptions.cfg")));
    ASSERT_TRUE(manager->Load());
    EXPECT_EQ(manager->GetReader().GetPath(), PathText(dir / "ToolsOptions.csv"));
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(ReadFileBytes(dir / "ToolsOptions.cfg"), ReadFileBytes(dir / "ToolsOptions.csv"));
}

// Writes beyond a small file-size limit fail part-way (EFBIG instead of the
// signal), as a full disk would.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST(PersistedFiles, ASaveFailingMidwayKeepsTheOldFileByteIdentical)
{
    TempDir dir;
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        const auto path = dir / (binary ? "Data.cfg" : "ToolsOptions.cfg");
        auto make = [&] { return binary ? BinaryManager(dir) : TextManager(path); };
        auto small = make();
        AddSection(*small, L"General", [](CPersistableDetails& d) { d.SetString(L"A", L"x"); });
        ASSERT_TRUE(small->Save());
        const std::string before = ReadFileBytes(path);

        auto large = make();
        AddSection(*large, L"General", [](CPersistableDetails& d) { d.SetString(L"A", std::wstring(20000, L'y')); });
        {
            FileSizeLimit limit(4096);
            EXPECT_FALSE(large->Save());
        }
        EXPECT_EQ(ReadFileBytes(path), before);
        // Nothing is left beside the file.
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, binary ? 1 : 2);
    }
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

using testsupport::TempDir;
using Result = CWorkbookAccountMapMngr::ELoadResult;

namespace
{
// The persister's record as it lies in the file.
std::unique_ptr<CPersistableDataManager> FileOf(const TempDir& dir, int mode)
{
    return std::make_unique<CPersistableDataManager>(
        std::make_unique<CFileReader>(dir.Path().wstring(), L"WorkbookAccountMappings", L".cfg"), mode);
}

const CPersistableDetails* Persister(CPersistableDataManager& manager)
{
    return manager.FindSectionByPath({L"CPersister"}, true);
}
}

TEST(WorkbookAccountMap, RelocationAnswersBelongToTheCurrentWorkbook)
{
    CWorkbookAccountMapMngr map;
    std::wstring local = L"unchanged";
    map.SetLocalAccount(L"Saved", L"Local"); // no current workbook: nothing
    EXPECT_TRUE(map.GetMappings().empty());

    map.SetCurrentWorkbook(L"/books/a.zq8");
    map.SetLocalAccount(L"Saved", L"Local");
    map.SetLocalAccount(L"Other", L"Local");
    map.SetLocalAccount(L"Third", L"Mine");
    EXPECT_TRUE(map.FindLocalAccount(L"Saved", local));
    EXPECT_EQ(local, L"Local");
    EXPECT_FALSE(map.FindLocalAccount(L"saved", local));

    map.ForgetLocalAccount(L"Local");
    EXPECT_FALSE(map.FindLocalAccount(L"Saved", local));
    EXPECT_TRUE(map.FindLocalAccount(L"Third", local));

    map.SetCurrentWorkbook(L"");
    EXPECT_FALSE(map.FindLocalAccount(L"Third", local));
    map.SetCurrentWorkbook(L"/books/b.zq8");
    EXPECT_FALSE(map.FindLocalAccount(L"Third", local));
    EXPECT_EQ(map.GetCurrentWorkbook(), L"/books/b.zq8");
}

TEST(WorkbookAccountMap, SavesAsCsvAndLoadsBack)
{
    TempDir dir;
    CWorkbookAccountMapMngr map;
    EXPECT_EQ(map.Load(dir.Path().wstring()), Result::Absent);
    EXPECT_TRUE(map.GetMappings().empty());

    map.SetCurrentWorkbook(L"/books/a.zq8");
    map.SetLocalAccount(L"Saved1", L"Shared");
    map.SetLocalAccount(L"Saved2", L"Shared");
    map.SetCurrentWorkbook(L"/books/odd, \"one\".zq8");
    map.SetLocalAccount(L"Smith, J", L"Say \"hi\"");
    map.SetLocalAccount(L"Multi\nline", L"");
    map.SetCurrentWorkbook(L"/books/empty.zq8");
    map.SetLocalAccount(L"x", L"y");
    map.ForgetLocalAccount(L"y");
    ASSERT_TRUE(map.Save(dir.Path().wstring()));

    auto file = FileOf(dir, CPersistableDataManager::kLoadOnly);
    const CPersistableDetails* record = Persister(*file);
    ASSERT_NE(record, nullptr);
    std::wstring text;
    record->GetString(L"/books/a.zq8", text);
    EXPECT_EQ(text, L"Saved1,Shared,Saved2,Shared");
    record->GetString(L"/books/odd, \"one\".zq8", text);
    EXPECT_EQ(text, L"\"Multi\nline\",\"\",\"Smith, J\",\"Say \"\"hi\"\"\"");
    record->GetString(L"/books/empty.zq8", text);
    EXPECT_EQ(text, L"");

    CWorkbookAccountMapMngr loaded;
    EXPECT_EQ(loaded.Load(dir.Path().wstring()), Result::Read);
    EXPECT_EQ(loaded.GetMappings(), map.GetMappings());
}

// The stored map of many workbooks is read by walking its workbooks once
// (its file's writer walks them once too): four times the workbooks cost
// about four times as much.
TEST(WorkbookAccountMap, ManyWorkbooksLoadInTimeInProportionToTheirNumber)
{
    const auto record = [](size_t count) {
        auto made = std::make_shared<CPersistableDetails>(L"CPersister");
        for (size_t index = 0; index < count; ++index)
            made->SetString(L"/books/" + std::to_wstring(index) + L".zq8", L"Saved,Local");
        return made;
    };
    const auto loading = [&record](size_t count) {
        return [made = record(count), count] {
            CWorkbookAccountMapMngr map;
            CWorkbookAccountMapMngr::CPersister(map).Load(*made);
            ASSERT_EQ(map.GetMappings().size(), count);
        };
    };
    constexpr size_t kSmall = 5000;
    const double ratio = testsupport::CostRatio(loading(kSmall), loading(4 * kSmall));
    EXPECT_LT(ratio, 8.0) << "four times the workbooks cost " << ratio << " times as much";
}

TEST(WorkbookAccountMap, OddFieldsAndTextsThatAreNoCsv)
{
    TempDir dir;
    {
        auto file = FileOf(dir, CPersistableDataManager::kSaveOnly);
        CPersistableDetails* record = file->FindSectionByPath({L"CPersister"}, false);
        record->SetString(L"/odd", L"a,b,c");
        record->SetString(L"/bad", L"x,y,a\"b,c");
        record->SetString(L"/plain", L"a,b");
    }
    CWorkbookAccountMapMngr map;
    EXPECT_EQ(map.Load(dir.Path().wstring()), Result::Read);
    const auto& mappings = map.GetMappings();
    EXPECT_EQ(mappings.at(L"/odd"), (CWorkbookAccountMapMngr::AccountMap{{L"a", L"b"}}));
    EXPECT_TRUE(mappings.at(L"/bad").empty());
    EXPECT_EQ(mappings.at(L"/plain"), (CWorkbookAccountMapMngr::AccountMap{{L"a", L"b"}}));

    // After ClearAll the file holds the persister with no values.
    map.ClearAll();
    ASSERT_TRUE(map.Save(dir.Path().wstring()));
    auto file = FileOf(dir, CPersistableDataManager::kLoadOnly);
    ASSERT_NE(Persister(*file), nullptr);
    EXPECT_EQ(Persister(*file)->GetValueCount(), 0u);
}

// A damaged file and one of a later version are each kept aside, the
// warning saying where, and the map starts empty; a missing one is no
// failure.
TEST(WorkbookAccountMap, AnUnreadableFileIsKeptAsideAndToldApartFromAMissingOne)
{
    testsupport::AnsweringPrompter prompter;
    TempDir dir;
    const std::filesystem::path path = dir / "WorkbookAccountMappings.cfg";
    CWorkbookAccountMapMngr map;
    EXPECT_EQ(map.Load(dir.Path().wstring()), Result::Absent);
    EXPECT_TRUE(prompter.asked.empty());
    for (const std::string& bytes : {std::string("\x02\0\0\0\x05", 5), std::string("\x03\0\0\0\0\0\0\0", 8)})
    {
        prompter.asked.clear();
        testsupport::WriteFileBytes(path, bytes);
        EXPECT_EQ(map.Load(dir.Path().wstring()), Result::KeptAside);
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(prompter.asked.size(), 1u);
        const std::wstring& text = prompter.asked[0].text;
        const size_t at = text.find(L"The unreadable file was kept as \"");
        ASSERT_NE(at, std::wstring::npos);
        const std::wstring kept = text.substr(at + 33, text.size() - at - 35);
        EXPECT_EQ(bytes, testsupport::ReadFileBytes(std::filesystem::path(kept)));
        std::filesystem::remove(std::filesystem::path(kept));
    }
    EXPECT_TRUE(map.GetMappings().empty());
}

TEST(WorkbookAccountMap, LivesInTheConfigurationFolder)
{
    TempDir dir;
    // The default folder is made on first use: it must be a private one.
    ::setenv("XDG_CONFIG_HOME", (dir / "home").c_str(), 1);
    SetConfigurationFolderOverride(dir.Path().wstring());
    CWorkbookAccountMapMngr map;
    map.SetCurrentWorkbook(L"/books/a.zq8");
    map.SetLocalAccount(L"Saved", L"Local");
    ASSERT_TRUE(SaveWorkbookAccountMap(map));
    EXPECT_TRUE(std::filesystem::exists(dir / "WorkbookAccountMappings.cfg"));
    CWorkbookAccountMapMngr loaded;
    EXPECT_EQ(LoadWorkbookAccountMap(loaded), Result::Read);
    EXPECT_EQ(loaded.GetMappings(), map.GetMappings());
    SetConfigurationFolderOverride(L"");
}

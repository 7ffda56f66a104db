#include "settings/FavouritesList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/windowing/Keyboard.h"
#include "platform/windowing/Menu.h"
#include "records/InstLocator.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/ScriptedModalEdit.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

using testsupport::TempDir;

namespace
{

// A window that saves one value of its own.
struct SavedWindow : IPersistableObject
{
    std::wstring GetPersistName() const override { return L"DealList"; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails& details) override
    {
        details.SetString(L"Filter", L"Brent");
        details.SetBool(L"ReopenWindow", true);
    }
};

CFavouritesList::Entry AddFavourite(CFavouritesList& list, const std::wstring& name, bool linkable = false)
{
    auto favourite = std::make_shared<CFavouriteWindow>(name, CFavouriteWindow::DealList,
                                                        CPersistableDetails(L"Favourite Detail"), linkable);
    list.Add(favourite);
    return favourite;
}

// A stored favourite record, written out value by value.
std::unique_ptr<CPersistableDetails> StoredFavourite(const std::wstring& name)
{
    auto record = std::make_unique<CPersistableDetails>(L"Favourite");
    record->SetString(L"Name", name);
    record->SetInt32(L"Type", 1);
    record->SetBool(L"Linkable", false);
    record->SetBytes(L"Shortcuts", std::vector<uint8_t>{0, 0, 0, 0});
    record->AddChild(std::make_unique<CPersistableDetails>(L"Favourite Detail"));
    return record;
}

// Writes "FavouriteWindows.cfg" with the favourites given and another object.
void WriteFavouritesFile(const TempDir& dir, size_t count)
{
    CPersistableDataManager manager(std::make_unique<CFileReader>(dir.Path().wstring(), L"FavouriteWindows", L".cfg"),
                                    CPersistableDataManager::kNeither);
    auto list = std::make_unique<CPersistableDetails>(L"FavouriteWindows");
    for (size_t i = 0; i < count; ++i)
        list->AddChild(StoredFavourite(L"Favourite " + std::to_wstring(i + 1)));
    manager.AddSection(std::move(list));
    auto other = std::make_unique<CPersistableDetails>(L"Other");
    other->SetString(L"Kept", L"yes");
    manager.AddSection(std::move(other));
    ASSERT_TRUE(manager.Save());
}

std::vector<std::wstring> Names(const CFavouritesList& list)
{
    std::vector<std::wstring> names;
    for (const auto& entry : list.GetEntries())
        names.push_back(entry->GetName());
    return names;
}
}

TEST(FavouritesList, SavingAWindowAsksForAFreshName)
{
    testsupport::ScriptedModalEdit edit;
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    AddFavourite(list, L"Gas");
    SavedWindow window;
    int owner = 0;

    edit.entries = {L"   ", L"Gas", L" Brent deals  "};
    const auto saved = list.SaveAsFavourite(&owner, window, CFavouriteWindow::DealList, true);
    ASSERT_TRUE(saved);
    ASSERT_EQ(edit.requests.size(), 1u);
    EXPECT_EQ(edit.requests[0].title, L"Save Window as linkable favourite");
    EXPECT_EQ(edit.requests[0].prompt, L"Favourite Name:");
    EXPECT_EQ(edit.requests[0].initialText, L"");
    EXPECT_EQ(edit.requests[0].editWidth, 128);
    EXPECT_EQ(edit.requests[0].parent, &owner);
    EXPECT_EQ(edit.refusals,
              (std::vector<std::wstring>{L"You must provide a name for the favourite.",
                                         L"A favourite with this name already exists."}));
    // Tested and kept without the blanks around it.
    EXPECT_EQ(saved->GetName(), L"Brent deals");
    EXPECT_TRUE(saved->IsLinkable());
    EXPECT_TRUE(saved->GetShortcuts().empty());
    EXPECT_EQ(saved->GetDetails().GetName(), L"Favourite Detail");
    std::wstring filter;
    EXPECT_TRUE(saved->GetDetails().GetString(L"Filter", filter));
    bool reopen = true;
    EXPECT_TRUE(saved->GetDetails().GetBool(L"ReopenWindow", reopen));
    EXPECT_FALSE(reopen);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Gas", L"Brent deals"}));

    // Cancel adds nothing; the plain title for windows that do not link.
    edit.entries = {std::nullopt};
    EXPECT_FALSE(list.SaveAsFavourite(nullptr, window, CFavouriteWindow::OrderManagement, false));
    EXPECT_EQ(edit.requests.back().title, L"Save Window as favourite");
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(FavouritesList, FiftyTwoFavouritesAreTheMost)
{
    testsupport::AnsweringPrompter prompter;
    testsupport::ScriptedModalEdit edit;
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    for (int i = 0; i < 52; ++i)
        AddFavourite(list, L"F" + std::to_wstring(i));
    SavedWindow window;
    int owner = 0;
    edit.entries = {L"One more"};
    EXPECT_FALSE(list.SaveAsFavourite(&owner, window, CFavouriteWindow::DealList, false));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"You have reached the maximum number of favourite windows.\nIf you still wish to save this window, "
              L"please delete one of your existing favourite windows, and try again.");
    EXPECT_EQ(prompter.asked[0].caption, L"Error Saving Favourite Window");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(prompter.asked[0].owner, &owner);
    EXPECT_TRUE(edit.requests.empty());
    EXPECT_EQ(list.GetCount(), 52u);
}

TEST(FavouritesList, RenamingKeepsPlaceIdAndShortcuts)
{
    testsupport::ScriptedModalEdit edit;
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    AddFavourite(list, L"First");
    auto second = AddFavourite(list, L"Second");
    AddFavourite(list, L"Third");
    second->AddShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt});
    const int32_t id = second->GetId();

    // Its own name counts as taken.
    edit.entries = {L"Second", L"Renamed"};
    auto renamed = second;
    EXPECT_TRUE(list.RenameFavourite(renamed, nullptr));
    EXPECT_EQ(edit.requests.back().title, L"Rename Favourite");
    EXPECT_EQ(edit.refusals, std::vector<std::wstring>{L"A favourite with this name already exists."});
    EXPECT_NE(renamed, second);
    EXPECT_EQ(renamed->GetId(), id);
    EXPECT_TRUE(renamed->HasShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}));
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"First", L"Renamed", L"Third"}));
    EXPECT_EQ(list.GetEntries()[1], renamed);

    edit.entries = {std::nullopt};
    EXPECT_FALSE(list.RenameFavourite(renamed, nullptr));
    // A favourite that is no longer listed is not renamed.
    EXPECT_FALSE(list.Rename(second, L"Elsewhere"));
}

TEST(FavouritesList, FileOfSixtyFavouritesAndTheFramesMenu)
{
    TempDir dir;
    WriteFavouritesFile(dir, 60);
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    const int32_t next = CFavouriteWindow::NextId() + 1;
    ASSERT_TRUE(list.Load(dir.Path().wstring()));
    ASSERT_EQ(list.GetCount(), 60u);
    EXPECT_EQ(list.GetEntries().front()->GetName(), L"Favourite 1");
    EXPECT_EQ(list.GetEntries().front()->GetId(), next);
    EXPECT_EQ(list.GetEntries().back()->GetId(), next + 59);
    list.GetEntries()[1]->AddShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt});
    list.GetEntries()[1]->AddShortcut({platform::VK_F1 + 1, CKeyCombination::kCtrl | CKeyCombination::kAlt});

    // The popup keeps its own items and loses the favourites of last time.
    platform::Menu popup;
    popup.AppendItem({.id = 33170, .text = L"Favourites..."});
    popup.AppendItem({.id = 33140, .text = L"stale"});
    popup.AppendItem({});
    list.BuildFavouritesMenu(popup);
    ASSERT_EQ(popup.GetItemCount(), 2 + 52);
    EXPECT_EQ(popup.GetItem(0).id, 33170u);
    EXPECT_TRUE(popup.GetItem(1).IsSeparator());
    EXPECT_EQ(popup.GetItem(2).id, 33117u);
    EXPECT_EQ(popup.GetItem(2).text, L"Favourite 1");
    EXPECT_EQ(popup.GetItem(3).text, L"Favourite 2\tCTRL + ALT + F1");
    EXPECT_EQ(popup.GetItem(53).id, 33168u);
    EXPECT_EQ(popup.GetItem(53).text, L"Favourite 52");
    EXPECT_EQ(list.GetMenuCommands().size(), 52u);
    EXPECT_EQ(list.GetMenuCommands().at(33118), next + 1);

    std::vector<int32_t> opened;
    CFavouriteWindow::SetOpener(CFavouriteWindow::OrderManagement,
                                [&](void*, int32_t, const CInstLocator*, int32_t id) { opened.push_back(id); });
    list.OpenByCommand(33118, 0, nullptr);
    list.OpenByCommand(33169, 0, nullptr);
    EXPECT_EQ(opened, std::vector<int32_t>{next + 1});
    CFavouriteWindow::SetOpener(CFavouriteWindow::OrderManagement, nullptr);
}

// Each element read from a stored list is new to the list: reading many
// costs in proportion to their number. Elements of a name alone, so that
// what is measured is the list's own work.
TEST(FavouritesList, AStoredListOfManyElementsReadsInTimeInProportionToTheirNumber)
{
    struct Named : IPersistableObject
    {
        explicit Named(const CPersistableDetails& record) { record.GetString(L"Name", name); }
        Named(const Named& other, std::wstring newName) : IPersistableObject(other), name(std::move(newName)) {}
        std::wstring GetPersistName() const override { return L"Named"; }
        void Load(const CPersistableDetails&) override {}
        void Save(CPersistableDetails& details) override { details.SetString(L"Name", name); }
        const std::wstring& GetName() const { return name; }
        std::wstring name;
    };
    const auto stored = [](size_t count) {
        auto record = std::make_shared<CPersistableDetails>(L"Named");
        for (size_t i = 0; i < count; ++i)
            record->AddChild(StoredFavourite(L"Favourite " + std::to_wstring(i + 1)));
        return record;
    };
    const auto reading = [&stored](size_t count) {
        return [record = stored(count), count] {
            CSavedDetailList<Named> list(L"Named");
            list.Load(*record);
            ASSERT_EQ(list.GetCount(), count);
            ASSERT_EQ(list.GetEntries().back()->GetName(), L"Favourite " + std::to_wstring(count));
        };
    };
    constexpr size_t kSmall = 10000;
    const double ratio = testsupport::CostRatio(reading(kSmall), reading(4 * kSmall));
    EXPECT_LT(ratio, 8.0) << "four times the elements cost " << ratio << " times as much";
}

TEST(FavouritesList, LinkableFavouritesInThePriceMenu)
{
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    const auto first = AddFavourite(list, L"Linked deals", true);
    AddFavourite(list, L"Plain", false);
    const auto third = AddFavourite(list, L"Linked too", true);

    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        Zentry::ServerConnection::CSessionMenu menu;
        list.AddLinkMenuItems(menu, enabled);
        const uint32_t state = enabled ? 0u : 4u;
        EXPECT_EQ(menu[317].text, L"View Recent Deals");
        EXPECT_EQ(menu[318].text, L"View Market Depth");
        EXPECT_EQ(menu[325].text, L"View Order Management");
        for (uint32_t id : {317u, 318u, 325u})
            EXPECT_EQ(menu[id].state, state) << id;
        // In the Favourites submenu; the plain favourite uses up its command.
        EXPECT_EQ(menu.count(33118), 0u);
        EXPECT_EQ(menu[33117].text, L"Linked deals");
        EXPECT_EQ(menu[33119].text, L"Linked too");
        for (uint32_t id : {33117u, 33119u})
        {
            EXPECT_EQ(menu[id].parent, 33171u) << id;
            EXPECT_EQ(menu[id].state, state) << id;
        }
        EXPECT_EQ(list.GetMenuCommands(), (std::map<uint32_t, int32_t>{{33117, first->GetId()},
                                                                        {33119, third->GetId()}}));
    }

    // The price cell passes its link and its instrument.
    std::vector<std::tuple<int32_t, uint32_t, int32_t>> opened;
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList,
                                [&](void*, int32_t channel, const CInstLocator* locator, int32_t id) {
                                    opened.emplace_back(channel, locator ? locator->GetInstrumentId() : 0, id);
                                });
    const CInstLocator brent(1234, 0, 0, 0, 0);
    list.OpenByCommand(33119, 4, &brent);
    list.OpenByCommand(33118, 4, &brent);
    EXPECT_EQ(opened, (std::vector<std::tuple<int32_t, uint32_t, int32_t>>{{4, 1234, third->GetId()}}));
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList, nullptr);
}

TEST(FavouritesList, SavingKeepsTheFilesOtherObjectsAndLoadingSaysWhetherTheFileWasRead)
{
    testsupport::AnsweringPrompter prompter;
    TempDir dir;
    const std::wstring folder = dir.Path().wstring();
    WriteFavouritesFile(dir, 2);

    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    AddFavourite(list, L"Mine")->AddShortcut({'K', CKeyCombination::kCtrl | CKeyCombination::kAlt});
    ASSERT_TRUE(list.Save(folder));
    CPersistableDataManager file(std::make_unique<CFileReader>(folder, L"FavouriteWindows", L".cfg"),
                                 CPersistableDataManager::kLoadOnly);
    const CPersistableDetails* saved = file.FindSectionByPath({L"FavouriteWindows"}, true);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->GetChildCount(), 1u);
    EXPECT_EQ(saved->GetChildAt(0)->GetName(), L"Favourite");
    const CPersistableDetails* other = file.FindSectionByPath({L"Other"}, true);
    ASSERT_TRUE(other);

    CFavouritesList read(L"FavouriteWindows.cfg", L"FavouriteWindows");
    ASSERT_TRUE(read.Load(folder));
    EXPECT_EQ(Names(read), std::vector<std::wstring>{L"Mine"});
    EXPECT_TRUE(read.GetEntries()[0]->HasShortcut({'K', CKeyCombination::kCtrl | CKeyCombination::kAlt}));

    // No file counts as read and leaves the list as it is.
    TempDir empty;
    EXPECT_TRUE(read.Load(empty.Path().wstring()));
    EXPECT_EQ(read.GetCount(), 1u);
    EXPECT_TRUE(prompter.asked.empty());

    // A corrupt file is kept aside, the warning saying where, so that the
    // list saved next takes its place.
    const std::string corrupt("\x02\x00\x00\x00\xFF\xFF", 6);
    testsupport::WriteFileBytes(empty / "FavouriteWindows.cfg", corrupt);
    EXPECT_TRUE(read.Load(empty.Path().wstring()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find(L"The unreadable file was kept as"), std::wstring::npos);
    EXPECT_EQ(read.GetCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(empty / "FavouriteWindows.cfg"));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(empty.Path()))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(corrupt, testsupport::ReadFileBytes(kept[0]));
    ASSERT_TRUE(read.Save(empty.Path().wstring()));
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST(FavouritesList, AssignCopiesEveryFavourite)
{
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    AddFavourite(list, L"A", true)->AddShortcut({'K', CKeyCombination::kCtrl});
    AddFavourite(list, L"B");
    platform::Menu popup;
    list.BuildFavouritesMenu(popup);

    CFavouritesList copy(L"FavouriteWindows.cfg", L"FavouriteWindows");
    copy.Assign(list);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_NE(copy.GetEntries()[0], list.GetEntries()[0]);
    EXPECT_EQ(copy.GetEntries()[0]->GetId(), list.GetEntries()[0]->GetId());
    EXPECT_EQ(copy.GetMenuCommands(), list.GetMenuCommands());
    EXPECT_EQ(copy.GetFileName(), L"FavouriteWindows.cfg");

    copy.ClearAllShortcuts();
    EXPECT_TRUE(list.GetEntries()[0]->HasShortcut({'K', CKeyCombination::kCtrl}));
    list.RemoveShortcutFromAll({'K', CKeyCombination::kCtrl});
    EXPECT_FALSE(list.FindByShortcut({'K', CKeyCombination::kCtrl}));
    EXPECT_EQ(list.Find(copy.GetEntries()[1]->GetId()), list.GetEntries()[1]);
    EXPECT_FALSE(list.Find(0));
}

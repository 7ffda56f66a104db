#include "settings/KBShortcutEditController.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/windowing/Keyboard.h"
#include "tests/settings/GeneralSwitches.h"
#include "tests/support/AnsweringPrompter.h"

using Controller = CKBShortcutEditController;
using Mapper = CKBShortcutMapper;

namespace
{

class KBShortcutEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::SetGeneralSwitches(true, false);
        CFavouritesList& favourites = CFavouritesList::Instance();
        favourites.GetEntries().clear();
        for (const wchar_t* name : {L"Gas deals", L"My orders"})
            favourites.Add(std::make_shared<CFavouriteWindow>(name, CFavouriteWindow::DealList,
                                                              CPersistableDetails(L"Favourite Detail"), false));
        favourites.GetEntries()[0]->AddShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt});
        module.ResetToDefaults();
    }

    std::vector<std::wstring> Keys(const Controller& editor) const
    {
        std::vector<std::wstring> keys;
        for (const auto& key : editor.GetKeys())
            keys.push_back(key.text);
        return keys;
    }

    // Selects the group and the entry of that text.
    void Select(Controller& editor, int group, const std::wstring& entry)
    {
        editor.SelectGroup(group);
        for (size_t i = 0; i < editor.GetCommands().size(); ++i)
            if (editor.GetCommands()[i].text == entry)
                return editor.SelectCommand(static_cast<int>(i));
        ADD_FAILURE() << "no entry";
    }

    testsupport::AnsweringPrompter prompter;
    Mapper module{&CFavouritesList::Instance()};
};
}

TEST_F(KBShortcutEditorTest, OpensOnTheTradingCommands)
{
    for (const bool energy : {true, false})
    {
        testsupport::SetGeneralSwitches(energy, false);
        Controller editor(module);
        editor.Initialise();
        EXPECT_EQ(editor.GetGroups(), (std::vector<Controller::Entry>{{L"Trading Mode", 1},
                                                                       {L"Design Mode", 0},
                                                                       {L"Favourite Windows", 2}}));
        EXPECT_EQ(editor.GetSelectedGroup(), 0);
        EXPECT_EQ(editor.GetCommands().size(), energy ? 24u : 20u);
        EXPECT_EQ(editor.GetCommands()[0], (Controller::Entry{L"Update Price", Mapper::UpdatePrice}));
        EXPECT_EQ(editor.GetSelectedCommand(), 0);
        EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"Num *"});
        EXPECT_TRUE(editor.IsKeyListEnabled());
        EXPECT_TRUE(editor.IsCaptureEnabled());
        EXPECT_FALSE(editor.IsAssignEnabled());
        EXPECT_FALSE(editor.IsRemoveEnabled());
    }
    Controller editor(module);
    editor.Initialise();
    Select(editor, 1, L"Properties");
    EXPECT_EQ(editor.GetCommands().size(), 7u);
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"ALT + Enter"});
    Select(editor, 2, L"Gas deals");
    EXPECT_EQ(editor.GetCommands()[1].text, L"My orders");
    EXPECT_EQ(editor.GetCommands()[0].value, CFavouritesList::Instance().GetEntries()[0]->GetId());
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"CTRL + ALT + F1"});
    // No favourites: nothing to select, the key list and capture are off.
    CFavouritesList::Instance().GetEntries().clear();
    Controller empty(module);
    empty.Initialise();
    empty.SelectGroup(2);
    EXPECT_EQ(empty.GetSelectedCommand(), -1);
    EXPECT_FALSE(empty.IsKeyListEnabled());
    EXPECT_FALSE(empty.IsCaptureEnabled());
}

TEST_F(KBShortcutEditorTest, CaptureRules)
{
    Controller editor(module);
    editor.Initialise();
    // pressed key, modifiers held, captured key and modifiers.
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> cases = {
        {platform::VK_F1 + 8, 0, platform::VK_F1 + 8, 0},
        {platform::VK_F1 + 6, CKeyCombination::kShift, platform::VK_F1 + 6, CKeyCombination::kShift},
        {platform::VK_HOME, 0, platform::VK_HOME, 0},
        {platform::VK_NEXT, 0, platform::VK_NEXT, 0},
        {'K', 0, 'K', CKeyCombination::kCtrl | CKeyCombination::kAlt},
        {'7', CKeyCombination::kShift, '7', CKeyCombination::kCtrl | CKeyCombination::kAlt},
        {platform::VK_SPACE, 0, platform::VK_SPACE, CKeyCombination::kCtrl | CKeyCombination::kAlt},
        {platform::VK_F1 + 1, CKeyCombination::kCtrl, platform::VK_F1 + 1, CKeyCombination::kCtrl},
        {'K', CKeyCombination::kCtrl, 'K', CKeyCombination::kCtrl},
        {'K', CKeyCombination::kShift | CKeyCombination::kAlt, 'K', CKeyCombination::kShift | CKeyCombination::kAlt},
        {platform::VK_DELETE, 0, platform::VK_DELETE, 0},
        {platform::VK_DELETE, CKeyCombination::kCtrl, platform::VK_DELETE, 0},
        {platform::VK_CONTROL, CKeyCombination::kCtrl, 0, CKeyCombination::kCtrl},
    };
    for (const auto& [key, held, capturedKey, capturedModifiers] : cases)
    {
        editor.CaptureKey(key, held);
        EXPECT_EQ(editor.GetCaptured(), CKeyCombination(capturedKey, capturedModifiers));
        EXPECT_TRUE(editor.IsAssignEnabled());
    }
    // A modifier alone assigns nothing.
    editor.Assign();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(editor.GetWorkingMapper().GetBindings(), module.GetBindings());
    editor.ClearCapture();
    EXPECT_FALSE(editor.IsAssignEnabled());
}

TEST_F(KBShortcutEditorTest, ReservedCombinationsAreRefused)
{
    Controller editor(module);
    editor.Initialise();
    editor.CaptureKey('C', CKeyCombination::kCtrl);
    editor.Assign();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"Unable to assign CTRL + C, already used for system command and cannot be modified.");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK);
    EXPECT_EQ(editor.GetWorkingMapper().GetBindings(), module.GetBindings());
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"Num *"});
}

TEST_F(KBShortcutEditorTest, ReassigningACommandsKeyAsksFirst)
{
    Controller editor(module);
    editor.Initialise();
    Select(editor, 0, L"Firm orders");
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"CTRL + F"});

    prompter.answers = {platform::IDNO, platform::IDYES};
    editor.CaptureKey('H', CKeyCombination::kCtrl);
    editor.Assign();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"CTRL + H already used for command \"Show Order History\", reassign?");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"CTRL + F"});

    editor.Assign();
    EXPECT_EQ(Keys(editor), (std::vector<std::wstring>{L"CTRL + F", L"CTRL + H"}));
    EXPECT_EQ(editor.GetCaptured(), CKeyCombination());
    EXPECT_FALSE(editor.IsAssignEnabled());
    Select(editor, 0, L"Show Order History");
    EXPECT_TRUE(Keys(editor).empty());
    // The grid views' bindings are the module's: untouched until commit.
    EXPECT_EQ(module.FindCommand({'H', CKeyCombination::kCtrl}), Mapper::ShowOrderHistory);
}

TEST_F(KBShortcutEditorTest, KeysMoveBetweenFavouritesAndCommands)
{
    Controller editor(module);
    editor.Initialise();
    // A favourite's key given to a command leaves the favourite.
    Select(editor, 0, L"Insert Bid");
    prompter.answers = {platform::IDYES, platform::IDYES};
    editor.CaptureKey(platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt);
    editor.Assign();
    EXPECT_EQ(prompter.asked.back().text,
              L"CTRL + ALT + F1 already used for favourite window \"Gas deals\", reassign?");
    EXPECT_EQ(Keys(editor), (std::vector<std::wstring>{L"CTRL + ALT + F1", L"F2"}));
    EXPECT_FALSE(editor.GetWorkingFavourites().FindByShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}));

    // A command's key given to a favourite leaves the command.
    Select(editor, 2, L"My orders");
    editor.CaptureKey(platform::VK_F1 + 1, CKeyCombination::kCtrl | CKeyCombination::kAlt); // free
    editor.Assign();
    EXPECT_EQ(prompter.asked.size(), 1u);
    editor.CaptureKey('Q', CKeyCombination::kCtrl);
    editor.Assign();
    EXPECT_EQ(prompter.asked.back().text, L"CTRL + Q already used for command \"Add Spread Deal\", reassign?");
    EXPECT_EQ(Keys(editor), (std::vector<std::wstring>{L"CTRL + Q", L"CTRL + ALT + F2"}));
    EXPECT_EQ(editor.GetWorkingMapper().FindCommand({'Q', CKeyCombination::kCtrl}), Mapper::NoCommand);

    // Removing the selected key.
    editor.SelectKey(1);
    EXPECT_TRUE(editor.IsRemoveEnabled());
    editor.Remove();
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"CTRL + Q"});
    EXPECT_FALSE(editor.IsRemoveEnabled());
    Select(editor, 0, L"Insert Bid");
    editor.SelectKey(1);
    editor.Remove();
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"CTRL + ALT + F1"});
}

TEST_F(KBShortcutEditorTest, CancelLeavesEverythingAndCommitWritesBack)
{
    const auto gas = CFavouritesList::Instance().GetEntries()[0];
    {
        Controller editor(module);
        editor.Initialise();
        editor.Reset();
        Select(editor, 0, L"Firm orders");
        editor.CaptureKey('K', CKeyCombination::kCtrl);
        editor.Assign();
        EXPECT_FALSE(editor.GetWorkingFavourites().GetEntries()[0]->HasShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}));
    } // Cancel
    EXPECT_EQ(module.FindCommand({'K', CKeyCombination::kCtrl}), Mapper::NoCommand);
    EXPECT_TRUE(gas->HasShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}));

    Controller editor(module);
    editor.Initialise();
    Select(editor, 2, L"My orders");
    editor.CaptureKey('K', CKeyCombination::kCtrl);
    editor.Assign();
    Select(editor, 0, L"Firm orders");
    editor.CaptureKey('J', CKeyCombination::kCtrl);
    editor.Assign();
    editor.Commit();
    EXPECT_EQ(module.FindCommand({'J', CKeyCombination::kCtrl}), Mapper::FirmOrders);
    EXPECT_EQ(module.GetFavourites(), &CFavouritesList::Instance());
    // The committed favourites are copies that keep their ids.
    const auto& committed = CFavouritesList::Instance().GetEntries();
    ASSERT_EQ(committed.size(), 2u);
    EXPECT_NE(committed[0], gas);
    EXPECT_EQ(committed[0]->GetId(), gas->GetId());
    EXPECT_TRUE(committed[1]->HasShortcut({'K', CKeyCombination::kCtrl}));
    EXPECT_TRUE(module.IsAssigned({'K', CKeyCombination::kCtrl}, true));
}

TEST_F(KBShortcutEditorTest, ResetRestoresTheDefaultsAndClearsFavouriteKeys)
{
    Controller editor(module);
    editor.Initialise();
    Select(editor, 0, L"Update Price");
    editor.SelectKey(0);
    editor.Remove();
    EXPECT_TRUE(Keys(editor).empty());
    Select(editor, 1, L"Insert Picture");
    editor.Reset();
    EXPECT_EQ(editor.GetSelectedGroup(), 0);
    EXPECT_EQ(Keys(editor), std::vector<std::wstring>{L"Num *"});
    EXPECT_EQ(editor.GetWorkingMapper().GetBindings(), module.GetBindings());
    EXPECT_FALSE(editor.GetWorkingFavourites().FindByShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}));
}

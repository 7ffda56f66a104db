#include "settings/KBShortcutMapper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/BitBucket.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/windowing/Keyboard.h"
#include "records/RegistryEx.h"
#include "settings/FavouritesList.h"
#include "tests/settings/GeneralSwitches.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/FakeUserLocale.h"

using testsupport::SetGeneralSwitches;
using Mapper = CKBShortcutMapper;

namespace
{

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}

kx::CBitBucket BucketOf(const std::vector<uint8_t>& bytes)
{
    return kx::CBitBucket(bytes.data(), bytes.data() + bytes.size());
}

// A view that records the commands sent to it and answers as told.
struct RecordingView : IShortcutCommandTarget
{
    bool OnShortcutCommand(int32_t command) override
    {
        commands.push_back(command);
        return accepts;
    }
    std::vector<int32_t> commands;
    bool accepts = true;
};

class KBShortcutMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGeneralSwitches(true, false); }
};
}

TEST_F(KBShortcutMapperTest, DefaultsFollowTheEnergyAndDeprecatedSwitches)
{
    // energy, deprecated: Alt+B, Alt+U, Ctrl+Shift+G bound; binding count.
    const std::vector<std::tuple<bool, bool, bool, bool, size_t>> cases = {
        {true, false, true, false, 27},
        {false, false, false, false, 25},
        {true, true, true, true, 28},
        {false, true, false, true, 26},
    };
    for (const auto& [energy, deprecated, basket, group, count] : cases)
    {
        SCOPED_TRACE(testing::Message() << "energy " << energy << ", deprecated " << deprecated);
        SetGeneralSwitches(energy, deprecated);
        Mapper mapper(nullptr);
        mapper.ResetToDefaults();
        EXPECT_EQ(mapper.GetBindings().size(), count);
        EXPECT_EQ(mapper.FindCommand({'B', CKeyCombination::kAlt}) == Mapper::AddPriceToBasket, basket);
        EXPECT_EQ(mapper.FindCommand({'U', CKeyCombination::kAlt}) == Mapper::WizardUpdateSheet, basket);
        EXPECT_EQ(mapper.FindCommand({'G', CKeyCombination::kCtrl | CKeyCombination::kShift}) == Mapper::InsertInstrumentGroupObject, group);
        EXPECT_EQ(mapper.FindCommand({platform::VK_RETURN, 0}), Mapper::EnterPrice);
        EXPECT_EQ(mapper.FindCommand({platform::VK_RETURN, CKeyCombination::kAlt}), Mapper::Properties);
        EXPECT_EQ(mapper.FindCommand({'A', CKeyCombination::kCtrl}), Mapper::SelectAllOrders);
        EXPECT_EQ(mapper.FindCommand({'A', CKeyCombination::kCtrl | CKeyCombination::kShift}), Mapper::ToggleAggregatedDepth);
        EXPECT_EQ(mapper.FindCommand({'A', CKeyCombination::kAlt}), Mapper::NoCommand);
        // The energy commands are refused while the features are off.
        EXPECT_EQ(mapper.Assign({'K', CKeyCombination::kAlt}, Mapper::WizardCreateNewSheet), energy);
        EXPECT_EQ(Mapper::IsCommandAvailable(Mapper::WizardCreateNewWorkbook), energy);
    }
}

TEST_F(KBShortcutMapperTest, StoredValueOfTheDefaultsAndOfNoBindings)
{
    Mapper mapper(nullptr);
    mapper.ResetToDefaults();
    kx::CBitBucket stored;
    ASSERT_TRUE(mapper.Save(stored));
    // Count, then key, modifiers and command of each binding in key order.
    const std::vector<uint8_t> defaults = Words({
        27,
        0x0D, 0, 0xFFFFFFFF, // Enter: Enter Price
        0x0D, 4, 0x1000D,    // Alt+Enter: Properties
        0x20, 0, 0x10004,    // Space: Investigate Price
        0x2D, 0, 0x10002,    // Insert: Insert Price
        0x2E, 0, 0x10003,    // Delete: Delete Price
        0x41, 1, 0x10017,    // Ctrl+A: Select all orders
        0x41, 3, 0x1002C,    // Ctrl+Shift+A: Toggle Aggregated Depth
        0x42, 4, 0x10012,    // Alt+B: Add Price to Basket
        0x43, 3, 0x1000F,    // Ctrl+Shift+C: Insert Company View Object
        0x44, 4, 0x10005,    // Alt+D: Deal Price
        0x45, 1, 0x10014,    // Ctrl+E: Add Deal
        0x45, 3, 0x10011,    // Ctrl+Shift+E: Insert Picture
        0x46, 1, 0x10015,    // Ctrl+F: Firm orders
        0x48, 1, 0x10013,    // Ctrl+H: Show Order History
        0x49, 3, 0x10007,    // Ctrl+Shift+I: Insert Instrument Details Object
        0x50, 3, 0x1000A,    // Ctrl+Shift+P: Insert Price Object
        0x51, 1, 0x10026,    // Ctrl+Q: Add Spread Deal
        0x53, 3, 0x10006,    // Ctrl+Shift+S: Insert Server Details Object
        0x55, 4, 0x10028,    // Alt+U: Wizard - Update Sheet
        0x57, 1, 0x10016,    // Ctrl+W: Withhold orders
        0x6A, 0, 0x10001,    // keypad *: Update Price
        0x6B, 0, 0x10002,    // keypad +: Insert Price
        0x6D, 0, 0x10003,    // keypad -: Delete Price
        0x6F, 0, 0x1000E,    // keypad /: Join the Market
        0x71, 0, 0x1002A,    // F2: Insert Bid
        0x72, 0, 0x10029,    // F3: Show Market Depth
        0x7B, 0, 0x1002B,    // F12: Insert Ask
    });
    EXPECT_EQ(stored.GetBytes(), defaults);

    // Into the module key and back.
    testsupport::FakeRegistry store;
    CRegistryEx moduleKey(L"", L"Software\\Quintrel\\Zentry", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(moduleKey.CreateRoot());
    ASSERT_TRUE(StoreKeyboardShortcuts(moduleKey, mapper));
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    ASSERT_TRUE(moduleKey.GetBinaryValue(L"KeyboardShortcuts", L"", size, data));
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), defaults);

    const Mapper::Bindings bound = mapper.GetBindings();
    for (const auto& [combination, command] : bound)
        mapper.Unassign(combination);
    kx::CBitBucket empty;
    ASSERT_TRUE(mapper.Save(empty));
    EXPECT_EQ(empty.GetBytes(), Words({0}));
}

TEST_F(KBShortcutMapperTest, LoadingReplacesTheBindingsAndACutValueLeavesTheDefaults)
{
    SetGeneralSwitches(false, false);
    Mapper mapper(nullptr);
    mapper.ResetToDefaults();
    kx::CBitBucket stored = BucketOf(Words({3, 'K', 1, Mapper::FirmOrders, 'B', 4, Mapper::AddPriceToBasket, 0x20, 0,
                                            Mapper::NoCommand}));
    ASSERT_TRUE(mapper.Load(stored));
    // The energy command and the empty command are dropped without error.
    EXPECT_EQ(mapper.GetBindings(), (Mapper::Bindings{{{'K', CKeyCombination::kCtrl}, Mapper::FirmOrders}}));
    EXPECT_FALSE(mapper.IsCharacterKeyBound(0x39, L' '));

    // A count of 3 over two records: Load fails and consumes nothing; the
    // start-up then restores the defaults.
    const std::vector<uint8_t> cut =
        Words({3, 'K', 1, Mapper::FirmOrders, 'J', 1, Mapper::AddDeal});
    kx::CBitBucket cutBucket = BucketOf(cut);
    EXPECT_FALSE(mapper.Load(cutBucket));
    EXPECT_EQ(cutBucket.GetReadPosition(), 0u);

    testsupport::FakeRegistry store;
    CRegistryEx moduleKey(L"", L"Software\\Quintrel\\Zentry", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(moduleKey.CreateRoot());
    Mapper fresh(nullptr);
    LoadKeyboardShortcuts(moduleKey, fresh); // no value: the defaults
    EXPECT_EQ(fresh.GetBindings().size(), 25u);
    ASSERT_TRUE(moduleKey.SetBinaryValue(L"KeyboardShortcuts", L"", cut.data(), static_cast<uint32_t>(cut.size())));
    LoadKeyboardShortcuts(moduleKey, fresh);
    EXPECT_EQ(fresh.GetBindings().size(), 25u);
    EXPECT_EQ(fresh.FindCommand({'K', CKeyCombination::kCtrl}), Mapper::NoCommand);
    EXPECT_EQ(fresh.FindCommand({'Q', CKeyCombination::kCtrl}), Mapper::AddSpreadDeal);
}

TEST_F(KBShortcutMapperTest, DirectPriceEntryKeys)
{
    // key, direct entry allowed, command sent (NoCommand: nothing sent).
    const std::vector<std::tuple<uint32_t, bool, int32_t>> cases = {
        {'7', false, Mapper::NoCommand},
        {'7', true, 0x10021},
        {platform::VK_NUMPAD0 + 7, true, 0x10021},
        {'0', true, 0x1001A},
        {platform::VK_OEM_MINUS, true, Mapper::DirectEntryMinus},
        {platform::VK_OEM_PERIOD, true, Mapper::DirectEntryDecimal},
        {platform::VK_DECIMAL, true, Mapper::DirectEntryDecimal},
        {platform::VK_OEM_COMMA, true, Mapper::NoCommand},
        // A bound key keeps its binding.
        {platform::VK_SUBTRACT, true, Mapper::DeletePrice},
    };
    Mapper mapper(nullptr);
    mapper.ResetToDefaults();
    for (const auto& [key, allowed, expected] : cases)
    {
        SCOPED_TRACE(key);
        testsupport::GeneralSettings().SetAllowDirectPriceEntry(allowed);
        RecordingView view;
        const bool consumed = mapper.HandleKey({key, 0}, view, false);
        EXPECT_EQ(consumed, expected != Mapper::NoCommand);
        EXPECT_EQ(view.commands, expected == Mapper::NoCommand ? std::vector<int32_t>{}
                                                               : std::vector<int32_t>{expected});
    }
    // A digit with a modifier is no direct entry.
    RecordingView view;
    EXPECT_FALSE(mapper.HandleKey({'7', CKeyCombination::kShift}, view, false));
}

TEST_F(KBShortcutMapperTest, ACommaSeparatorAddsTheCommaKey)
{
    testsupport::FakeUserLocale locale({L',', L'.', "\3"}, {L',', L'.', "\3"});
    ReloadUserLocales();
    SetGeneralSwitches(true, false, true);
    Mapper mapper(nullptr);
    RecordingView view;
    EXPECT_TRUE(mapper.HandleKey({platform::VK_OEM_COMMA, 0}, view, false));
    EXPECT_TRUE(mapper.HandleKey({platform::VK_OEM_PERIOD, 0}, view, false));
    EXPECT_EQ(view.commands, (std::vector<int32_t>{Mapper::DirectEntryDecimal, Mapper::DirectEntryDecimal}));
}

TEST_F(KBShortcutMapperTest, ATextFollowsTheModifiersAndTheKeyName)
{
    const std::vector<std::tuple<uint32_t, uint32_t, std::wstring>> cases = {
        {platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt, L"CTRL + ALT + F1"},
        {'A', CKeyCombination::kCtrl | CKeyCombination::kShift | CKeyCombination::kAlt, L"CTRL + SHIFT + ALT + A"},
        {platform::VK_F1 + 1, 0, L"F2"},
        {platform::VK_MULTIPLY, 0, L"Num *"},
        {platform::VK_DIVIDE, 0, L"Num /"},
        {platform::VK_NUMPAD0, CKeyCombination::kAlt, L"ALT + Num 0"},
        {platform::VK_INSERT, 0, L"Insert"},
        {platform::VK_DELETE, CKeyCombination::kShift, L"SHIFT + Delete"},
        {platform::VK_RETURN, 0, L"Enter"},
        {platform::VK_SPACE, 0, L"Space"},
        {platform::VK_PRIOR, CKeyCombination::kCtrl, L"CTRL + Page Up"},
    };
    for (const auto& [key, modifiers, expected] : cases)
    {
        std::wstring text;
        EXPECT_TRUE(CKeyCombination(key, modifiers).ToText(text));
        EXPECT_EQ(text, expected);
    }
    // A key the keyboard does not have gives no text.
    std::wstring text = L"kept";
    EXPECT_FALSE(CKeyCombination(0x07, CKeyCombination::kCtrl).ToText(text));
    EXPECT_EQ(text, L"kept");
}

TEST_F(KBShortcutMapperTest, CharacterPairsFollowTheBindings)
{
    Mapper mapper(nullptr);
    mapper.ResetToDefaults();
    // Space, Enter and the keypad keys type characters; Insert does not.
    EXPECT_TRUE(mapper.IsCharacterKeyBound(0x39, L' '));
    EXPECT_TRUE(mapper.IsCharacterKeyBound(0x1C, L'\r'));
    EXPECT_TRUE(mapper.IsCharacterKeyBound(0x37, L'*'));
    EXPECT_FALSE(mapper.IsCharacterKeyBound(0x52, L'0'));

    EXPECT_TRUE(mapper.Unassign({platform::VK_SPACE, 0}));
    EXPECT_FALSE(mapper.IsCharacterKeyBound(0x39, L' '));
    EXPECT_FALSE(mapper.Unassign({platform::VK_SPACE, 0}));

    // Only keys without modifiers: Ctrl+K adds no pair, K does.
    EXPECT_TRUE(mapper.Assign({'K', CKeyCombination::kCtrl}, Mapper::AddDeal));
    EXPECT_FALSE(mapper.IsCharacterKeyBound(0x25, L'k'));
    EXPECT_TRUE(mapper.Assign({'K', 0}, Mapper::AddDeal));
    EXPECT_TRUE(mapper.IsCharacterKeyBound(0x25, L'k'));
    EXPECT_FALSE(mapper.Assign({'J', 0}, Mapper::NoCommand));
}

TEST_F(KBShortcutMapperTest, KeysGoToTheViewThenToTheFavourites)
{
    // The process-wide favourites, empty whatever ran before in the process,
    // and emptied again when the test ends.
    struct CleanFavourites
    {
        CleanFavourites() { Empty(); }
        ~CleanFavourites() { Empty(); }
        static void Empty()
        {
            CFavouritesList::Instance().Assign(CFavouritesList(CFavouritesList::kFileName, CFavouritesList::kPersistName));
        }
    } clean;
    Mapper mapper(&CFavouritesList::Instance());
    mapper.ResetToDefaults();
    RecordingView view;

    // The modifiers are those held at the key event.
    platform::SetModifierKeyState(true, false, false);
    EXPECT_TRUE(mapper.TranslateKeyDown(view, 'H'));
    platform::SetModifierKeyState(false, false, false);
    EXPECT_EQ(view.commands, std::vector<int32_t>{Mapper::ShowOrderHistory});

    // A view that does not carry the command out leaves the key unconsumed.
    view.accepts = false;
    EXPECT_FALSE(mapper.TranslateKeyDown(view, platform::VK_F1 + 2));

    // An unbound combination held by a favourite opens it, unlinked.
    std::vector<std::tuple<int32_t, int32_t>> opened;
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList,
                                [&](void*, int32_t channel, const CInstLocator*, int32_t id) {
                                    opened.emplace_back(channel, id);
                                });
    auto favourite = std::make_shared<CFavouriteWindow>(L"Deals", CFavouriteWindow::DealList,
                                                        CPersistableDetails(L"Favourite Detail"), true);
    favourite->AddShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt});
    CFavouritesList::Instance().Add(favourite);
    EXPECT_TRUE(mapper.IsAssigned({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}, true));
    EXPECT_FALSE(mapper.IsAssigned({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}, false));
    platform::SetModifierKeyState(true, false, true);
    EXPECT_TRUE(mapper.TranslateKeyDown(view, platform::VK_F1));
    platform::SetModifierKeyState(false, false, false);
    EXPECT_EQ(opened, (std::vector<std::tuple<int32_t, int32_t>>{{0, favourite->GetId()}}));
    // Without favourites nothing opens.
    EXPECT_FALSE(mapper.HandleKey({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}, view, false));
    EXPECT_EQ(opened.size(), 1u);
    // A bound command the view does not carry out falls through to them.
    mapper.Assign({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}, Mapper::InsertBid);
    EXPECT_TRUE(mapper.HandleKey({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt}, view, true));
    EXPECT_EQ(view.commands.back(), Mapper::InsertBid);
    EXPECT_EQ(opened.size(), 2u);
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList, nullptr);
}

TEST_F(KBShortcutMapperTest, SixtySystemCombinationsAreReserved)
{
    Mapper mapper(nullptr);
    size_t reserved = 0;
    for (uint32_t key = 0; key < 256; ++key)
        for (uint32_t modifiers = 0; modifiers < 8; ++modifiers)
            reserved += mapper.IsReserved({key, modifiers}) ? 1 : 0;
    EXPECT_EQ(reserved, 60u);
    for (const CKeyCombination& combination :
         {CKeyCombination(platform::VK_ESCAPE, 0), CKeyCombination('C', CKeyCombination::kCtrl), CKeyCombination('O', CKeyCombination::kCtrl | CKeyCombination::kAlt),
          CKeyCombination(platform::VK_TAB, CKeyCombination::kCtrl | CKeyCombination::kShift), CKeyCombination(platform::VK_NUMPAD0 + 9, CKeyCombination::kAlt),
          CKeyCombination(platform::VK_F1 + 5, CKeyCombination::kShift)})
        EXPECT_TRUE(mapper.IsReserved(combination));
    EXPECT_FALSE(mapper.IsReserved({'C', CKeyCombination::kCtrl | CKeyCombination::kShift}));
    EXPECT_FALSE(mapper.IsReserved({'A', CKeyCombination::kCtrl}));
}

TEST_F(KBShortcutMapperTest, CommandNames)
{
    EXPECT_EQ(Mapper::GetCommandName(Mapper::EnterPrice), L"Enter Price");
    EXPECT_EQ(Mapper::GetCommandName(0x10018), L"Wizard - Create New Sheet");
    EXPECT_EQ(Mapper::GetCommandName(0x1002F), L"Change Watchlist Columns");
    EXPECT_EQ(Mapper::GetCommandName(0x1001A), L"");
    EXPECT_EQ(Mapper::GetCommandName(Mapper::NoCommand), L"");
}

#include "settings/KBShortcutMapper.h"

#include <iterator>

#include "foundation/BitBucket.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/windowing/Keyboard.h"
#include "records/RegistryEx.h"
#include "settings/BlobRollbackGuard.h"
#include "settings/FavouritesList.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
using Mapper = CKBShortcutMapper;
using platform::VK_DELETE;
using platform::VK_INSERT;

constexpr uint32_t kCtrl = CKeyCombination::kCtrl;
constexpr uint32_t kShift = CKeyCombination::kShift;
constexpr uint32_t kAlt = CKeyCombination::kAlt;

struct CommandName
{
    int32_t command;
    const wchar_t* name;
};

constexpr CommandName kCommandNames[] = {
    {Mapper::EnterPrice, L"Enter Price"},
    {Mapper::UpdatePrice, L"Update Price"},
    {Mapper::InsertPrice, L"Insert Price"},
    {Mapper::DeletePrice, L"Delete Price"},
    {Mapper::InvestigatePrice, L"Investigate Price"},
    {Mapper::DealPrice, L"Deal Price"},
    {Mapper::InsertServerDetailsObject, L"Insert Server Details Object"},
    {Mapper::InsertInstrumentDetailsObject, L"Insert Instrument Details Object"},
    {Mapper::InsertPriceObject, L"Insert Price Object"},
    {Mapper::Properties, L"Properties"},
    {Mapper::JoinTheMarket, L"Join the Market"},
    {Mapper::InsertCompanyViewObject, L"Insert Company View Object"},
    {Mapper::InsertInstrumentGroupObject, L"Insert Instrument Group Object"},
    {Mapper::InsertPicture, L"Insert Picture"},
    {Mapper::AddPriceToBasket, L"Add Price to Basket"},
    {Mapper::ShowOrderHistory, L"Show Order History"},
    {Mapper::AddDeal, L"Add Deal"},
    {Mapper::FirmOrders, L"Firm orders"},
    {Mapper::WithholdOrders, L"Withhold orders"},
    {Mapper::SelectAllOrders, L"Select all orders"},
    {Mapper::WizardCreateNewSheet, L"Wizard - Create New Sheet"},
    {Mapper::WizardCreateNewWorkbook, L"Wizard - Create New Workbook"},
    {Mapper::AddSpreadDeal, L"Add Spread Deal"},
    {Mapper::MatchTheMarket, L"Match the Market"},
    {Mapper::WizardUpdateSheet, L"Wizard - Update Sheet"},
    {Mapper::ShowMarketDepth, L"Show Market Depth"},
    {Mapper::InsertBid, L"Insert Bid"},
    {Mapper::InsertAsk, L"Insert Ask"},
    {Mapper::ToggleAggregatedDepth, L"Toggle Aggregated Depth"},
    {Mapper::CreateNewWatchlist, L"Create New Watchlist"},
    {Mapper::ChangeWatchlistInstruments, L"Change Watchlist Instruments"},
    {Mapper::ChangeWatchlistColumns, L"Change Watchlist Columns"},
};

enum class ECondition
{
    Always,
    EnergyFeatures,
    DeprecatedFeatures,
};

struct DefaultBinding
{
    uint32_t key;
    uint32_t modifiers;
    int32_t command;
    ECondition condition;
};

constexpr DefaultBinding kDefaultBindings[] = {
    {platform::VK_MULTIPLY, 0, Mapper::UpdatePrice, ECondition::Always},
    {platform::VK_ADD, 0, Mapper::InsertPrice, ECondition::Always},
    {VK_INSERT, 0, Mapper::InsertPrice, ECondition::Always},
    {platform::VK_DIVIDE, 0, Mapper::JoinTheMarket, ECondition::Always},
    {platform::VK_SUBTRACT, 0, Mapper::DeletePrice, ECondition::Always},
    {VK_DELETE, 0, Mapper::DeletePrice, ECondition::Always},
    {platform::VK_SPACE, 0, Mapper::InvestigatePrice, ECondition::Always},
    {platform::VK_RETURN, 0, Mapper::EnterPrice, ECondition::Always},
    {'B', kAlt, Mapper::AddPriceToBasket, ECondition::EnergyFeatures},
    {'H', kCtrl, Mapper::ShowOrderHistory, ECondition::Always},
    {'D', kAlt, Mapper::DealPrice, ECondition::Always},
    {'E', kCtrl, Mapper::AddDeal, ECondition::Always},
    {'Q', kCtrl, Mapper::AddSpreadDeal, ECondition::Always},
    {'W', kCtrl, Mapper::WithholdOrders, ECondition::Always},
    {'F', kCtrl, Mapper::FirmOrders, ECondition::Always},
    {'A', kCtrl, Mapper::SelectAllOrders, ECondition::Always},
    {'U', kAlt, Mapper::WizardUpdateSheet, ECondition::EnergyFeatures},
    {platform::VK_F1 + 2, 0, Mapper::ShowMarketDepth, ECondition::Always},
    {platform::VK_F1 + 1, 0, Mapper::InsertBid, ECondition::Always},
    {platform::VK_F1 + 11, 0, Mapper::InsertAsk, ECondition::Always},
    {'S', kCtrl | kShift, Mapper::InsertServerDetailsObject, ECondition::Always},
    {'I', kCtrl | kShift, Mapper::InsertInstrumentDetailsObject, ECondition::Always},
    {'P', kCtrl | kShift, Mapper::InsertPriceObject, ECondition::Always},
    {'C', kCtrl | kShift, Mapper::InsertCompanyViewObject, ECondition::Always},
    {'G', kCtrl | kShift, Mapper::InsertInstrumentGroupObject, ECondition::DeprecatedFeatures},
    {'E', kCtrl | kShift, Mapper::InsertPicture, ECondition::Always},
    {platform::VK_RETURN, kAlt, Mapper::Properties, ECondition::Always},
    {'A', kCtrl | kShift, Mapper::ToggleAggregatedDepth, ECondition::Always},
};

struct ReservedKeys
{
    uint32_t modifiers;
    std::initializer_list<uint32_t> keys;
};

CGeneralSettings& GeneralSettings()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
}

bool IsEnergyCommand(int32_t command)
{
    return command == Mapper::AddPriceToBasket || command == Mapper::WizardCreateNewSheet ||
           command == Mapper::WizardCreateNewWorkbook || command == Mapper::WizardUpdateSheet;
}
}

CKBShortcutMapper::CKBShortcutMapper(CFavouritesList* favourites) : m_favourites(favourites)
{
    using namespace platform;
    const std::initializer_list<uint32_t> altNumpad = {VK_NUMPAD0,     VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3,
                                                       VK_NUMPAD0 + 4, VK_NUMPAD0 + 5, VK_NUMPAD0 + 6, VK_NUMPAD0 + 7,
                                                       VK_NUMPAD0 + 8, VK_NUMPAD0 + 9};
    const ReservedKeys reserved[] = {
        {0, {VK_ESCAPE, VK_F1 + 4, VK_F1 + 5, VK_F1 + 8}},
        {kAlt,
         {'A', 'C', 'L', 'N', 'O', 'S', VK_BACK, VK_F1 + 3, VK_HOME, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_INSERT,
          VK_END, VK_PRIOR, VK_NEXT}},
        {kAlt, altNumpad},
        {kCtrl,
         {'B', 'C', 'D', 'I', 'L', 'M', 'N', 'O', 'P', 'R', 'S', 'T', 'U', 'V', 'X', 'Y', 'Z', VK_INSERT, VK_NEXT,
          VK_PRIOR, VK_TAB, VK_RETURN}},
        {kShift, {VK_DELETE, VK_F1 + 5, VK_INSERT}},
        {kCtrl | kAlt, {'O'}},
        {kCtrl | kShift, {'O', 'L', VK_TAB}},
    };
    for (const ReservedKeys& group : reserved)
        for (uint32_t key : group.keys)
            m_reservedKeys.emplace(key, group.modifiers);

    for (uint32_t digit = 0; digit < 10; ++digit)
    {
        const int32_t command = DirectEntryDigit0 + static_cast<int32_t>(digit);
        m_directEntryKeys[CKeyCombination('0' + digit, 0)] = command;
        m_directEntryKeys[CKeyCombination(VK_NUMPAD0 + digit, 0)] = command;
    }
    m_directEntryKeys[CKeyCombination(VK_OEM_MINUS, 0)] = DirectEntryMinus;
    m_directEntryKeys[CKeyCombination(VK_SUBTRACT, 0)] = DirectEntryMinus;
    m_directEntryKeys[CKeyCombination(VK_OEM_PERIOD, 0)] = DirectEntryDecimal;
    m_directEntryKeys[CKeyCombination(VK_DECIMAL, 0)] = DirectEntryDecimal;
    const wchar_t separator = GetUserNumberLocale().GetDecimalSeparator();
    if (separator != L'.')
    {
        // The key that types the user's separator, with the shift state in
        // its second byte; a separator no key types gives all bits set.
        const int32_t scanned = VkKeyScanW(separator);
        m_directEntryKeys[CKeyCombination(static_cast<uint32_t>(scanned), 0)] = DirectEntryDecimal;
    }
}

bool CKBShortcutMapper::HandleKey(const CKeyCombination& combination, IShortcutCommandTarget& window,
                                  bool includeFavourites)
{
    int32_t command = FindCommand(combination);
    if (command == NoCommand && GeneralSettings().GetAllowDirectPriceEntry())
    {
        const auto found = m_directEntryKeys.find(combination);
        if (found != m_directEntryKeys.end())
            command = found->second;
    }
    if (command != NoCommand && window.OnShortcutCommand(command))
        return true;
    // Not carried out: a favourite that carries the combination opens.
    return includeFavourites && CFavouritesList::Instance().OpenByShortcut(combination);
}

bool CKBShortcutMapper::IsAssigned(const CKeyCombination& combination, bool includeFavourites) const
{
    if (m_bindings.contains(combination))
        return true;
    return includeFavourites && m_favourites && m_favourites->FindByShortcut(combination);
}

bool CKBShortcutMapper::TranslateKeyDown(IShortcutCommandTarget& window, uint32_t virtualKey)
{
    uint32_t modifiers = 0;
    if (platform::GetKeyState(platform::VK_CONTROL) < 0)
        modifiers |= kCtrl;
    if (platform::GetKeyState(platform::VK_SHIFT) < 0)
        modifiers |= kShift;
    if (platform::GetKeyState(platform::VK_MENU) < 0)
        modifiers |= kAlt;
    return HandleKey(CKeyCombination(virtualKey, modifiers), window, true);
}

bool CKBShortcutMapper::IsCharacterKeyBound(uint32_t scanCode, uint32_t character) const
{
    return m_characterKeys.contains({scanCode, character});
}

int32_t CKBShortcutMapper::FindCommand(const CKeyCombination& combination) const
{
    const auto found = m_bindings.find(combination);
    return found == m_bindings.end() ? NoCommand : found->second;
}

bool CKBShortcutMapper::IsReserved(const CKeyCombination& combination) const
{
    return m_reservedKeys.contains(combination);
}

bool CKBShortcutMapper::Assign(const CKeyCombination& combination, int32_t command)
{
    if (command == NoCommand || !IsCommandAvailable(command))
        return false;
    m_bindings[combination] = command;
    CKeyCombination::CharacterKey characterKey;
    if (combination.ToCharacterKey(characterKey))
        m_characterKeys.insert(characterKey);
    return true;
}

bool CKBShortcutMapper::Unassign(const CKeyCombination& combination)
{
    if (m_bindings.erase(combination) == 0)
        return false;
    CKeyCombination::CharacterKey characterKey;
    if (combination.ToCharacterKey(characterKey))
        m_characterKeys.erase(characterKey);
    return true;
}

void CKBShortcutMapper::ResetToDefaults()
{
    m_bindings.clear();
    m_characterKeys.clear();
    const CGeneralSettings& general = GeneralSettings();
    for (const DefaultBinding& binding : kDefaultBindings)
    {
        if (binding.condition == ECondition::EnergyFeatures && !general.GetEnableEnergyFeatures())
            continue;
        if (binding.condition == ECondition::DeprecatedFeatures && !general.GetEnableDeprecatedFeatures())
            continue;
        Assign(CKeyCombination(binding.key, binding.modifiers), binding.command);
    }
}

bool CKBShortcutMapper::Save(kx::CBitBucket& bucket) const
{
    CBlobRollbackGuard guard(bucket);
    const uint32_t count = static_cast<uint32_t>(m_bindings.size());
    if (!bucket.Write(&count, sizeof count))
        return false;
    for (const auto& [combination, command] : m_bindings)
        if (!combination.Write(bucket) || !bucket.Write(&command, sizeof command))
            return false;
    guard.Dismiss();
    return true;
}

bool CKBShortcutMapper::Load(kx::CBitBucket& bucket)
{
    m_bindings.clear();
    m_characterKeys.clear();
    CBlobRollbackGuard guard(bucket);
    uint32_t count = 0;
    if (!bucket.Read(&count, sizeof count))
        return false;
    // The count is not trusted: the loop ends at the first record the bytes
    // do not hold.
    for (uint32_t i = 0; i < count; ++i)
    {
        CKeyCombination combination;
        int32_t command = 0;
        if (!combination.Read(bucket) || !bucket.Read(&command, sizeof command))
            return false;
        Assign(combination, command);
    }
    guard.Dismiss();
    return true;
}

std::wstring CKBShortcutMapper::GetCommandName(int32_t command)
{
    for (const CommandName& entry : kCommandNames)
        if (entry.command == command)
            return entry.name;
    return {};
}

bool CKBShortcutMapper::IsCommandAvailable(int32_t command)
{
    return !IsEnergyCommand(command) || GeneralSettings().GetEnableEnergyFeatures();
}

void LoadKeyboardShortcuts(const CRegistryEx& moduleKey, CKBShortcutMapper& mapper)
{
    mapper.ResetToDefaults();
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (!moduleKey.GetBinaryValue(CKBShortcutMapper::kRegistryValueName, L"", size, data))
        return;
    kx::CBitBucket bucket(data, data + size);
    if (!mapper.Load(bucket))
        mapper.ResetToDefaults();
}

bool StoreKeyboardShortcuts(CRegistryEx& moduleKey, const CKBShortcutMapper& mapper)
{
    kx::CBitBucket bucket;
    if (!mapper.Save(bucket))
        return false;
    return moduleKey.SetBinaryValue(CKBShortcutMapper::kRegistryValueName, L"", bucket.GetData(),
                                    static_cast<uint32_t>(bucket.GetSize()));
}

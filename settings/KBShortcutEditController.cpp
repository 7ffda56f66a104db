#include "settings/KBShortcutEditController.h"

#include <boost/format.hpp>

#include "platform/windowing/Keyboard.h"
#include "platform/windowing/Prompter.h"
#include "settings/PersistenceWarning.h"

namespace
{
using Mapper = CKBShortcutMapper;

constexpr int32_t kTradingModeCommands[] = {
    Mapper::UpdatePrice,        Mapper::InsertPrice,
    Mapper::JoinTheMarket,      Mapper::MatchTheMarket,
    Mapper::DeletePrice,        Mapper::InvestigatePrice,
    Mapper::DealPrice,          Mapper::AddDeal,
    Mapper::AddSpreadDeal,      Mapper::AddPriceToBasket,
    Mapper::ShowOrderHistory,   Mapper::FirmOrders,
    Mapper::WithholdOrders,     Mapper::SelectAllOrders,
    Mapper::WizardCreateNewSheet, Mapper::WizardCreateNewWorkbook,
    Mapper::WizardUpdateSheet,  Mapper::ShowMarketDepth,
    Mapper::InsertBid,          Mapper::InsertAsk,
    Mapper::ToggleAggregatedDepth, Mapper::CreateNewWatchlist,
    Mapper::ChangeWatchlistInstruments, Mapper::ChangeWatchlistColumns,
};

constexpr int32_t kDesignModeCommands[] = {
    Mapper::InsertServerDetailsObject, Mapper::InsertInstrumentDetailsObject, Mapper::InsertPriceObject,
    Mapper::InsertCompanyViewObject,   Mapper::InsertInstrumentGroupObject,   Mapper::InsertPicture,
    Mapper::Properties,
};

std::wstring Format(const std::wstring& format, const std::wstring& first, const std::wstring& second = {})
{
    boost::wformat formatter(format);
    formatter.exceptions(boost::io::no_error_bits);
    return (formatter % first % second).str();
}

std::wstring TextOf(const CKeyCombination& combination)
{
    std::wstring text;
    combination.ToText(text);
    return text;
}
}

CKBShortcutEditController::CKBShortcutEditController(CKBShortcutMapper& moduleMapper, void* owner)
    : m_moduleMapper(moduleMapper), m_owner(owner), m_workingMapper(moduleMapper),
      m_workingFavourites(CFavouritesList::kFileName, CFavouritesList::kPersistName)
{
    m_workingFavourites.Assign(CFavouritesList::Instance());
    m_workingMapper.SetFavourites(&m_workingFavourites);
}

void CKBShortcutEditController::Initialise()
{
    m_groups = {{L"Trading Mode", TradingMode}, {L"Design Mode", DesignMode}, {L"Favourite Windows", FavouriteWindows}};
    SelectGroup(0);
}

void CKBShortcutEditController::SelectGroup(int index)
{
    m_selectedGroup = index >= 0 && index < static_cast<int>(m_groups.size()) ? index : -1;
    FillCommands();
}

bool CKBShortcutEditController::InFavouritesGroup() const
{
    return m_selectedGroup >= 0 && m_groups[static_cast<size_t>(m_selectedGroup)].value == FavouriteWindows;
}

void CKBShortcutEditController::FillCommands()
{
    m_commands.clear();
    if (InFavouritesGroup())
    {
        for (const auto& favourite : m_workingFavourites.GetEntries())
            m_commands.push_back({favourite->GetName(), favourite->GetId()});
    }
    else if (m_selectedGroup >= 0)
    {
        const bool trading = m_groups[static_cast<size_t>(m_selectedGroup)].value == TradingMode;
        auto add = [this](int32_t command) {
            if (CKBShortcutMapper::IsCommandAvailable(command))
                m_commands.push_back({CKBShortcutMapper::GetCommandName(command), command});
        };
        if (trading)
            for (int32_t command : kTradingModeCommands)
                add(command);
        else
            for (int32_t command : kDesignModeCommands)
                add(command);
    }
    SelectCommand(m_commands.empty() ? -1 : 0);
}

void CKBShortcutEditController::SelectCommand(int index)
{
    m_selectedCommand = index >= 0 && index < static_cast<int>(m_commands.size()) ? index : -1;
    UpdateKeyList();
}

void CKBShortcutEditController::UpdateKeyList()
{
    m_keys.clear();
    m_selectedKey = -1;
    m_removeEnabled = false;
    if (m_selectedCommand < 0)
    {
        ClearCapture();
        m_keyListEnabled = false;
        m_captureEnabled = false;
        return;
    }
    m_keyListEnabled = true;
    m_captureEnabled = true;
    const int32_t value = m_commands[static_cast<size_t>(m_selectedCommand)].value;
    auto add = [this](const CKeyCombination& combination) {
        // Combinations without a text are not listed.
        std::wstring text;
        if (combination.ToText(text))
            m_keys.push_back({text, combination});
    };
    if (InFavouritesGroup())
    {
        if (const auto favourite = m_workingFavourites.Find(value))
            for (const CKeyCombination& combination : favourite->GetShortcuts())
                add(combination);
    }
    else
    {
        for (const auto& [combination, command] : m_workingMapper.GetBindings())
            if (command == value)
                add(combination);
    }
}

void CKBShortcutEditController::SelectKey(int index)
{
    m_selectedKey = index >= 0 && index < static_cast<int>(m_keys.size()) ? index : -1;
    m_removeEnabled = m_selectedKey >= 0;
}

namespace
{
// Function keys and the navigation keys type nothing, and the default
// bindings use some of them alone (F2, F3, F12): pressed alone or with Shift
// they are taken as pressed. Any other key alone or with Shift would be
// typing, and is taken with Ctrl and Alt.
bool TakenAsPressed(uint32_t virtualKey)
{
    return (virtualKey >= platform::VK_F1 && virtualKey <= platform::VK_F24) ||
           (virtualKey >= platform::VK_PRIOR && virtualKey <= platform::VK_DOWN) || virtualKey == platform::VK_INSERT;
}
}

void CKBShortcutEditController::CaptureKey(uint32_t virtualKey, uint32_t modifiers)
{
    modifiers &= CKeyCombination::kCtrl | CKeyCombination::kShift | CKeyCombination::kAlt;
    if (virtualKey == platform::VK_CONTROL || virtualKey == platform::VK_SHIFT || virtualKey == platform::VK_MENU)
        m_captured = CKeyCombination(0, modifiers);
    else if (virtualKey == platform::VK_DELETE)
        m_captured = CKeyCombination(platform::VK_DELETE, 0);
    else if ((modifiers == 0 || modifiers == CKeyCombination::kShift) && !TakenAsPressed(virtualKey))
        m_captured = CKeyCombination(virtualKey, CKeyCombination::kCtrl | CKeyCombination::kAlt);
    else
        m_captured = CKeyCombination(virtualKey, modifiers);
    UpdateAssignButton();
}

void CKBShortcutEditController::ReleaseModifier(uint32_t heldModifiers)
{
    if (m_captured.GetKey() != 0)
        return;
    heldModifiers &= CKeyCombination::kCtrl | CKeyCombination::kShift | CKeyCombination::kAlt;
    m_captured = CKeyCombination(0, heldModifiers);
    UpdateAssignButton();
}

std::wstring CKBShortcutEditController::GetCaptureText() const
{
    std::wstring text;
    if (m_captured.GetKey() != 0)
        return m_captured.ToText(text) ? text : std::wstring();
    const uint32_t modifiers = m_captured.GetModifiers();
    if (modifiers & CKeyCombination::kCtrl)
        text += L"CTRL + ";
    if (modifiers & CKeyCombination::kShift)
        text += L"SHIFT + ";
    if (modifiers & CKeyCombination::kAlt)
        text += L"ALT + ";
    return text;
}

void CKBShortcutEditController::ClearCapture()
{
    m_captured = CKeyCombination();
    UpdateAssignButton();
}

void CKBShortcutEditController::UpdateAssignButton()
{
    m_assignEnabled = m_captured.GetKey() != 0 || m_captured.GetModifiers() != 0;
}

void CKBShortcutEditController::Assign()
{
    const CKeyCombination combination = m_captured;
    if (combination.GetKey() == 0 || m_selectedCommand < 0)
        return;
    const std::wstring text = TextOf(combination);
    if (m_workingMapper.IsReserved(combination))
    {
        platform::MessageBox(
            Format(L"Unable to assign %1%, already used for system command and cannot be modified.", text),
            GetApplicationTitle(), platform::MB_OK, m_owner);
        return;
    }
    if (m_workingMapper.IsAssigned(combination, true))
    {
        const int32_t bound = m_workingMapper.FindCommand(combination);
        std::wstring question;
        if (bound != CKBShortcutMapper::NoCommand)
            question = Format(L"%1% already used for command \"%2%\", reassign?", text,
                              CKBShortcutMapper::GetCommandName(bound));
        else
        {
            const auto owner = m_workingFavourites.FindByShortcut(combination);
            question = Format(L"%1% already used for favourite window \"%2%\", reassign?", text,
                              owner ? owner->GetName() : std::wstring());
        }
        if (platform::MessageBox(question, GetApplicationTitle(), platform::MB_YESNO | platform::MB_ICONQUESTION,
                                 m_owner) != platform::IDYES)
            return;
    }
    m_workingMapper.Unassign(combination);
    m_workingFavourites.RemoveShortcutFromAll(combination);
    const int32_t value = m_commands[static_cast<size_t>(m_selectedCommand)].value;
    if (InFavouritesGroup())
    {
        if (const auto favourite = m_workingFavourites.Find(value))
            favourite->AddShortcut(combination);
    }
    else
        m_workingMapper.Assign(combination, value);
    UpdateKeyList();
    ClearCapture();
}

void CKBShortcutEditController::Remove()
{
    if (m_selectedKey < 0 || m_selectedCommand < 0)
        return;
    const CKeyCombination combination = m_keys[static_cast<size_t>(m_selectedKey)].combination;
    if (InFavouritesGroup())
    {
        if (const auto favourite = m_workingFavourites.Find(m_commands[static_cast<size_t>(m_selectedCommand)].value))
            favourite->RemoveShortcut(combination);
    }
    else
        m_workingMapper.Unassign(combination);
    UpdateKeyList();
    ClearCapture();
}

void CKBShortcutEditController::Reset()
{
    m_workingMapper.ResetToDefaults();
    m_workingFavourites.ClearAllShortcuts();
    Initialise();
}

void CKBShortcutEditController::Commit()
{
    CFavouritesList& favourites = CFavouritesList::Instance();
    m_moduleMapper = m_workingMapper;
    favourites.Assign(m_workingFavourites);
    m_moduleMapper.SetFavourites(&favourites);
}

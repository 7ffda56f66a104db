#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/files/File.h"
#include "settings/CSVFileOptionsReader.h"
#include "settings/ConfigurationFolder.h"
#include "settings/DealConfirmSettings.h"
#include "settings/FileReader.h"
#include "settings/PriceColourSettings.h"
#include "settings/StoredSettings.h"

namespace
{
bool FileExists(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::exists(platform::ToNativePath(path), error);
}

// The pages the dialog applies, in their fixed order.
constexpr int32_t kApplyOrder[] = {
    CToolsOptionsManager::PriceColours, CToolsOptionsManager::General,    CToolsOptionsManager::CalsOptions,
    CToolsOptionsManager::OcoPrices,    CToolsOptionsManager::Connections, CToolsOptionsManager::Appearance,
    CToolsOptionsManager::Chat,         CToolsOptionsManager::DealConfirmation,
    CToolsOptionsManager::Countdown,    CToolsOptionsManager::Sounds,
};
}

namespace
{
std::unique_ptr<CToolsOptionsManager>& ProcessWideOptions()
{
    static std::unique_ptr<CToolsOptionsManager> instance;
    return instance;
}
}

CToolsOptionsManager& CToolsOptionsManager::Instance(const wchar_t* configurationFolder,
                                                     const wchar_t* applicationFolder)
{
    std::unique_ptr<CToolsOptionsManager>& instance = ProcessWideOptions();
    if (!instance)
    {
        // Without a folder the file belongs in the user's configuration
        // folder, never in whatever the working folder is.
        const std::wstring folder =
            configurationFolder && *configurationFolder ? configurationFolder : GetConfigurationFolder();
        instance = std::make_unique<CToolsOptionsManager>(folder, applicationFolder ? applicationFolder : folder);
    }
    return *instance;
}

void CToolsOptionsManager::ReleaseInstance()
{
    // The workspace manager holds the general settings: it goes first.
    CWorkspaceManager::ReleaseInstance();
    ProcessWideOptions().reset();
}

CToolsOptionsManager::CToolsOptionsManager(const std::wstring& configurationFolder,
                                           const std::wstring& applicationFolder)
{
    const std::wstring writePath = MakeFilePath(configurationFolder, kFileName, kSettingsExtension);
    const std::wstring candidates[] = {writePath, MakeFilePath(configurationFolder, kFileName, kTableExtension),
                                       MakeFilePath(applicationFolder, kFileName, kTableExtension)};
    std::wstring readPath = candidates[2];
    for (const std::wstring& candidate : candidates)
    {
        if (FileExists(candidate))
        {
            readPath = candidate;
            break;
        }
    }
    m_dataManager = std::make_unique<CPersistableDataManager>(
        std::make_unique<CCSVFileOptionsReader>(readPath, writePath), CPersistableDataManager::kLoadAndSave);
    m_joined[PriceColourSettings] = std::make_unique<CPriceColourSettings>();
    m_joined[DealConfirmSettings] = std::make_unique<CDealConfirmSettings>();
    m_joined[CardScrollerSettings] = std::make_unique<CCardScrollerSettings>();
    m_joined[DealCardSettings] = std::make_unique<CDealCardSettings>();
    LoadAll();
}

CToolsOptionsManager::~CToolsOptionsManager()
{
    StoreAll();
    m_dataManager.reset();
}

std::vector<IPersistableObject*> CToolsOptionsManager::Objects()
{
    auto joined = [this](EJoinedSettings place) { return m_joined[place].get(); };
    // The order of the container's members.
    std::vector<IPersistableObject*> objects = {joined(PriceColourSettings), &m_general,
                                                &m_appearance,               joined(ChatSettings),
                                                joined(DealConfirmSettings), &m_countdown,
                                                joined(CardScrollerSettings), joined(DealCardSettings)};
    std::erase(objects, nullptr);
    return objects;
}

void CToolsOptionsManager::JoinSettings(EJoinedSettings place, std::unique_ptr<IPersistableObject> settings)
{
    if (place < 0 || place >= kJoinedCount || !settings || m_joined[place])
        return;
    m_dataManager->LoadObject(*settings);
    m_joined[place] = std::move(settings);
}

CPriceColourSettings& CToolsOptionsManager::GetPriceColourSettings() noexcept
{
    return static_cast<CPriceColourSettings&>(*m_joined[PriceColourSettings]);
}

CDealConfirmSettings& CToolsOptionsManager::GetDealConfirmSettings() noexcept
{
    return static_cast<CDealConfirmSettings&>(*m_joined[DealConfirmSettings]);
}

CCardScrollerSettings& CToolsOptionsManager::GetCardScrollerSettings() noexcept
{
    return static_cast<CCardScrollerSettings&>(*m_joined[CardScrollerSettings]);
}

CDealCardSettings& CToolsOptionsManager::GetDealCardSettings() noexcept
{
    return static_cast<CDealCardSettings&>(*m_joined[DealCardSettings]);
}

IPersistableObject* CToolsOptionsManager::GetJoinedSettings(EJoinedSettings place) const noexcept
{
    return place >= 0 && place < kJoinedCount ? m_joined[place].get() : nullptr;
}

void CToolsOptionsManager::LoadAll()
{
    for (IPersistableObject* object : Objects())
        m_dataManager->LoadObject(*object);
}

void CToolsOptionsManager::StoreAll()
{
    for (IPersistableObject* object : Objects())
    {
        m_dataManager->RemoveSections(*object);
        m_dataManager->SaveObject(*object);
    }
}

bool CToolsOptionsManager::Save()
{
    StoreAll();
    return m_dataManager->Save();
}

void CToolsOptionsManager::AddListener(int32_t kind, COptionsListener& listener)
{
    RemoveListener(kind, listener);
    m_listeners.emplace(kind, &listener);
}

void CToolsOptionsManager::RemoveListener(int32_t kind, const COptionsListener& listener)
{
    auto [first, last] = m_listeners.equal_range(kind);
    for (auto it = first; it != last; ++it)
    {
        if (it->second == &listener)
        {
            m_listeners.erase(it);
            return;
        }
    }
}

void CToolsOptionsManager::NotifyListeners(int32_t kind)
{
    std::vector<COptionsListener*> snapshot;
    auto [first, last] = m_listeners.equal_range(kind);
    for (auto it = first; it != last; ++it)
        snapshot.push_back(it->second);
    for (COptionsListener* listener : snapshot)
    {
        // A listener removed by an earlier one is not told (it may be gone).
        auto [from, to] = m_listeners.equal_range(kind);
        if (std::none_of(from, to, [listener](const auto& entry) { return entry.second == listener; }))
            continue;
        listener->OnOptionsChanged(kind);
    }
}

void CToolsOptionsManager::NotifyListeners(const std::set<int32_t>& kinds)
{
    for (int32_t kind : kinds)
        NotifyListeners(kind);
}

void CToolsOptionsManager::ApplyChanges()
{
    if (!m_dialog)
        return;
    std::set<int32_t> changed;
    for (int32_t kind : kApplyOrder)
        if (m_dialog->ApplyPageIfModified(kind))
            changed.insert(kind);
    if (changed.empty())
        return;
    // The file is written at once as well as at exit: a crash later loses
    // nothing the user applied.
    Save();
    NotifyListeners(changed);
}

void CToolsOptionsManager::ShowDialog(int32_t kind, void* parent)
{
    if (m_dialog)
    {
        m_dialog->SelectPage(kind);
        m_dialog->SetFocus();
        return;
    }
    if (!m_dialogFactory)
        return;
    m_dialog = m_dialogFactory(parent, kind == Countdown);
    if (!m_dialog)
        return;
    struct Close
    {
        std::unique_ptr<IOptionsDialog>& dialog;
        ~Close() { dialog.reset(); }
    } close{m_dialog};
    m_dialog->RunModal(kind);
}

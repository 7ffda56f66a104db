#include "ui/SoundMgr.h"

#include "platform/registry/MemoryRegistry.h"
#include "platform/gui/SoundOutput.h"
#include "records/RegistryEx.h"
#include "ui/Registry.h"

namespace
{
const wchar_t kSchemesKey[] = L"AppEvents\\Schemes\\Apps\\";
const wchar_t kLabelsKey[] = L"AppEvents\\EventLabels";
constexpr uint32_t kMaxSoundFileChars = 512;

bool NamesApplication(const CRegistryEx& tree, const std::wstring& application)
{
    const CRegistryEx::CRegDataField* value = tree.GetRoot() ? tree.GetRoot()->FindValue(L"") : nullptr;
    std::wstring text;
    return value && value->GetType() == DataFieldString && value->GetString(text) && text == application;
}
}

CSoundScheme::CSoundScheme(std::wstring application) : m_application(std::move(application)) {}

std::wstring CSoundScheme::GetKeyPath() const { return kSchemesKey + m_application; }

bool CSoundScheme::IsRegistered() const
{
    CRegistryEx tree(L"", GetKeyPath(), platform::kKeyRead, platform::kHkeyCurrentUser);
    return tree.Load() && NamesApplication(tree, m_application);
}

bool CSoundScheme::HasEvent(const std::wstring& event) const
{
    CRegistryEx tree(L"", GetKeyPath(), platform::kKeyRead, platform::kHkeyCurrentUser);
    if (!tree.Load() || !NamesApplication(tree, m_application))
        return false;
    // Key names are compared as the registry compares them.
    const std::wstring folded = platform::MemoryRegistry::FoldName(event);
    for (const auto& child : tree.GetRoot()->GetChildren())
        if (platform::MemoryRegistry::FoldName(child.first) == folded)
            return true;
    return false;
}

bool CSoundScheme::GetSoundFile(const std::wstring& event, std::wstring& file)
{
    if (const auto cached = m_cache.find(event); cached != m_cache.end())
    {
        if (cached->second.empty())
            return false;
        file = cached->second;
        return true;
    }
    CRegistry key(L"", GetKeyPath() + L"\\" + event + L"\\.current", platform::kKeyRead,
                  platform::kHkeyCurrentUser);
    std::wstring read;
    const bool found = key.Open() && key.ReadString(L"", read, kMaxSoundFileChars);
    if (!found)
        read.clear();
    m_cache[event] = read;
    if (found)
        file = read;
    return found;
}

bool CSoundScheme::RegisterEvent(const std::wstring& event, const std::wstring& label, const std::wstring& file)
{
    m_cache[event] = file;

    CRegistryEx tree(L"", GetKeyPath(), platform::kKeyRead, platform::kHkeyCurrentUser);
    tree.Load(); // a missing key leaves an empty tree to fill
    CRegistryEx::CRegistryNode* root = tree.GetRoot();
    bool saved = root != nullptr;
    if (saved && !NamesApplication(tree, m_application))
        saved = root->SetText(L"", m_application);
    CRegistryEx::CRegistryNode* current = saved ? tree.FindOrCreateNode(event + L"\\.current") : nullptr;
    saved = current && current->SetText(L"", file) && tree.Save();

    CRegistry labels(L"", kLabelsKey, platform::kKeyWrite, platform::kHkeyCurrentUser);
    const bool labelled = labels.Open() && labels.SetString(event, label);
    return saved && labelled;
}

CSoundMgr::CSoundMgr(std::wstring application) : m_scheme(std::move(application)) {}

bool CSoundMgr::PlayFile(const std::wstring& file, uint32_t flags)
{
    // Sounds always play asynchronously here and never fall back to a default
    // sound, so only the no-stop flag changes what happens.
    return gui::GetSoundOutput().Play(file, (flags & SND_NOSTOP) == 0);
}

bool CSoundMgr::PlayEvent(const std::wstring& event, uint32_t flags)
{
    std::wstring file;
    return m_scheme.GetSoundFile(event, file) && PlayFile(file, flags);
}

void CSoundMgr::PlayEventRanked(const std::wstring& event, int32_t rank)
{
    if (rank < m_currentRank)
    {
        PlayEvent(event, SND_ASYNC | SND_NODEFAULT);
        m_currentRank = rank;
    }
    else if (PlayEvent(event, SND_ASYNC | SND_NODEFAULT | SND_NOSTOP))
        m_currentRank = rank;
}

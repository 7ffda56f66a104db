#include "settings/SoundSettings.h"

#include <algorithm>
#include <array>

#include "platform/files/ResourcePackage.h"
#include "ui/SoundMgr.h"

namespace
{
constexpr const wchar_t* kMigratingApplication = L"Zentry";
constexpr const wchar_t* kPreviousScheme = L"Zentry 8";

bool IsEventIndex(int32_t index)
{
    return index >= 0 && index < SoundEventCount;
}
}

const std::wstring& GetSoundEventName(int32_t index)
{
    static const std::array<std::wstring, SoundEventCount> names = {
        L"Own Deal Confirm", L"Deal Confirm", L"Update Own Deal", L"Update Deal",
        L"New Chat Message", L"Insert Price", L"Update Price",    L"Delete Price"};
    static const std::wstring none;
    return IsEventIndex(index) ? names[static_cast<size_t>(index)] : none;
}

bool MigrateSoundScheme(CSoundMgr& manager)
{
    CSoundScheme& scheme = manager.GetScheme();
    if (scheme.GetApplication() != kMigratingApplication || scheme.IsRegistered())
        return false;
    CSoundScheme previous(kPreviousScheme);
    if (!previous.IsRegistered())
        return false;
    bool copied = false;
    for (int32_t index = 0; index < SoundEventCount; ++index)
    {
        const std::wstring& name = GetSoundEventName(index);
        std::wstring path;
        if (previous.GetSoundFile(name, path))
        {
            scheme.RegisterEvent(name, name, path);
            copied = true;
        }
    }
    return copied;
}

CSoundMgr& GetSoundManager()
{
    static CSoundMgr manager(platform::GetApplicationTitle());
    // Once for the process, whether or not it copies anything.
    [[maybe_unused]] static const bool migrated = (MigrateSoundScheme(manager), true);
    return manager;
}

void PlaySoundEvent(CSoundMgr& manager, int32_t index)
{
    if (IsEventIndex(index))
        manager.PlayEventRanked(GetSoundEventName(index), index);
}

void PlaySoundEvent(int32_t index)
{
    PlaySoundEvent(GetSoundManager(), index);
}

bool PlaySoundFile(const std::wstring& path, uint32_t flags)
{
    return GetSoundManager().PlayFile(path, flags);
}

namespace Zentry::Sounds
{
void CSoundSettings::Subscribe(ISoundConfigurationSubscriber& subscriber)
{
    if (std::find(m_subscribers.begin(), m_subscribers.end(), &subscriber) == m_subscribers.end())
        m_subscribers.push_back(&subscriber);
}

void CSoundSettings::Unsubscribe(ISoundConfigurationSubscriber& subscriber)
{
    m_subscribers.erase(std::remove(m_subscribers.begin(), m_subscribers.end(), &subscriber), m_subscribers.end());
}

void CSoundSettings::Notify(int32_t index, bool set)
{
    // A subscriber may leave (or another join) while it is told.
    const std::vector<ISoundConfigurationSubscriber*> subscribers = m_subscribers;
    for (ISoundConfigurationSubscriber* subscriber : subscribers)
    {
        if (std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end())
            continue;
        if (set)
            subscriber->OnSoundSet(index);
        else
            subscriber->OnSoundCleared(index);
    }
}

std::unique_ptr<CSoundSetting> CSoundSettings::GetSetting(int32_t index) const
{
    auto setting = std::make_unique<CSoundSetting>();
    setting->eventIndex = index;
    setting->eventName = GetSoundEventName(index);
    if (IsEventIndex(index))
        m_manager.GetScheme().GetSoundFile(setting->eventName, setting->file);
    return setting;
}

bool CSoundSettings::IsEventSet(int32_t index) const
{
    return GetSetting(index)->HasSound();
}

bool CSoundSettings::IsEventRegistered(int32_t index) const
{
    return IsEventIndex(index) && m_manager.GetScheme().HasEvent(GetSoundEventName(index));
}

void CSoundSettings::SetSetting(const CSoundSetting& setting)
{
    if (!IsEventIndex(setting.eventIndex))
        return;
    const std::wstring& name = GetSoundEventName(setting.eventIndex);
    m_manager.GetScheme().RegisterEvent(name, name, setting.GetPath());
    Notify(setting.eventIndex, setting.HasSound());
}

void CSoundSettings::SetEventSound(int32_t index, const std::wstring& path)
{
    if (!IsEventIndex(index))
        return;
    const std::wstring& name = GetSoundEventName(index);
    m_manager.GetScheme().RegisterEvent(name, name, path);
    Notify(index, !path.empty());
}

CSoundSettings& GetSoundSettings()
{
    static CSoundSettings settings(GetSoundManager());
    return settings;
}
}

#pragma once
// The program's event sounds: the eight events a sound can be chosen for,
// the settings object that reads and writes the choices in the user's sound
// scheme (through the sound manager) and tells its subscribers about
// changes, and playing an event's sound. The index of an event is also its
// priority: a lower one interrupts the sound of a higher one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSoundMgr;

enum ESoundEvent : int32_t
{
    SoundOwnDealConfirm = 0,
    SoundDealConfirm = 1,
    SoundUpdateOwnDeal = 2,
    SoundUpdateDeal = 3,
    SoundNewChatMessage = 4,
    SoundInsertPrice = 5,
    SoundUpdatePrice = 6,
    SoundDeletePrice = 7,
    SoundEventCount = 8,
};

// The event's name, its key in the sound scheme and its label; empty for an
// index outside the table.
const std::wstring& GetSoundEventName(int32_t index);

// One event's sound: the path is the folder followed by the file.
struct CSoundSetting
{
    int32_t eventIndex = 0;
    std::wstring eventName;
    std::wstring file;
    std::wstring folder;

    std::wstring GetPath() const { return folder + file; }
    bool HasSound() const { return !file.empty(); }
};

// The process-wide sound manager of the application's name; made at the
// first call, which also brings the sounds of the previous version's scheme
// over once.
CSoundMgr& GetSoundManager();
// The migration the first call runs: for the application "Zentry" whose
// scheme is not registered yet, each event's sound of the scheme "Zentry 8"
// is stored for the same event. True when it copied anything.
bool MigrateSoundScheme(CSoundMgr& manager);
// Plays the event's sound with its index as priority.
void PlaySoundEvent(int32_t index);
void PlaySoundEvent(CSoundMgr& manager, int32_t index);
// Plays a file at once (SND_ flags).
bool PlaySoundFile(const std::wstring& path, uint32_t flags);

namespace Zentry::Sounds
{
class ISoundConfigurationSubscriber
{
public:
    virtual ~ISoundConfigurationSubscriber() = default;
    virtual void OnSoundSet(int32_t /*index*/) {}
    virtual void OnSoundCleared(int32_t /*index*/) {}
};

class ISoundConfigurationPublisher
{
public:
    virtual ~ISoundConfigurationPublisher() = default;
    // Adds the subscriber once; not owned.
    virtual void Subscribe(ISoundConfigurationSubscriber& subscriber) = 0;
    virtual void Unsubscribe(ISoundConfigurationSubscriber& subscriber) = 0;
    // Every subscriber in order: OnSoundSet when set, else OnSoundCleared.
    virtual void Notify(int32_t index, bool set) = 0;
};

class ISoundSettings
{
public:
    virtual ~ISoundSettings() = default;
    // The event's stored sound path in file, folder empty.
    virtual std::unique_ptr<CSoundSetting> GetSetting(int32_t index) const = 0;
    virtual bool IsEventSet(int32_t index) const = 0;
    // The program's scheme has a key for the event.
    virtual bool IsEventRegistered(int32_t index) const = 0;
    // Stores folder followed by file, then notifies.
    virtual void SetSetting(const CSoundSetting& setting) = 0;
    virtual void SetEventSound(int32_t index, const std::wstring& path) = 0;
};

// The choices live in the sound scheme only: every read asks the manager.
class CSoundSettings : public ISoundConfigurationPublisher, public ISoundSettings
{
public:
    explicit CSoundSettings(CSoundMgr& manager) : m_manager(manager) {}

    void Subscribe(ISoundConfigurationSubscriber& subscriber) override;
    void Unsubscribe(ISoundConfigurationSubscriber& subscriber) override;
    void Notify(int32_t index, bool set) override;

    std::unique_ptr<CSoundSetting> GetSetting(int32_t index) const override;
    bool IsEventSet(int32_t index) const override;
    bool IsEventRegistered(int32_t index) const override;
    void SetSetting(const CSoundSetting& setting) override;
    void SetEventSound(int32_t index, const std::wstring& path) override;

private:
    CSoundMgr& m_manager;
    std::vector<ISoundConfigurationSubscriber*> m_subscribers;
};

// The process-wide settings over GetSoundManager.
CSoundSettings& GetSoundSettings();
}

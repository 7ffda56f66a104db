#pragma once
// The program's sound events in the user's sound scheme, and their playing.
// The scheme lives in the registry under the current user:
//   AppEvents\Schemes\Apps\<application>            default value: the application's name
//   AppEvents\Schemes\Apps\<application>\<event>\.current   default value: the sound file
//   AppEvents\EventLabels                           value <event>: the event's label
// Sounds play through the process-wide sound output (platform/gui).

#include <cstdint>
#include <map>
#include <string>

// Playing flags.
inline constexpr uint32_t SND_SYNC = 0x0;
inline constexpr uint32_t SND_ASYNC = 0x1;
inline constexpr uint32_t SND_NODEFAULT = 0x2;
inline constexpr uint32_t SND_NOSTOP = 0x10;

class CSoundScheme
{
public:
    explicit CSoundScheme(std::wstring application);

    // The application's key exists and names the application.
    bool IsRegistered() const;
    bool HasEvent(const std::wstring& event) const;
    // The event's sound file, from the cache or else the registry (the answer
    // is cached either way, and never refreshed from the registry). True with
    // a non-empty file.
    bool GetSoundFile(const std::wstring& event, std::wstring& file);
    // Caches and writes the event's sound file and its label; false when
    // either write failed.
    bool RegisterEvent(const std::wstring& event, const std::wstring& label, const std::wstring& file);

    const std::wstring& GetApplication() const noexcept { return m_application; }
    std::wstring GetKeyPath() const;

private:
    std::wstring m_application;
    std::map<std::wstring, std::wstring> m_cache; // by event, case-sensitive
};

class CSoundMgr
{
public:
    explicit CSoundMgr(std::wstring application);
    virtual ~CSoundMgr() = default;

    CSoundScheme& GetScheme() noexcept { return m_scheme; }
    // Plays a file with the playing flags; true when it started.
    bool PlayFile(const std::wstring& file, uint32_t flags);
    // Plays the event's sound; false when it has none or it did not start.
    bool PlayEvent(const std::wstring& event, uint32_t flags);
    // A smaller rank is more urgent: a more urgent event stops the sound
    // playing, any other waits until none plays (and is then not played).
    void PlayEventRanked(const std::wstring& event, int32_t rank);
    int32_t GetCurrentRank() const noexcept { return m_currentRank; }

private:
    CSoundScheme m_scheme;
    int32_t m_currentRank = 0;
};

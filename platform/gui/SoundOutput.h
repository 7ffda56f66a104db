#pragma once
// Where the program's sounds play: wave files, asynchronously, one at a time.
// The process-wide output plays through the desktop's audio (Qt Multimedia);
// tests install one of their own.

#include <string>

namespace gui
{
class ISoundOutput
{
public:
    virtual ~ISoundOutput() = default;
    // Starts playing the wave file and returns at once. With stopCurrent the
    // sound playing is stopped first; without it nothing starts while a sound
    // plays. False when nothing started (a missing or unreadable file, or a
    // sound still playing).
    virtual bool Play(const std::wstring& file, bool stopCurrent) = 0;
    virtual bool IsPlaying() const = 0;
};

// The installed output, else the desktop's.
ISoundOutput& GetSoundOutput();
// Installs an output (not owned; it must outlive its use); null restores the
// desktop's. Returns the one installed before.
ISoundOutput* SetSoundOutput(ISoundOutput* output) noexcept;

// True when the file starts as a RIFF wave file does.
bool IsWaveFile(const std::wstring& file);
}

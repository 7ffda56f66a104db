#pragma once
// A silent sound output that records what it was asked to play, installed as
// the process-wide one while it lives. A started sound plays until the test
// says it ended; files named in missing never start.

#include <set>
#include <string>
#include <vector>

#include "platform/gui/SoundOutput.h"

namespace testsupport
{
class FakeSoundOutput : public gui::ISoundOutput
{
public:
    struct Played
    {
        std::wstring file;
        bool stopCurrent;
        bool operator==(const Played&) const = default;
    };

    FakeSoundOutput() : m_previous(gui::SetSoundOutput(this)) {}
    ~FakeSoundOutput() override { gui::SetSoundOutput(m_previous); }

    bool Play(const std::wstring& file, bool stopCurrent) override
    {
        requests.push_back({file, stopCurrent});
        if ((!stopCurrent && playing) || missing.count(file))
            return false;
        started.push_back({file, stopCurrent});
        playing = true;
        return true;
    }
    bool IsPlaying() const override { return playing; }

    std::vector<Played> requests;
    std::vector<Played> started;
    std::set<std::wstring> missing;
    bool playing = false;

private:
    gui::ISoundOutput* m_previous;
};
}

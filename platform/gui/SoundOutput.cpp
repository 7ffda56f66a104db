#include "platform/gui/SoundOutput.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>

#include <QSoundEffect>
#include <QUrl>

#include "platform/text/Text.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
// Plays through one sound effect; a new sound replaces the one before.
class QtSoundOutput final : public ISoundOutput
{
public:
    bool Play(const std::wstring& file, bool stopCurrent) override
    {
        if (!stopCurrent && IsPlaying())
            return false;
        if (!IsWaveFile(file))
            return false;
        if (m_effect)
            m_effect->stop();
        // A new effect per sound: the desktop loads it anew, so a file changed
        // on disk plays as it is now.
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl::fromLocalFile(ToQString(file)));
        m_effect->play();
        return true;
    }

    bool IsPlaying() const override { return m_effect && m_effect->isPlaying(); }

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

std::atomic<ISoundOutput*> g_installed{nullptr};
}

bool IsWaveFile(const std::wstring& file)
{
    if (file.empty())
        return false;
    std::ifstream in(platform::ToUtf8(file), std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

ISoundOutput& GetSoundOutput()
{
    if (ISoundOutput* installed = g_installed.load())
        return *installed;
    static QtSoundOutput desktop;
    return desktop;
}

ISoundOutput* SetSoundOutput(ISoundOutput* output) noexcept { return g_installed.exchange(output); }
}

#include "platform/gui/SoundOutput.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
TEST(SoundOutputTest, OnlyRiffWaveFilesAreTakenForSounds)
{
    testsupport::TempDir dir;
    const struct
    {
        const char* name;
        std::string bytes;
        bool wave;
    } cases[] = {
        {"ding.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), true},
        {"mp3.wav", "ID3\x03\0\0\0\0\0\0\0\0", false},
        {"rifx.wav", std::string("RIFX\x24\0\0\0WAVE", 12), false},
        {"avi.wav", std::string("RIFF\x24\0\0\0AVI ", 12), false},
        {"short.wav", "RIFF", false},
        {"empty.wav", "", false},
    };
    for (const auto& c : cases)
    {
        testsupport::WriteFileBytes(dir / c.name, c.bytes);
        EXPECT_EQ(c.wave, gui::IsWaveFile((dir / c.name).wstring())) << c.name;
    }
    EXPECT_FALSE(gui::IsWaveFile((dir / "missing.wav").wstring()));
    EXPECT_FALSE(gui::IsWaveFile(L""));

    // The desktop's output starts nothing for a file that is not a sound.
    testsupport::EnsureGuiApplication();
    EXPECT_FALSE(gui::GetSoundOutput().Play((dir / "mp3.wav").wstring(), true));
    EXPECT_FALSE(gui::GetSoundOutput().Play((dir / "missing.wav").wstring(), true));
    EXPECT_FALSE(gui::GetSoundOutput().IsPlaying());
}
}

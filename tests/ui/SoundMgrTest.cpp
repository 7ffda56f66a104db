#include "ui/SoundMgr.h"

#include <gtest/gtest.h>

#include "tests/support/FakeRegistry.h"
#include "tests/support/gui/FakeSoundOutput.h"
#include "ui/Registry.h"

namespace
{
const wchar_t kApps[] = L"AppEvents\\Schemes\\Apps\\";

std::wstring ReadText(const std::wstring& path, const std::wstring& name)
{
    CRegistry key(L"", path, platform::kKeyRead, platform::kHkeyCurrentUser);
    std::wstring text;
    return key.Open() && key.ReadString(name, text, 512) ? text : L"<none>";
}

void WriteText(const std::wstring& path, const std::wstring& name, const std::wstring& text)
{
    CRegistry key(L"", path, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(key.OpenOrCreate(false));
    ASSERT_TRUE(key.SetString(name, text));
}

class SoundMgrTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteText(L"AppEvents\\EventLabels", L"Other", L"x"); }

    testsupport::FakeRegistry registry;
    testsupport::FakeSoundOutput output;
};

TEST_F(SoundMgrTest, RegisteringWritesTheSchemeAndTheLabel)
{
    CSoundScheme scheme(L"Zentry");
    EXPECT_FALSE(scheme.IsRegistered());
    EXPECT_TRUE(scheme.RegisterEvent(L"Insert Price", L"Insert Price label", L"/media/ding.wav"));
    EXPECT_TRUE(scheme.IsRegistered());
    EXPECT_EQ(L"Zentry", ReadText(L"AppEvents\\Schemes\\Apps\\Zentry", L""));
    EXPECT_EQ(L"/media/ding.wav", ReadText(L"AppEvents\\Schemes\\Apps\\Zentry\\Insert Price\\.current", L""));
    EXPECT_EQ(L"Insert Price label", ReadText(L"AppEvents\\EventLabels", L"Insert Price"));
    EXPECT_TRUE(scheme.HasEvent(L"Insert Price"));
    EXPECT_TRUE(scheme.HasEvent(L"insert price")); // registry names ignore case
    EXPECT_FALSE(scheme.HasEvent(L"Delete Price"));

    // A second event keeps the first; a fresh scheme reads both back.
    EXPECT_TRUE(scheme.RegisterEvent(L"Delete Price", L"Delete Price", L"/media/chord.wav"));
    CSoundScheme fresh(L"Zentry");
    std::wstring file;
    EXPECT_TRUE(fresh.GetSoundFile(L"Insert Price", file));
    EXPECT_EQ(L"/media/ding.wav", file);
    EXPECT_TRUE(fresh.GetSoundFile(L"Delete Price", file));
    EXPECT_EQ(L"/media/chord.wav", file);
}

TEST_F(SoundMgrTest, AKeyThatNamesAnotherApplicationIsNotRegisteredUntilRewritten)
{
    WriteText(std::wstring(kApps) + L"Zentry", L"", L"Someone else");
    CSoundScheme scheme(L"Zentry");
    EXPECT_FALSE(scheme.IsRegistered());
    EXPECT_FALSE(scheme.HasEvent(L"Insert Price"));
    EXPECT_TRUE(scheme.RegisterEvent(L"Insert Price", L"Insert Price", L"a.wav"));
    EXPECT_TRUE(scheme.IsRegistered());
}

TEST_F(SoundMgrTest, AMissingLabelKeyFailsButTheSchemeIsWritten)
{
    CRegistry labels(L"", L"AppEvents\\EventLabels", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(labels.Open());
    ASSERT_TRUE(labels.DeleteKey(true));
    CSoundScheme scheme(L"Zentry");
    EXPECT_FALSE(scheme.RegisterEvent(L"Update Deal", L"Update Deal", L"b.wav"));
    EXPECT_EQ(L"b.wav", ReadText(L"AppEvents\\Schemes\\Apps\\Zentry\\Update Deal\\.current", L""));
}

TEST_F(SoundMgrTest, LookUpsAreCachedEvenWhenNothingWasFound)
{
    CSoundScheme scheme(L"Zentry");
    std::wstring file = L"unchanged";
    EXPECT_FALSE(scheme.GetSoundFile(L"Insert Price", file));
    EXPECT_EQ(L"unchanged", file);
    // Set behind the scheme's back: not seen, the empty answer is cached.
    WriteText(L"AppEvents\\Schemes\\Apps\\Zentry\\Insert Price\\.current", L"", L"late.wav");
    EXPECT_FALSE(scheme.GetSoundFile(L"Insert Price", file));
    // Letter case makes another cache entry, over the same key.
    EXPECT_TRUE(scheme.GetSoundFile(L"INSERT PRICE", file));
    EXPECT_EQ(L"late.wav", file);
    // Registering refreshes the entry.
    EXPECT_TRUE(scheme.RegisterEvent(L"Insert Price", L"Insert Price", L"new.wav"));
    EXPECT_TRUE(scheme.GetSoundFile(L"Insert Price", file));
    EXPECT_EQ(L"new.wav", file);

    // A value that is not a string is no sound.
    CRegistry word(L"", L"AppEvents\\Schemes\\Apps\\Zentry\\Chat\\.current", platform::kKeyAllAccess,
                   platform::kHkeyCurrentUser);
    ASSERT_TRUE(word.Create());
    ASSERT_TRUE(word.SetDword(L"", 1));
    EXPECT_FALSE(scheme.GetSoundFile(L"Chat", file));

    // Registering an empty file clears the sound.
    EXPECT_TRUE(scheme.RegisterEvent(L"Insert Price", L"Insert Price", L""));
    EXPECT_FALSE(scheme.GetSoundFile(L"Insert Price", file));
}

TEST_F(SoundMgrTest, PlayingFilesAndEvents)
{
    CSoundMgr manager(L"Zentry");
    EXPECT_FALSE(manager.PlayEvent(L"Insert Price", SND_ASYNC)); // no sound, nothing asked
    EXPECT_TRUE(output.requests.empty());
    ASSERT_TRUE(manager.GetScheme().RegisterEvent(L"Insert Price", L"Insert Price", L"/m/ding.wav"));
    EXPECT_TRUE(manager.PlayEvent(L"Insert Price", SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(manager.PlayFile(L"/m/other.wav", SND_ASYNC | SND_NOSTOP)); // one still plays
    EXPECT_TRUE(manager.PlayFile(L"/m/other.wav", SND_ASYNC));
    using P = testsupport::FakeSoundOutput::Played;
    EXPECT_EQ((std::vector<P>{{L"/m/ding.wav", true}, {L"/m/other.wav", true}}), output.started);
}

TEST_F(SoundMgrTest, RankedEventsInterruptOnlyLessUrgentSounds)
{
    for (const wchar_t* event : {L"r1", L"r3", L"r5", L"r-1"})
        ASSERT_TRUE(CSoundScheme(L"Zentry").RegisterEvent(event, event, std::wstring(event) + L".wav"));

    struct Step
    {
        const wchar_t* event;
        int32_t rank;
        bool playing;      // whether a sound still plays when the event comes
        bool starts;
        int32_t rankAfter;
    };
    const struct
    {
        const char* name;
        int32_t startRank; // reached by playing an event of that rank first (0: fresh)
        std::vector<Step> steps;
    } cases[] = {
        {"a fresh manager never interrupts", 0,
         {{L"r3", 3, true, false, 0}, {L"r3", 3, false, true, 3}}},
        {"a negative rank interrupts a fresh manager", 0, {{L"r-1", -1, true, true, -1}}},
        {"less urgent waits for silence", 3,
         {{L"r5", 5, true, false, 3}, {L"r5", 5, false, true, 5}}},
        {"more urgent always starts", 3, {{L"r1", 1, true, true, 1}}},
        {"equal rank waits too", 3, {{L"r3", 3, true, false, 3}}},
    };
    for (const auto& c : cases)
    {
        CSoundMgr manager(L"Zentry");
        if (c.startRank != 0)
        {
            manager.PlayEventRanked(L"r-1", -1);
            output.playing = false;
            manager.PlayEventRanked(std::wstring(L"r") + std::to_wstring(c.startRank), c.startRank);
            ASSERT_EQ(c.startRank, manager.GetCurrentRank()) << c.name;
        }
        for (const Step& step : c.steps)
        {
            output.playing = step.playing;
            output.started.clear();
            manager.PlayEventRanked(step.event, step.rank);
            EXPECT_EQ(step.starts, !output.started.empty()) << c.name;
            EXPECT_EQ(step.rankAfter, manager.GetCurrentRank()) << c.name;
        }
    }

    // A more urgent event takes the rank even when its sound cannot start.
    CSoundMgr manager(L"Zentry");
    output.playing = false;
    manager.PlayEventRanked(L"r-1", -1);
    output.playing = false;
    manager.PlayEventRanked(L"r5", 5);
    output.missing.insert(L"r1.wav");
    manager.PlayEventRanked(L"r1", 1);
    EXPECT_EQ(1, manager.GetCurrentRank());
}
}

#include <filesystem>
#include <string>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "settings/SoundOptionPropertyPage.h"
#include "settings/SoundSettings.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FakeSoundOutput.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/Registry.h"
#include "ui/SoundMgr.h"
#include "tests/app/DialogScript.h"

namespace soundpagetest
{
using namespace Zentry::Sounds;

struct SoundPageTest : ::testing::Test
{
    SoundPageTest()
    {
        testsupport::EnsureGuiApplication();
        testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE);
        CRegistry labels(L"", L"AppEvents\\EventLabels", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
        labels.OpenOrCreate(false);
        for (const char* name : {"ding.wav", "chord.WAV", "notes.txt"})
            testsupport::WriteFileBytes(media / name, "RIFF....WAVE");
        folder = media.Path().wstring() + L"/";
    }

    QListWidget* List() const { return qobject_cast<QListWidget*>(page->GetDlgItem(CSoundOptionPropertyPage::kEventList)); }
    QComboBox* Combo() const { return qobject_cast<QComboBox*>(page->GetDlgItem(CSoundOptionPropertyPage::kSoundCombo)); }
    QWidget* Item(int id) const { return page->GetDlgItem(id); }
    std::vector<std::wstring> Entries() const
    {
        std::vector<std::wstring> entries;
        for (int i = 0; i < Combo()->count(); ++i)
            entries.push_back(Combo()->itemText(i).toStdWString());
        return entries;
    }
    void SelectEvent(int index) { dialogscript::ChooseRow(*page, CSoundOptionPropertyPage::kEventList, index); }
    void Choose(const std::wstring& entry)
    {
        const int found = Combo()->findText(QString::fromStdWString(entry), Qt::MatchFixedString);
        ASSERT_GE(found, 0);
        Combo()->setCurrentIndex(found);
        Combo()->activated(found);
    }
    void Open()
    {
        page = std::make_unique<CSoundOptionPropertyPage>(settings, folder);
        ASSERT_TRUE(page->Create(nullptr));
    }
    void Show()
    {
        page->show();
        testsupport::ProcessEvents();
    }

    testsupport::FakeRegistry registry;
    testsupport::FakeSoundOutput output;
    testsupport::AnsweringPrompter prompter;
    testsupport::AnsweringFileDialog files;
    testsupport::TempDir media;
    std::wstring folder;
    CSoundMgr manager{L"Zentry8"};
    CSoundSettings settings{manager};
    std::unique_ptr<CSoundOptionPropertyPage> page;
};

TEST_F(SoundPageTest, TheEventsAndTheirSoundsAreShownShortAndStoredWhole)
{
    settings.SetEventSound(SoundInsertPrice, folder + L"ding.wav");
    settings.SetEventSound(SoundDeletePrice, L"/other/beep.wav");
    Open();

    ASSERT_EQ(List()->count(), SoundEventCount);
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("Own Deal Confirm"));
    EXPECT_EQ(List()->item(7)->text(), QStringLiteral("Delete Price"));
    // "(None)", the folder's wave files, and the other chosen file at 1.
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"(None)", L"/other/beep.wav", L"chord.WAV", L"ding.wav"}));
    EXPECT_EQ(page->GetRecord(SoundInsertPrice).file, L"ding.wav");
    EXPECT_EQ(page->GetRecord(SoundInsertPrice).folder, folder);
    EXPECT_FALSE(Combo()->isEnabled());
    EXPECT_FALSE(Item(CSoundOptionPropertyPage::kBrowseButton)->isEnabled());
    Show();
    EXPECT_FALSE(Item(CSoundOptionPropertyPage::kSystemSoundsButton)->isVisible());

    SelectEvent(SoundInsertPrice);
    EXPECT_TRUE(Combo()->isEnabled());
    EXPECT_TRUE(Item(CSoundOptionPropertyPage::kBrowseButton)->isEnabled());
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("ding.wav"));
    testsupport::GrabToPng(*page, "settings_sounds_page");
    SelectEvent(SoundNewChatMessage);
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("(None)"));

    // Choices: a folder file, a full path, then none.
    EXPECT_FALSE(page->IsModified());
    Choose(L"chord.WAV");
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(page->GetRecord(SoundNewChatMessage).GetPath(), folder + L"chord.WAV");
    SelectEvent(SoundUpdatePrice);
    Choose(L"/other/beep.wav");
    EXPECT_EQ(page->GetRecord(SoundUpdatePrice).folder, L"");
    SelectEvent(SoundInsertPrice);
    Choose(L"(None)");
    EXPECT_FALSE(page->GetRecord(SoundInsertPrice).HasSound());

    // Play: the chosen sound at once.
    SelectEvent(SoundUpdatePrice);
    static_cast<QPushButton*>(Item(CSoundOptionPropertyPage::kPlayButton))->click();
    ASSERT_EQ(output.started.size(), 1u);
    EXPECT_EQ(output.started[0].file, L"/other/beep.wav");

    // Nothing is stored until the page applies; then all eight.
    EXPECT_TRUE(settings.IsEventSet(SoundInsertPrice));
    page->Apply();
    EXPECT_FALSE(page->IsModified());
    EXPECT_FALSE(settings.IsEventSet(SoundInsertPrice));
    EXPECT_EQ(settings.GetSetting(SoundNewChatMessage)->file, folder + L"chord.WAV");
    EXPECT_EQ(settings.GetSetting(SoundUpdatePrice)->file, L"/other/beep.wav");
    EXPECT_EQ(settings.GetSetting(SoundDeletePrice)->file, L"/other/beep.wav");
}

TEST_F(SoundPageTest, BrowsingTakesWaveFilesOnly)
{
    Open();
    Show();
    SelectEvent(SoundDealConfirm);
    files.answers = {L"/music/song.mp3", folder + L"BELL.WAV", L"/other/Horn.wav", L"/OTHER/horn.WAV", L""};
    auto browse = [&] {
        static_cast<QPushButton*>(Item(CSoundOptionPropertyPage::kBrowseButton))->click();
    };
    browse();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The file does not appear to be a valid wav file");
    EXPECT_EQ(prompter.asked[0].caption, platform::GetApplicationTitle());
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK);
    EXPECT_FALSE(page->GetRecord(SoundDealConfirm).HasSound());
    EXPECT_FALSE(page->IsModified());

    // A file of the sound folder is shown by its name; "WAV" is a wave file.
    browse();
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("BELL.WAV"));
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(page->GetRecord(SoundDealConfirm).GetPath(), folder + L"BELL.WAV");
    EXPECT_TRUE(page->IsModified());
    // Another file keeps its path; the same text again is not added twice.
    browse();
    const int count = Combo()->count();
    browse();
    EXPECT_EQ(Combo()->count(), count);
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("/other/Horn.wav"));
    EXPECT_EQ(files.asked.back().extension, L".wav");
    browse(); // cancelled: nothing changes
    EXPECT_EQ(page->GetRecord(SoundDealConfirm).file, L"/other/Horn.wav");
}
}

#pragma once
// The sounds page of the options sheet: the eight events in a list, and for
// the one selected its sound chosen in a combo box: "(None)", the wave files
// of the desktop's sound folder, files chosen before, or a file browsed for.
// A file of the sound folder is shown by its name and stored with the
// folder; any other by its full path. The play button plays the chosen
// sound. OK or Apply stores all eight choices through the sound settings,
// which tell their subscribers.

#include <array>
#include <cstdint>
#include <string>

#include "settings/OptionPropertyPage.h"
#include "settings/SoundSettings.h"

class QComboBox;
class QListWidget;

// The desktop's shared sound folder: "sounds" under the first XDG data
// folder that has one (else under the first), ending in "/".
std::wstring GetSoundMediaFolder();

namespace Zentry::Sounds
{
class CSoundOptionPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 237;
    static constexpr int kEventList = 1721;
    static constexpr int kSoundCombo = 1720;
    static constexpr int kPlayButton = 1529;
    static constexpr int kPlayBitmap = 235;
    static constexpr int kBrowseButton = 1638;
    static constexpr int kSystemSoundsButton = 1722;
    static constexpr const wchar_t* kNone = L"(None)";
    static constexpr const wchar_t* kNotWaveText = L"The file does not appear to be a valid wav file";

    explicit CSoundOptionPropertyPage(ISoundSettings& settings, std::wstring mediaFolder = GetSoundMediaFolder());

    bool IsModified() const override { return m_modified; }
    // Stores the eight choices and clears the modified flag.
    void Commit() override;
    void Apply() { Commit(); }

    const CSoundSetting& GetRecord(int32_t index) const { return m_records.at(static_cast<size_t>(index)); }
    const std::wstring& GetMediaFolder() const noexcept { return m_mediaFolder; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    QListWidget* GetEventList() const;
    QComboBox* GetSoundCombo() const;
    void EnableChoice(bool enable);
    void OnEventSelected();
    void OnSoundChosen();
    void OnPlay();
    void OnBrowse();
    int SelectedEvent() const;
    // Stores every record in index order.
    void StoreRecords();

    ISoundSettings& m_settings;
    std::array<CSoundSetting, SoundEventCount> m_records;
    std::wstring m_mediaFolder;
    bool m_eventSelected = false;
    bool m_modified = false;
};
}

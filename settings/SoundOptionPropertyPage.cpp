#include "settings/SoundOptionPropertyPage.h"

#include <cstdlib>
#include <filesystem>

#include <QComboBox>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

#include "platform/files/File.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"
#include "platform/gui/Resources.h"
#include "settings/ConfigurationFolder.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/SoundMgr.h"

namespace
{
constexpr const wchar_t* kWaveExtension = L".wav";

QString ToQ(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

std::wstring Upper(const std::wstring& text)
{
    return QString::fromStdWString(text).toUpper().toStdWString();
}

// A full path stands where a drive path would: it is kept whole.
bool IsFullPath(const std::wstring& text)
{
    return !text.empty() && text.front() == L'/';
}

// The combo's exact-string search: the whole text, without regard to case.
int FindExact(const QComboBox& combo, const std::wstring& text)
{
    return combo.findText(ToQ(text), Qt::MatchFixedString);
}
}

std::wstring GetSoundMediaFolder()
{
    std::vector<std::filesystem::path> folders;
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size())
    {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::filesystem::path folder(list.substr(start, end - start));
        if (folder.is_absolute())
            folders.push_back(folder / "sounds");
        start = end + 1;
    }
    if (folders.empty())
        folders.push_back("/usr/share/sounds");
    std::filesystem::path chosen = folders.front();
    for (const std::filesystem::path& folder : folders)
    {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
        {
            chosen = folder;
            break;
        }
    }
    std::wstring text = platform::FromUtf8(chosen.lexically_normal().string());
    if (text.empty() || text.back() != L'/')
        text += L'/';
    return text;
}

namespace Zentry::Sounds
{
CSoundOptionPropertyPage::CSoundOptionPropertyPage(ISoundSettings& settings, std::wstring mediaFolder)
    : COptionPropertyPage(kTemplateId), m_settings(settings), m_mediaFolder(std::move(mediaFolder))
{
    for (int32_t index = 0; index < SoundEventCount; ++index)
    {
        m_records[static_cast<size_t>(index)].eventIndex = index;
        m_records[static_cast<size_t>(index)].eventName = GetSoundEventName(index);
    }
}

QListWidget* CSoundOptionPropertyPage::GetEventList() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(kEventList));
}

QComboBox* CSoundOptionPropertyPage::GetSoundCombo() const
{
    return qobject_cast<QComboBox*>(GetDlgItem(kSoundCombo));
}

bool CSoundOptionPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    if (auto* play = qobject_cast<QPushButton*>(GetDlgItem(kPlayButton)))
    {
        const QPixmap image = gui::LoadBitmapResource(kPlayBitmap);
        if (!image.isNull())
        {
            play->setIcon(QIcon(image));
            play->setIconSize(image.size());
        }
    }
    // No desktop sound panel knows the program's scheme.
    if (QWidget* system = GetDlgItem(kSystemSoundsButton))
        system->hide();

    QListWidget* list = GetEventList();
    for (int32_t index = 0; index < SoundEventCount; ++index)
    {
        const std::unique_ptr<CSoundSetting> setting = m_settings.GetSetting(index);
        CSoundSetting& record = m_records[static_cast<size_t>(index)];
        record = *setting;
        if (!m_mediaFolder.empty() && record.file.compare(0, m_mediaFolder.size(), m_mediaFolder) == 0)
        {
            record.folder = m_mediaFolder;
            record.file.erase(0, m_mediaFolder.size());
        }
        if (list)
            list->addItem(ToQ(record.eventName));
    }

    if (QComboBox* combo = GetSoundCombo())
    {
        combo->addItem(ToQ(kNone));
        std::vector<std::wstring> names;
        try
        {
            ListFolder(kWaveExtension, m_mediaFolder, names);
        }
        catch (const std::exception&)
        {
            // No sound folder: only the files chosen before are offered.
        }
        for (const std::wstring& name : names)
            combo->addItem(ToQ(name));
        for (const CSoundSetting& record : m_records)
            if (record.HasSound() && FindExact(*combo, record.file) < 0)
                combo->insertItem(1, ToQ(record.file));
        combo->setCurrentIndex(-1);
    }
    if (list)
        list->setCurrentRow(-1);
    m_eventSelected = false;
    EnableChoice(false);
    return true;
}

void CSoundOptionPropertyPage::EnableChoice(bool enable)
{
    if (QComboBox* combo = GetSoundCombo())
    {
        combo->setEnabled(enable);
        // White while it can be used.
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Base, enable ? QColor(Qt::white) : QPalette().color(QPalette::Base));
        palette.setColor(QPalette::Button, enable ? QColor(Qt::white) : QPalette().color(QPalette::Button));
        combo->setPalette(palette);
    }
    EnableDlgItem(this, kBrowseButton, enable);
}

int CSoundOptionPropertyPage::SelectedEvent() const
{
    const QListWidget* list = GetEventList();
    const int row = list ? list->currentRow() : -1;
    return row >= 0 && row < SoundEventCount ? row : -1;
}

bool CSoundOptionPropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kEventList:
        if (code == gui::LBN_SELCHANGE)
            OnEventSelected();
        return true;
    case kSoundCombo:
        if (code == gui::CBN_SELCHANGE)
            OnSoundChosen();
        return true;
    case kPlayButton:
        if (code == gui::BN_CLICKED)
            OnPlay();
        return true;
    case kBrowseButton:
        if (code == gui::BN_CLICKED)
            OnBrowse();
        return true;
    default:
        return COptionPropertyPage::OnCommand(id, code);
    }
}

void CSoundOptionPropertyPage::OnEventSelected()
{
    const int index = SelectedEvent();
    if (index < 0)
        return;
    m_eventSelected = true;
    EnableChoice(true);
    QComboBox* combo = GetSoundCombo();
    if (!combo)
        return;
    const CSoundSetting& record = m_records[static_cast<size_t>(index)];
    // The combo's select-string search: the first entry that begins with the
    // text, without regard to case.
    const int found = combo->findText(ToQ(record.HasSound() ? record.file : std::wstring(kNone)), Qt::MatchStartsWith);
    combo->setCurrentIndex(found);
}

void CSoundOptionPropertyPage::OnSoundChosen()
{
    const int index = SelectedEvent();
    QComboBox* combo = GetSoundCombo();
    if (!m_eventSelected || index < 0 || !combo || combo->currentIndex() < 0)
        return;
    CSoundSetting& record = m_records[static_cast<size_t>(index)];
    const std::wstring entry = combo->currentText().toStdWString();
    if (entry == kNone)
    {
        record.file.clear();
        record.folder.clear();
    }
    else
    {
        record.file = entry;
        record.folder = IsFullPath(entry) ? std::wstring() : m_mediaFolder;
    }
    m_modified = true;
    SetModified(true);
}

void CSoundOptionPropertyPage::OnPlay()
{
    const int index = SelectedEvent();
    const QComboBox* combo = GetSoundCombo();
    if (!m_eventSelected || index < 0 || !combo || combo->currentIndex() < 0)
        return;
    const std::wstring path = m_records[static_cast<size_t>(index)].GetPath();
    if (!path.empty())
        PlaySoundFile(path, SND_ASYNC | SND_NODEFAULT);
}

void CSoundOptionPropertyPage::OnBrowse()
{
    platform::FileDialogRequest request;
    request.save = false;
    request.title = L"Open";
    request.filterName = L"Wav files (*.wav)";
    request.extension = kWaveExtension;
    request.owner = this;
    if (!platform::PromptFileName(request))
        return;
    const std::wstring& path = request.fileName;
    const std::filesystem::path chosen(platform::ToNativePath(path));
    const std::wstring extension = QString::fromStdString(chosen.extension().string()).toLower().toStdWString();
    if (extension != kWaveExtension)
    {
        platform::MessageBox(kNotWaveText, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    std::wstring entry = path;
    if (!m_mediaFolder.empty() && Upper(path).compare(0, m_mediaFolder.size(), Upper(m_mediaFolder)) == 0)
        entry = path.substr(m_mediaFolder.size());
    QComboBox* combo = GetSoundCombo();
    if (!combo)
        return;
    int found = FindExact(*combo, entry);
    if (found < 0)
    {
        combo->insertItem(1, ToQ(entry));
        found = 1;
    }
    combo->setCurrentIndex(found);
    OnSoundChosen();
}

void CSoundOptionPropertyPage::StoreRecords()
{
    for (const CSoundSetting& record : m_records)
        m_settings.SetSetting(record);
}

void CSoundOptionPropertyPage::Commit()
{
    StoreRecords();
    m_modified = false;
}
}

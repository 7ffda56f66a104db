#include "settings/PersistableDataManager.h"

#include <cerrno>
#include <sstream>

#include "foundation/FileUtility.h"
#include "foundation/WindowsErrorText.h"
#include "platform/system/DebugOutput.h"
#include "settings/PersistableObject.h"
#include "settings/PersistenceWarning.h"

namespace
{
constexpr const wchar_t* kLaterVersionText = L"The file was written by a later version of the program.";
}

CPersistableDataManager::CPersistableDataManager(std::unique_ptr<CReader> reader, int mode)
    : m_reader(std::move(reader)), m_mode(mode)
{
    if (m_mode != kLoadAndSave && m_mode != kLoadOnly)
        return;
    try
    {
        m_initialLoad = Load() ? kFileRead : kFileNotRead;
    }
    catch (const CReader::XInvalidReadOperation& e)
    {
        m_initialLoad = kReadFailed;
        m_sections.clear();
        if (m_mode == kLoadAndSave)
            KeepUnreadableFile();
        ShowPersistenceWarning(ReadFailureText(m_reader->GetPath(), e.GetMessage(), m_keptUnreadable));
    }
}

bool CPersistableDataManager::KeepUnreadableFile()
{
    // Only the file that the next save writes over needs keeping.
    if (!m_unreadable || m_reader->GetPath() != m_reader->GetWritePath())
        return true;
    const std::wstring path = m_reader->GetPath();
    const std::wstring kept = kx::file::KeepUnreadableFile(path);
    if (kept.empty() && kx::file::FileExists(path))
        return false;
    m_keptUnreadable = kept;
    m_unreadable = false;
    return true;
}

CPersistableDataManager::~CPersistableDataManager()
{
    if (m_mode == kLoadAndSave || m_mode == kSaveOnly)
    {
        bool saved = false;
        std::wstring cause;
        try
        {
            errno = 0;
            saved = Save();
            if (!saved)
            {
                std::wostringstream text;
                AppendWindowsErrorText(text, static_cast<uint32_t>(errno));
                cause = text.str();
            }
        }
        catch (const std::exception& e)
        {
            cause = GetExceptionMessage(e);
        }
        if (!saved)
            platform::OutputDebugString(L"Could not save the settings file \"" + m_reader->GetPath() + L"\": " +
                                        cause);
    }
}

bool CPersistableDataManager::Load()
{
    OnLoadStarted();
    m_operation = kLoading;
    m_sections.clear();
    struct Idle
    {
        int& operation;
        ~Idle() { operation = kIdle; }
    } idle{m_operation};
    m_unreadable = false;
    try
    {
        return m_reader->Load(*this);
    }
    catch (const CReader::XInvalidReadOperation&)
    {
        m_unreadable = true;
        throw;
    }
}

bool CPersistableDataManager::TryLoad()
{
    try
    {
        return Load();
    }
    catch (const CReader::XInvalidReadOperation&)
    {
        if (m_mode == kLoadAndSave || m_mode == kSaveOnly)
            KeepUnreadableFile();
        return false;
    }
}

bool CPersistableDataManager::Save()
{
    // An unreadable file that cannot be kept is not written over.
    if (!KeepUnreadableFile())
        return false;
    m_operation = kSaving;
    struct Idle
    {
        int& operation;
        ~Idle() { operation = kIdle; }
    } idle{m_operation};
    return m_reader->Save(*this);
}

void CPersistableDataManager::AddSection(std::unique_ptr<CPersistableDetails> section)
{
    section = PrepareSection(std::move(section));
    if (!section)
        return;
    CPersistableDetails& added = *section;
    m_sections.emplace(added.GetName(), std::move(section));
    OnSectionLoaded(added);
}

const CPersistableDetails* CPersistableDataManager::GetSection(size_t index) const
{
    if (index >= m_sections.size())
        return nullptr;
    return std::next(m_sections.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

bool CPersistableDataManager::OnLoadFinished()
{
    return true;
}

void CPersistableDataManager::OnLoadStarted() {}

void CPersistableDataManager::OnSectionLoaded(CPersistableDetails&) {}

void CPersistableDataManager::OnEntryFound(const CPersistableDetails&, IPersistableObject&, int) {}

CPersistableDetails* CPersistableDataManager::FindEntry(CPersistableDetails& record, const std::wstring& name, int)
{
    return record.FindChild(name);
}

void CPersistableDataManager::RemoveEntry(CPersistableDetails& record, const std::wstring& name, int)
{
    record.RemoveChild(name);
}

std::unique_ptr<CPersistableDetails> CPersistableDataManager::PrepareSection(
    std::unique_ptr<CPersistableDetails> section)
{
    return section;
}

void CPersistableDataManager::LoadObject(IPersistableObject& object)
{
    const std::wstring name = object.GetPersistName();
    const auto last = m_sections.upper_bound(name);
    if (last == m_sections.begin())
        return;
    const auto found = std::prev(last);
    if (found->first != name)
        return;
    // The section leaves the store before the object sees it, so an object
    // that throws cannot be fed the same section twice.
    std::unique_ptr<CPersistableDetails> section = std::move(found->second);
    m_sections.erase(found);
    if (m_operation == kLoading)
        object.LoadAndNotify(*section);
    else
        object.Load(*section);
    OnEntryFound(*section, object, m_operation);
}

void CPersistableDataManager::RemoveSections(const IPersistableObject& object)
{
    m_sections.erase(object.GetPersistName());
}

void CPersistableDataManager::SaveObject(IPersistableObject& object)
{
    const std::wstring name = object.GetPersistName();
    auto section = std::make_unique<CPersistableDetails>(name);
    CPersistableDetails& record = *section;
    m_sections.emplace(name, std::move(section));
    object.Save(record);
}

CPersistableDetails* CPersistableDataManager::FindSectionByPath(const Path& path, bool onlyLook)
{
    if (path.empty())
        return nullptr;
    CPersistableDetails* record = nullptr;
    const auto found = m_sections.find(path.front());
    if (found != m_sections.end())
        record = found->second.get();
    else if (onlyLook)
        return nullptr;
    else
    {
        auto section = std::make_unique<CPersistableDetails>(path.front());
        record = section.get();
        m_sections.emplace(path.front(), std::move(section));
    }
    for (size_t i = 1; i < path.size(); ++i)
    {
        CPersistableDetails* child = record->FindChild(path[i]);
        if (!child)
        {
            if (onlyLook)
                return nullptr;
            child = record->AddChild(std::make_unique<CPersistableDetails>(path[i]));
        }
        record = child;
    }
    return record;
}

void CPersistableDataManager::LoadObjectAtPath(const Path& path, IPersistableObject& object)
{
    CPersistableDetails* record = FindSectionByPath(path, true);
    if (!record)
        return;
    const std::wstring name = object.GetPersistName();
    CPersistableDetails* entry = FindEntry(*record, name, m_operation);
    if (!entry)
        return;
    OnEntryFound(*entry, object, m_operation);
    if (m_operation == kLoading)
        object.LoadAndNotify(*entry);
    else
        object.Load(*entry);
    RemoveEntry(*record, name, m_operation);
}

void CPersistableDataManager::SaveObjectAtPath(const Path& path, IPersistableObject& object)
{
    CPersistableDetails* record = FindSectionByPath(path, false);
    if (!record)
        return;
    CPersistableDetails* child = record->AddChild(std::make_unique<CPersistableDetails>(object.GetPersistName()));
    object.Save(*child);
}

void CPersistableDataManager::RemoveObjectAtPath(const Path& path, IPersistableObject& object)
{
    if (CPersistableDetails* record = FindSectionByPath(path, true))
        record->RemoveChild(object.GetPersistName());
}

CPersistableDetails* CPersistableDataManager::FindAtPath(const Path& path, const std::wstring& name)
{
    CPersistableDetails* record = FindSectionByPath(path, true);
    return record ? FindEntry(*record, name, m_operation) : nullptr;
}

void CPersistableDataManager::RemoveAtPath(const Path& path, const std::wstring& name)
{
    if (CPersistableDetails* record = FindSectionByPath(path, true))
        record->RemoveChild(name);
}

bool CPersistableDataManager::ReplaceAtPath(const Path& path, const CPersistableDetails& record)
{
    CPersistableDetails* target = FindSectionByPath(path, false);
    if (!target)
        return false;
    auto copy = std::make_unique<CPersistableDetails>(record);
    target->RemoveChild(record.GetName());
    target->AddChild(std::move(copy));
    return true;
}

void CPersistableDataManager::RenameSection(std::unique_ptr<CReader> reader, const std::wstring& oldName,
                                            const std::wstring& newName)
{
    m_reader = std::move(reader);
    const auto found = m_sections.find(oldName);
    if (found == m_sections.end())
        return;
    auto renamed = std::make_unique<CPersistableDetails>(newName);
    const CPersistableDetails& old = *found->second;
    for (size_t i = 0; i < old.GetChildCount(); ++i)
        renamed->AddChild(std::make_unique<CPersistableDetails>(*old.GetChildAt(i)));
    m_sections.erase(found);
    m_sections.emplace(newName, std::move(renamed));
}

ESettingsFileLoad LoadSettingsFileAtStartUp(std::unique_ptr<CReader> reader, IPersistableObject& object)
{
    const std::wstring path = reader->GetPath();
    // A manager that saves keeps a damaged file aside as it reads it (its
    // warning says where); it is told to write nothing itself.
    CPersistableDataManager manager(std::move(reader), CPersistableDataManager::kLoadAndSave);
    manager.SetMode(CPersistableDataManager::kNeither);
    manager.LoadObject(object);
    switch (manager.GetInitialLoad())
    {
    case CPersistableDataManager::kFileRead: return ESettingsFileLoad::Read;
    case CPersistableDataManager::kReadFailed:
        return manager.GetKeptUnreadableFile().empty() && kx::file::FileExists(path) ? ESettingsFileLoad::Unreadable
                                                                                      : ESettingsFileLoad::KeptAside;
    default: break;
    }
    if (!kx::file::FileExists(path))
        return ESettingsFileLoad::Absent;
    // A file of a later version reads as none: it is kept aside as well.
    const std::wstring kept = kx::file::KeepUnreadableFile(path);
    ShowPersistenceWarning(ReadFailureText(path, kLaterVersionText, kept));
    return kept.empty() ? ESettingsFileLoad::Unreadable : ESettingsFileLoad::KeptAside;
}

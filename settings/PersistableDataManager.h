#pragma once
// The sections of one persisted file held in memory: loaded through the
// manager's reader, handed to the persistable objects named like them, filled
// by the objects that save themselves, and written back through the reader.
// Sections are ordered by name (ordinal UTF-16), sections of equal name in
// the order they were added. The mode fixed at construction says whether the
// manager loads at construction and saves at destruction:
//   0 both, 1 loads only, 2 saves only, 3 neither.
// A read failure at construction is shown in a warning box that names the
// file, and the manager starts empty; a failed save at destruction is written
// to the debugger output with the path and the cause.
//
// A file that could not be read is never written over: before the manager
// writes in its place, the file is kept beside itself under a name of its
// own (see KeepUnreadableFile), and the warning says where. A manager that
// saves does so at the read failure itself; one that only loads when its
// Save is called.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "settings/PersistableDetails.h"
#include "settings/Reader.h"

class IPersistableObject;

class CPersistableDataManager
{
public:
    // A section's name, then the names of nested children.
    using Path = std::vector<std::wstring>;

    enum EMode : int
    {
        kLoadAndSave = 0,
        kLoadOnly = 1,
        kSaveOnly = 2,
        kNeither = 3,
    };
    enum EOperation : int
    {
        kIdle = 0,
        kLoading = 1,
        kSaving = 2,
    };

    CPersistableDataManager(std::unique_ptr<CReader> reader, int mode);
    CPersistableDataManager(const CPersistableDataManager&) = delete;
    CPersistableDataManager& operator=(const CPersistableDataManager&) = delete;
    virtual ~CPersistableDataManager();

    // How the load at construction went.
    enum EInitialLoad : int
    {
        kNotLoaded = 0, // modes 2 and 3
        kFileRead = 1,  // the reader loaded the file
        kFileNotRead = 2, // the reader answered false: no file, or a newer version
        kReadFailed = 3,  // the file could not be read: the manager started empty
    };

    int GetMode() const noexcept { return m_mode; }
    // Changes what the destructor does (modes 0 and 2 save).
    void SetMode(int mode) noexcept { m_mode = mode; }
    EInitialLoad GetInitialLoad() const noexcept { return m_initialLoad; }
    // Where the last file that could not be read was kept; empty when none was.
    const std::wstring& GetKeptUnreadableFile() const noexcept { return m_keptUnreadable; }
    int GetOperation() const noexcept { return m_operation; }
    const CReader& GetReader() const noexcept { return *m_reader; }

    // Deletes every section and reads the file; the reader's result. The
    // reader's exception passes on.
    bool Load();
    // Load, with a read failure answered false; the sections read before the
    // failure stay.
    bool TryLoad();
    // Writes the sections through the reader; its result.
    bool Save();

    // Used by the readers: the prepared section is added under its name.
    void AddSection(std::unique_ptr<CPersistableDetails> section);
    using Sections = std::multimap<std::wstring, std::unique_ptr<CPersistableDetails>, platform::Utf16Less>;

    size_t GetSectionCount() const noexcept { return m_sections.size(); }
    // The section at this position in section order, or null. It walks the
    // sections up to the position: a walk over all of them (the writers')
    // goes through GetSections.
    const CPersistableDetails* GetSection(size_t index) const;
    const Sections& GetSections() const noexcept { return m_sections; }
    // Called by the binary reader at the end of a load; its result is the
    // load's.
    virtual bool OnLoadFinished();

    // The section added last under the object's name feeds the object once
    // and is deleted; nothing without one.
    void LoadObject(IPersistableObject& object);
    // Deletes every section under the object's name.
    void RemoveSections(const IPersistableObject& object);
    // Adds a new section under the object's name and lets the object save
    // into it; older sections of that name stay.
    void SaveObject(IPersistableObject& object);

    // The record the path names; with onlyLook false, missing sections and
    // children are created on the way.
    CPersistableDetails* FindSectionByPath(const Path& path, bool onlyLook);
    void LoadObjectAtPath(const Path& path, IPersistableObject& object);
    void SaveObjectAtPath(const Path& path, IPersistableObject& object);
    void RemoveObjectAtPath(const Path& path, IPersistableObject& object);
    CPersistableDetails* FindAtPath(const Path& path, const std::wstring& name);
    void RemoveAtPath(const Path& path, const std::wstring& name);
    // Replaces the path record's child named like the record by a copy of
    // it; false when the path names no record.
    bool ReplaceAtPath(const Path& path, const CPersistableDetails& record);
    // Takes the new reader; the first section of the old name becomes a
    // section of the new name holding copies of its children (not its values).
    void RenameSection(std::unique_ptr<CReader> reader, const std::wstring& oldName, const std::wstring& newName);

protected:
    // Called at the start of every Load, before the sections are deleted.
    virtual void OnLoadStarted();
    virtual void OnSectionLoaded(CPersistableDetails& section);
    virtual void OnEntryFound(const CPersistableDetails& entry, IPersistableObject& object, int operation);
    virtual CPersistableDetails* FindEntry(CPersistableDetails& record, const std::wstring& name, int operation);
    virtual void RemoveEntry(CPersistableDetails& record, const std::wstring& name, int operation);
    virtual std::unique_ptr<CPersistableDetails> PrepareSection(std::unique_ptr<CPersistableDetails> section);

private:
    std::unique_ptr<CReader> m_reader;
    int m_mode;
    int m_operation = kIdle;
    // Keeps the file that could not be read out of the way of the next save;
    // false when it is still in the way.
    bool KeepUnreadableFile();

    EInitialLoad m_initialLoad = kNotLoaded;
    // The reader's file failed to read, and nothing was written over it since.
    bool m_unreadable = false;
    std::wstring m_keptUnreadable;
    Sections m_sections;
};

// How the start-up read of a settings file went.
enum class ESettingsFileLoad
{
    Read,       // the file was read
    Absent,     // there is no file
    KeptAside,  // the file could not be read (damaged, or of a later version):
                // it was kept aside and the warning says where, so that what
                // is saved later takes its place
    Unreadable, // the file could not be read and could not be kept aside: it
                // must not be written over
};

// Reads the object from the reader's file once, at start-up, keeping a file
// that cannot be read aside (see ESettingsFileLoad).
ESettingsFileLoad LoadSettingsFileAtStartUp(std::unique_ptr<CReader> reader, IPersistableObject& object);

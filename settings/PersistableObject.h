#pragma once
// An object that persists itself as a named details record: settings
// objects, favourites lists and (through IPersistableWindow) windows. The data
// managers hand each object the record stored under its persistence name and
// collect the records the objects save.

#include <string>

class CPersistableDetails;
class IPersistableWindow;

class IPersistableObject
{
public:
    IPersistableObject() = default;
    IPersistableObject(const IPersistableObject&) = default;
    IPersistableObject& operator=(const IPersistableObject&) = default;
    virtual ~IPersistableObject() = default;

    // The name of the object's section.
    virtual std::wstring GetPersistName() const = 0;
    virtual void Load(const CPersistableDetails& details) = 0;
    virtual void Save(CPersistableDetails& details) = 0;
    // Called after Load by LoadAndNotify; nothing by default.
    virtual void OnLoaded(const CPersistableDetails& details);

    // Load and OnLoaded with the restoring flag set; the flag's previous
    // value is put back also when either throws. The data managers load
    // through it while they load a whole file.
    void LoadAndNotify(const CPersistableDetails& details);
    // True only while LoadAndNotify runs: a restore from a workspace or file,
    // as opposed to other loads.
    bool IsLoading() const noexcept { return m_restoring; }

    // The object as a persistable window, or null when it is none.
    virtual IPersistableWindow* AsPersistableWindow() noexcept { return nullptr; }

private:
    bool m_restoring = false;
};

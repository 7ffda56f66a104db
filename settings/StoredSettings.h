#pragma once
// A settings object whose values the client keeps but does not use yet: it
// takes the record stored under its name as it stands and stores it back
// unchanged, so a file shared with other installations loses nothing.

#include <memory>
#include <string>

#include "settings/PersistableObject.h"

class CPersistableDetails;

class CStoredSettings : public IPersistableObject
{
public:
    explicit CStoredSettings(std::wstring persistName);
    CStoredSettings(const CStoredSettings& other);
    CStoredSettings& operator=(const CStoredSettings& other);
    ~CStoredSettings() override;

    std::wstring GetPersistName() const override { return m_persistName; }
    // Keeps a copy of the record's values and children.
    void Load(const CPersistableDetails& details) override;
    // Writes the kept values and children; nothing before a load.
    void Save(CPersistableDetails& details) override;

    // The kept record, or null before a load.
    const CPersistableDetails* GetStored() const noexcept { return m_stored.get(); }

private:
    std::wstring m_persistName;
    std::unique_ptr<CPersistableDetails> m_stored;
};

// The card scroller's settings, the record "CardScrollerSettings".
class CCardScrollerSettings : public CStoredSettings
{
public:
    CCardScrollerSettings() : CStoredSettings(L"CardScrollerSettings") {}
};

// The deal cards' settings, the record "DealCardSettings".
class CDealCardSettings : public CStoredSettings
{
public:
    CDealCardSettings() : CStoredSettings(L"DealCardSettings") {}
};

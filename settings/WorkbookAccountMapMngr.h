#pragma once
// The remembered answers of the workbook account relocator: for each
// workbook location, which local account stands for an account name saved in
// the workbook, so that the next opening of the same workbook relocates
// without asking. Kept in "WorkbookAccountMappings.cfg" of the configuration
// folder as one text value per workbook, named by its location, holding its
// pairs (saved name, local name) as comma-separated fields; names holding a
// comma, a quote or a line end (or empty ones) are quoted.

#include <map>
#include <string>

#include "platform/text/Text.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableObject.h"

class CWorkbookAccountMapMngr
{
public:
    using AccountMap = std::map<std::wstring, std::wstring, platform::Utf16Less>;
    using Mappings = std::map<std::wstring, AccountMap, platform::Utf16Less>;

    static constexpr const wchar_t* kFileName = L"WorkbookAccountMappings";
    static constexpr const wchar_t* kFileExtension = L".cfg";

    // The map in its details record.
    class CPersister : public IPersistableObject
    {
    public:
        explicit CPersister(CWorkbookAccountMapMngr& map) : m_map(map) {}
        std::wstring GetPersistName() const override { return L"CPersister"; }
        // Each text value adds its workbook's pairs; a last field without a
        // partner is dropped, and a text that is not valid CSV adds no pairs.
        void Load(const CPersistableDetails& details) override;
        void Save(CPersistableDetails& details) override;

    private:
        CWorkbookAccountMapMngr& m_map;
    };

    // Absent or kept aside: the map is empty.
    using ELoadResult = ESettingsFileLoad;

    // The workbook being opened; the document manager sets it before it
    // reads a workbook or link.
    void SetCurrentWorkbook(const std::wstring& location) { m_currentWorkbook = location; }
    std::wstring GetCurrentWorkbook() const { return m_currentWorkbook; }

    // False without a current workbook, or without a pair for the name in it.
    bool FindLocalAccount(const std::wstring& savedName, std::wstring& localName) const;
    // With a current workbook: sets or replaces the pair.
    void SetLocalAccount(const std::wstring& savedName, const std::wstring& localName);
    // With a current workbook: removes its pairs whose local name is this one.
    void ForgetLocalAccount(const std::wstring& localName);
    void ClearAll() { m_mappings.clear(); }
    const Mappings& GetMappings() const noexcept { return m_mappings; }

    // Reads the map file of the folder (a read failure is shown in the data
    // manager's warning box, with where the file was kept aside) and says how
    // that went.
    ELoadResult Load(const std::wstring& folder);
    // Writes the whole map to the folder's map file.
    bool Save(const std::wstring& folder);

private:
    Mappings m_mappings;
    std::wstring m_currentWorkbook;
};

// The map's file in the configuration folder: read once at start-up, written
// at shut-down.
CWorkbookAccountMapMngr::ELoadResult LoadWorkbookAccountMap(CWorkbookAccountMapMngr& map);
bool SaveWorkbookAccountMap(CWorkbookAccountMapMngr& map);

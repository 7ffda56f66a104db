#pragma once
// The loaded wizard layout: the sheet settings, the field list of each field
// set (0 broker, 1 trader, 2 Ostra trader) and the attribute column template.
// Load reads the first top-level element of a data manager filled by the
// layout reader; each part the element supplies replaces the one held before.
//
// LoadFromProgramFolder runs the wizard's loading sequence: the file
// "WorkbookWiz/FieldOptions.xml" in the program's folder when it exists, else
// (or when it is unusable) the built-in layout of the resource package.

#include <array>
#include <memory>
#include <string>

#include "features/wizard/PersistantAttributeOptions.h"
#include "features/wizard/PersistantFieldList.h"
#include "features/wizard/SheetSettings.h"

class CPersistableDataManager;
class CZentryDoc;

namespace nsWorkbookWiz
{
class CPriceSheetWizard;

class CWizardLayout
{
public:
    enum EFieldSet : int
    {
        kBrokerFields = 0,
        kTraderFields = 1,
        kOstraTraderFields = 2,
    };

    CWizardLayout(CZentryDoc* document, CPriceSheetWizard* wizard);
    CWizardLayout(const CWizardLayout&) = delete;
    CWizardLayout& operator=(const CWizardLayout&) = delete;
    ~CWizardLayout();

    // Reads the manager's first object. Throws XInvalidXMLFormat (an
    // "<Attributes>" without "<Field>"); the parts replaced before stay.
    void Load(const CPersistableDataManager& manager);

    // The loading sequence in the folder (which ends with "/"). A file that
    // yields no element, or cannot be read, is reported in a warning box and
    // the built-in layout is used; a file with a syntax error, or one the
    // model refuses, gives way to the built-in layout without a word. The
    // manager of the last load is kept.
    void LoadFromFolder(const std::wstring& programFolder);
    // The same in the program's own folder.
    void LoadFromProgramFolder();
    // The file's path in the folder.
    static std::wstring GetLayoutPath(const std::wstring& programFolder);

    const CSheetSettings* GetSheetSettings() const noexcept { return m_sheetSettings.get(); }
    // The field set's list, or null when the layout has none.
    const CPersistantFieldList* GetFieldList(int fieldSet) const noexcept;
    const CPersistantAttributeOptions* GetAttributeOptions() const noexcept { return m_attributeOptions.get(); }
    CZentryDoc* GetDocument() const noexcept { return m_document; }
    const CPersistableDataManager* GetDataManager() const noexcept { return m_manager.get(); }

private:
    // Loads the manager's layout into the model; false when the reader found
    // no element. The reader's and the model's errors pass on.
    bool LoadManager(std::unique_ptr<CPersistableDataManager> manager);

    std::unique_ptr<CSheetSettings> m_sheetSettings;
    std::array<std::unique_ptr<CPersistantFieldList>, 3> m_fieldLists;
    std::unique_ptr<CPersistantAttributeOptions> m_attributeOptions;
    CZentryDoc* m_document;
    CPriceSheetWizard* m_wizard;
    std::unique_ptr<CPersistableDataManager> m_manager;
};
}

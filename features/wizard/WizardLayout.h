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
#include <vector>

#include "features/wizard/PersistantAttributeOptions.h"
#include "features/wizard/PersistantFieldList.h"
#include "features/wizard/SheetSettings.h"
#include "platform/gridmodel/GXRange.h"

class CInstLocator;
class CPersistableDataManager;
class CZentryDoc;

namespace gridmodel
{
class CGXGridCore;
class CGXStyle;
}
namespace PrcFmt
{
class CDataTypeDefCollection;
}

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

    using ROWCOL = gridmodel::ROWCOL;

    // The writers of a price block. Each works on a copy of the field set's
    // list with the attribute columns added, and writes nothing when the
    // layout has no such list. Field items take area style 1, the
    // row-header column 2, the field headers and the block header cell 3.
    // Field items from (row, col), rows tall; answers the last column.
    ROWCOL WriteFieldItems(int fieldSet, CZentryDoc* document, gridmodel::CGXGridCore& grid, int32_t accountId,
                           const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL rows, bool rolling) const;
    void WriteFieldWidths(int fieldSet, gridmodel::CGXGridCore& grid, ROWCOL col, CZentryDoc* document,
                          int32_t accountId, const CInstLocator& locator) const;
    // Answers the last column; nextRow is the row after the two header rows.
    ROWCOL WriteFieldHeaders(int fieldSet, CZentryDoc* document, gridmodel::CGXGridCore& grid, int32_t accountId,
                             const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL& nextRow,
                             bool rolling) const;
    // The list's items with the area style of the index.
    ROWCOL WriteList(const CPersistantFieldList& list, size_t areaIndex, CZentryDoc* document,
                     gridmodel::CGXGridCore& grid, int32_t accountId, const CInstLocator& locator, ROWCOL row,
                     ROWCOL col, ROWCOL rows, bool rolling) const;
    // The row-header column (with the collapse column first when a picture
    // is chosen) for groups of the size.
    ROWCOL WriteRowHeaderColumn(CZentryDoc* document, gridmodel::CGXGridCore& grid, int32_t accountId,
                                const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL rows, ROWCOL groupSize,
                                bool rolling) const;
    // 2 with a collapse column, else 1; 0 without sheet settings.
    ROWCOL GetRowHeaderColumnCount() const;
    // A black 1-pixel line on the top of the range's first row (topOrLeft),
    // else on the left of its first column.
    static void DrawBlockEdge(gridmodel::CGXGridCore& grid, bool topOrLeft, const gridmodel::CGXRange& range);
    void MarkInvalidCombination(gridmodel::CGXGridCore& grid, const gridmodel::CGXRange& range) const;
    // The descriptions of the field set's fields, appended in order.
    void ListFieldDescriptions(int fieldSet, std::vector<std::wstring>& descriptions) const;
    // The price-attribute columns of the account's instrument: buyer columns
    // in front, seller columns behind, and the "All Attributes" pair when
    // chosen.
    void AddAttributeColumns(CZentryDoc* document, int32_t accountId, const CInstLocator& locator,
                             CPersistantFieldList& list) const;
    // The same over the instrument's price formats (null: none).
    void AddAttributeColumnsFrom(const PrcFmt::CDataTypeDefCollection* formats, CPersistantFieldList& list) const;

private:
    // The field set's list with the attribute columns; null without one.
    std::unique_ptr<CPersistantFieldList> MakeFieldList(int fieldSet, CZentryDoc* document, int32_t accountId,
                                                        const CInstLocator& locator) const;
    // The wizard's area style of the index, or null without a wizard.
    const gridmodel::CGXStyle* AreaStyle(size_t index) const;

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

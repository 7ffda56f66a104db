#pragma once
// The price sheet wizard's controller: what the user chose (instruments,
// period types, field set, display options, the account) and the building
// of a price sheet from it, into a grid, a grid sheet, or a split sheet with
// one pane per period type. Each block (one period type crossed with every
// instrument) is placed by the orientation's rule; blocks stand one below
// the other, separated by 2-pixel lines; a sheet larger than 5000 rows or
// 1000 columns is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/wizard/CollapseMacros.h"
#include "features/wizard/Grid.h"
#include "features/wizard/GridStyle.h"
#include "features/wizard/PeriodType.h"
#include "features/wizard/PriceSheetLayout.h"
#include "features/wizard/WizardSettings.h"
#include "platform/gridmodel/GXRange.h"

class CGridSheet;
class CInstTypeBase;
class CSequence;
class QAbstractButton;
class QWidget;

namespace gui
{
class CListCtrl;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}
class CSplitterSheet;
class CZentryDoc;

namespace gridmodel
{
class CGXGridCore;
class CGXProperties;
}

namespace nsWorkbookWiz
{
class CSheetPreview;
class CWizardLayout;

class CPriceSheetWizard
{
public:
    using ROWCOL = gridmodel::ROWCOL;

    static constexpr ROWCOL kMaxRows = 5000;
    static constexpr ROWCOL kMaxCols = 1000;
    static constexpr const wchar_t* kTransactionName = L"Create Price Sheet";
    static constexpr const wchar_t* kErrorCaption = L"Error";
    static constexpr const wchar_t* kOptionsFileInvalid =
        L"Your options file is invalid.  Please locate the FieldOptions.xml file and either remove or correct it";

    static constexpr int kFinished = 12325;
    static constexpr uint32_t kFirstButtonBitmap = 206;
    static constexpr int kButtonBitmapCount = 6;

    // Registers the layout's field item kinds, makes the wizard layout for
    // the document and loads it from the program's folder (the file
    // "WorkbookWiz/FieldOptions.xml", else the built-in layout).
    CPriceSheetWizard(CZentryDoc* document, int32_t accountId);
    // The same with the layout loaded from the folder given (tests).
    CPriceSheetWizard(CZentryDoc* document, int32_t accountId, const std::wstring& programFolder);
    CPriceSheetWizard(const CPriceSheetWizard&) = delete;
    CPriceSheetWizard& operator=(const CPriceSheetWizard&) = delete;
    ~CPriceSheetWizard();

    // The choices.
    void SetInstruments(const std::vector<const CInstTypeBase*>& instruments);
    const std::vector<std::unique_ptr<CInstTypeBase>>& GetInstruments() const noexcept { return m_instruments; }
    void SetPeriodTypes(const std::vector<CPeriodType>& types);
    const std::vector<std::unique_ptr<CPeriodType>>& GetPeriodTypes() const noexcept { return m_periodTypes; }
    int32_t GetFieldSet() const noexcept { return m_fieldSet; }
    void SetFieldSet(int32_t fieldSet) noexcept { m_fieldSet = fieldSet; }
    nsDisplayOptions::CGridStyle& GetGridStyle() noexcept { return m_gridStyle; }
    nsDisplayOptions::CGrid& GetGridOptions() noexcept { return m_gridOptions; }
    nsDisplayOptions::CCollapseMacros& GetCollapseMacros() noexcept { return m_collapseMacros; }
    const nsDisplayOptions::CCollapseMacros& GetCollapseMacros() const noexcept { return m_collapseMacros; }
    nsDisplayOptions::CPriceSheetLayout& GetLayoutOption() noexcept { return m_layoutOption; }
    const nsDisplayOptions::CPriceSheetLayout& GetLayoutOption() const noexcept { return m_layoutOption; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    bool GetSplitSheet() const noexcept { return m_splitSheet; }
    void SetSplitSheet(bool split) noexcept { m_splitSheet = split; }
    CZentryDoc* GetDocument() const noexcept { return m_document; }
    CWizardLayout& GetWizardLayout() noexcept { return *m_layout; }

    // The saved settings: a copy is kept (replacing an older one) and its
    // field set, grid style and grid options taken over; the attribute
    // column count follows the saved layout's effective count.
    void LoadSettings(const CWizardSettings& settings);
    bool HasSettings() const noexcept { return m_settings != nullptr; }
    CWizardSettings GetSettings() const { return *m_settings; }
    // The settings to keep with a sheet built from the choices.
    CWizardSettings MakeSettings() const;
    // The saved periods of a type rebuilt for the type at the server time.
    static void RebuildPeriods(std::vector<std::unique_ptr<CPeriod>>& periods,
                               const std::vector<CSavedPeriod>& saved, CPeriodType& owner,
                               const CSequence& sequence, const CSystemTime& serverTime);

    // Builds the whole sheet into the grid from the cell, in one transaction:
    // true when built or when nothing was chosen; a size or layout error is
    // rolled back and shown, and answers false.
    bool BuildIntoGrid(gridmodel::CGXGridCore& grid, CZentryDoc* document, ROWCOL firstRow, ROWCOL firstCol);
    // BuildIntoGrid on the sheet's grid (the view that shows it, else a
    // grid of its own), then the objects go live and the sheet takes the
    // layout's sheet name.
    bool BuildGridSheet(CGridSheet& sheet, CZentryDoc* document, ROWCOL firstRow, ROWCOL firstCol);
    // One period type into each pane of the split sheet. A pane whose build
    // fails is rolled back, unlocked and redrawn, the error shown, and the
    // build stops there (false).
    bool BuildSplitSheet(CSplitterSheet& sheet, CZentryDoc* document);

    // Places one period type at the cell; the first block's field headers
    // are placed only with the flag. Answers the block's area. Throws
    // XGridSizeExceeded past the limits.
    gridmodel::CGXRange PlaceBlock(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                   ROWCOL row, ROWCOL col, bool firstBlock);
    // Draws the separators after the block; answers where the next starts.
    void SeparateBlock(gridmodel::CGXGridCore& grid, const gridmodel::CGXRange& area, ROWCOL& nextRow,
                       ROWCOL& nextCol);
    void ApplyGridOptions(gridmodel::CGXGridCore& grid) const { m_gridOptions.ApplyGridOptions(grid); }
    // Stored settings may hold no background preset: nothing to merge then.
    void ApplyBaseStyle(gridmodel::CGXGridCore& grid) const
    {
        if (m_gridStyle.GetPresetCount() > nsDisplayOptions::CGridStyle::kGridBackground)
            m_gridStyle.ApplyBaseStyle(grid);
    }

    // The preview of the last page (owned; made on first use).
    CSheetPreview& GetPreview();
    // The preview goes: its temporary sheet leaves the workbook.
    void DiscardPreview();
    CSheetPreview* FindPreview() const noexcept { return m_preview.get(); }

    // Runs the wizard's four pages modally over the frame window for the
    // account's session; answers the wizard's exit code (kFinished when the
    // user finished). The wizard closes when the session goes away.
    int Run(CZentryDoc* document, Zentry::ServerConnection::COrdoSession* session, QWidget* frame, bool editing);

    // The account's session, or null.
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    // The account's server runs exchange gateways (server flag 4).
    bool IsGatewayServer() const;
    // The period-based instrument types the instrument page offers: live,
    // valid, in an instrument group and sequential, in instrument id order.
    std::vector<const CInstTypeBase*> GetOfferedInstruments() const;
    // The account's sequences in name order (the collection's own).
    std::vector<const CSequence*> GetSequences() const;
    // A clone of the first sequence with the id, or null.
    static std::unique_ptr<CSequence> FindSequence(const std::vector<std::unique_ptr<CSequence>>& sequences,
                                                   uint32_t sequenceId);
    // Sets bitmap index (0 to 5: resources 206 to 211) as the button's image;
    // each bitmap is loaded once for the process.
    static void SetButtonBitmap(QAbstractButton* button, int index);
    // How often a button bitmap was loaded from the resources.
    static int GetBitmapLoadCount(uint32_t resourceId);
    // Moves the selected rows of the list by the offset (-1 up, +1 down),
    // with their texts, item data and selection; nothing moves when any
    // selected row would leave the list.
    static void MoveSelectedItems(gui::CListCtrl& list, int offset);

private:
    // The locator of the instrument for the period.
    static CInstLocator MakeLocator(uint32_t instrumentId, const CPeriodType& type, const CPeriod& period);
    gridmodel::CGXRange PlaceDown(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                  ROWCOL row, ROWCOL col);
    gridmodel::CGXRange PlaceAcross(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                    ROWCOL row, ROWCOL col, bool headers);
    // The build steps inside the transaction (errors pass out).
    void BuildBlocks(gridmodel::CGXGridCore& grid, CZentryDoc* document, ROWCOL firstRow, ROWCOL firstCol);
    void BuildPane(gridmodel::CGXGridCore& grid, CGridSheet& pane, CZentryDoc* document, size_t index);
    // What a rollback does not undo: the read-only lock and the grid's
    // properties (its grid lines).
    struct CGridState
    {
        bool readOnly;
        std::unique_ptr<gridmodel::CGXProperties> properties;
    };
    static CGridState SaveState(gridmodel::CGXGridCore& grid);
    // Rolls the transaction back and restores the state.
    static void RollBack(gridmodel::CGXGridCore& grid, CGridState& state);
    // RollBack, then the message over the grid's window.
    static void ReportFailure(gridmodel::CGXGridCore& grid, CGridState& state, const std::wstring& message);

    std::vector<std::unique_ptr<CPeriodType>> m_periodTypes;
    std::vector<std::unique_ptr<CInstTypeBase>> m_instruments;
    int32_t m_fieldSet = 0;
    nsDisplayOptions::CGridStyle m_gridStyle;
    nsDisplayOptions::CGrid m_gridOptions;
    nsDisplayOptions::CCollapseMacros m_collapseMacros;
    nsDisplayOptions::CPriceSheetLayout m_layoutOption;
    std::unique_ptr<CSheetPreview> m_preview;
    CZentryDoc* m_document;
    std::unique_ptr<CWizardLayout> m_layout;
    std::unique_ptr<CWizardSettings> m_settings;
    int32_t m_accountId;
    bool m_splitSheet = false;
};
}

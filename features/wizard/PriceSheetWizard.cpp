#include "features/wizard/PriceSheetWizard.h"

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

#include "app/shell/ZentryDoc.h"
#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/InstSelectionPage.h"
#include "features/wizard/OverallSelectionPage.h"
#include "features/wizard/SequenceTypeSelectionPage.h"
#include "features/wizard/WelcomePage.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/dialogs/WizardWithTitle.h"
#include "features/wizard/GridSizeExceeded.h"
#include "features/wizard/InvalidXMLFormat.h"
#include "features/wizard/PeriodOperations.h"
#include "features/wizard/SheetPreview.h"
#include "features/wizard/WizardLayout.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "features/wizard/WorkbookWizFileReader.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/Resources.h"
#include "settings/ConfigurationFolder.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/Sequence.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace nsWorkbookWiz
{
namespace
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

constexpr uint32_t kGatewayServerFlag = 4;
// The instrument option the wizard offers instruments by.
constexpr uint32_t kOfferedInstrumentFlag = 1;
constexpr uint16_t kSeparatorWidth = 2;
constexpr uint32_t kSeparatorColour = 0;

constexpr const wchar_t* kTooManyRows = L"Resultant price sheet has too many rows. ";
constexpr const wchar_t* kTooManyCols = L"Resultant price sheet has too many columns. ";

// The grid's window, as the owner of its message boxes.
void* WindowOf(gridmodel::CGXGridCore& grid)
{
    if (auto* view = dynamic_cast<gui::CGXGridView*>(&grid))
        return static_cast<QWidget*>(view);
    return nullptr;
}

// The grid that shows the sheet, or a grid over the sheet's own data kept
// for the build.
class CSheetGrid
{
public:
    explicit CSheetGrid(CGridSheet& sheet) : m_sheet(sheet), m_grid(sheet.GetGrid())
    {
        if (!m_grid)
        {
            m_own.SetParam(&sheet.GetParam(), false);
            sheet.AttachGrid(&m_own);
            m_grid = &m_own;
        }
    }
    ~CSheetGrid()
    {
        // The sheet's objects must not keep a grid that ends here.
        if (m_grid == &m_own)
            m_sheet.AttachGrid(nullptr);
    }
    gridmodel::CGXGridCore& Get() { return *m_grid; }

private:
    CGridSheet& m_sheet;
    gridmodel::CGXGridCore m_own;
    gridmodel::CGXGridCore* m_grid;
};

// The view leaves design mode: its objects go live; a grid without a view
// tells each object it was placed.
void GoLive(gridmodel::CGXGridCore& grid, CGridSheet& sheet)
{
    if (auto* view = dynamic_cast<CZentryGridView*>(&grid))
    {
        view->OnViewModeChanged(false);
        return;
    }
    for (const auto& entry : sheet.GetMapper().GetObjects())
        entry.second->OnPlaced();
}

void DrawSeparator(gridmodel::CGXGridCore& grid, gridmodel::GXBorderType border, const CGXRange& range)
{
    gridmodel::CGXStyle style;
    style.SetBorders(border, gridmodel::CGXPen(gridmodel::CGXPen::solidLine, kSeparatorWidth, kSeparatorColour));
    grid.SetStyleRange(range, &style, gridmodel::modifyOverride);
}
}

CPriceSheetWizard::CPriceSheetWizard(CZentryDoc* document, int32_t accountId)
    : CPriceSheetWizard(document, accountId, GetApplicationFolder())
{
}

CPriceSheetWizard::CPriceSheetWizard(CZentryDoc* document, int32_t accountId, const std::wstring& programFolder)
    : m_document(document), m_accountId(accountId)
{
    FieldItemKindRegistry::Instance().RegisterWizardKinds();
    m_layout = std::make_unique<CWizardLayout>(document, this);
    m_layout->LoadFromFolder(programFolder);
}

CPriceSheetWizard::~CPriceSheetWizard() = default;

void CPriceSheetWizard::SetInstruments(const std::vector<const CInstTypeBase*>& instruments)
{
    m_instruments.clear();
    for (const CInstTypeBase* instrument : instruments)
        if (instrument)
            m_instruments.push_back(instrument->Clone());
}

void CPriceSheetWizard::SetPeriodTypes(const std::vector<CPeriodType>& types)
{
    m_periodTypes.clear();
    for (const CPeriodType& type : types)
        m_periodTypes.push_back(std::make_unique<CPeriodType>(type));
}

void CPriceSheetWizard::LoadSettings(const CWizardSettings& settings)
{
    m_settings = std::make_unique<CWizardSettings>(settings);
    m_fieldSet = settings.fieldSet;
    m_gridStyle = settings.gridStyle;
    m_gridOptions = settings.gridOptions;
    if (IsGatewayServer())
    {
        m_layoutOption.SetAttributeCount(0);
        m_layoutOption.SetAllAttributes(true);
    }
    else
        m_layoutOption.SetAttributeCount(static_cast<int32_t>(settings.layout.GetEffectiveAttributeCount()));
}

CWizardSettings CPriceSheetWizard::MakeSettings() const
{
    CWizardSettings settings;
    for (const auto& instrument : m_instruments)
        settings.instruments.emplace_back(instrument->GetInstrumentId(), 0, 0, 0, 0);
    for (const auto& type : m_periodTypes)
        settings.periodTypes.emplace_back(*type);
    settings.fieldSet = m_fieldSet;
    settings.gridStyle = m_gridStyle;
    settings.gridOptions = m_gridOptions;
    settings.collapseMacros = m_collapseMacros;
    settings.layout = m_layoutOption;
    settings.accountId = m_accountId;
    return settings;
}

void CPriceSheetWizard::RebuildPeriods(std::vector<std::unique_ptr<CPeriod>>& periods,
                                       const std::vector<CSavedPeriod>& saved, CPeriodType& owner,
                                       const CSequence& sequence, const CSystemTime& serverTime)
{
    nsWorkbookWiz::RebuildPeriods(periods, saved, owner, sequence, serverTime);
}

CSheetPreview& CPriceSheetWizard::GetPreview()
{
    if (!m_preview)
        m_preview = std::make_unique<CSheetPreview>(*this, m_document);
    return *m_preview;
}

void CPriceSheetWizard::DiscardPreview()
{
    if (m_preview)
        m_preview->Destroy();
    m_preview.reset();
}

int CPriceSheetWizard::Run(CZentryDoc* document, Zentry::ServerConnection::COrdoSession* session, QWidget* frame,
                           bool editing)
{
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp, frame);
    std::unique_ptr<CWndOrdoNotifier> notifier;
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (session && context && context->Sessions)
        notifier = std::make_unique<CWndOrdoNotifier>(*context->Sessions, session->GetConnectorId().Get(), &wizard);
    CWelcomePage welcome(*this, document, IsGatewayServer());
    CInstSelectionPage instruments(*this, document);
    CSequenceTypeSelectionPage periods(*this, document);
    COverallSelectionPage overview(*this, document);
    welcome.SetEditing(editing);
    for (CBaseWizardPage* page : std::initializer_list<CBaseWizardPage*>{&welcome, &instruments, &periods, &overview})
        wizard.AddPage(page);
    const int result = wizard.DoModal();
    // The preview's sheet never stays in the workbook.
    DiscardPreview();
    return result;
}

Zentry::ServerConnection::COrdoSession* CPriceSheetWizard::FindSession() const
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    return context ? context->FindSession(m_accountId) : nullptr;
}

bool CPriceSheetWizard::IsGatewayServer() const
{
    Zentry::ServerConnection::COrdoSession* session = FindSession();
    return session && (session->GetTradingDB().GetServerInfo().GetServerFlags() & kGatewayServerFlag) != 0;
}

std::vector<const CInstTypeBase*> CPriceSheetWizard::GetOfferedInstruments() const
{
    std::vector<const CInstTypeBase*> offered;
    Zentry::ServerConnection::COrdoSession* session = FindSession();
    if (!session)
        return offered;
    const CInstCollection& collection = session->GetTradingDB().GetInstCollection();
    for (const auto& [id, instrument] : collection.GetInstruments().GetById())
        if (instrument && instrument->HasFlag(kOfferedInstrumentFlag) && instrument->IsValid() &&
            collection.HasInstrumentGroupEntry(*instrument) &&
            dynamic_cast<const CInstTypeSequential*>(instrument.get()))
            offered.push_back(instrument.get());
    return offered;
}

std::vector<const CSequence*> CPriceSheetWizard::GetSequences() const
{
    std::vector<const CSequence*> sequences;
    if (Zentry::ServerConnection::COrdoSession* session = FindSession())
        for (const auto& [name, sequence] : session->GetTradingDB().GetInstCollection().GetSequences().GetByName())
            if (sequence)
                sequences.push_back(&*sequence);
    return sequences;
}

std::unique_ptr<CSequence> CPriceSheetWizard::FindSequence(const std::vector<std::unique_ptr<CSequence>>& sequences,
                                                           uint32_t sequenceId)
{
    for (const auto& sequence : sequences)
        if (sequence && sequence->GetSequenceId() == sequenceId)
            return sequence->Clone();
    return nullptr;
}

namespace
{
// The button bitmaps, loaded once for the process and released when the
// application goes.
struct CBitmapCache
{
    std::map<uint32_t, QPixmap> bitmaps;
    std::map<uint32_t, int> loads;
};

CBitmapCache& BitmapCache()
{
    static CBitmapCache* cache = []
    {
        auto* made = new CBitmapCache;
        qAddPostRoutine([] { BitmapCache().bitmaps.clear(); });
        return made;
    }();
    return *cache;
}
}

void CPriceSheetWizard::SetButtonBitmap(QAbstractButton* button, int index)
{
    if (!button || index < 0 || index >= kButtonBitmapCount)
        return;
    const uint32_t id = kFirstButtonBitmap + static_cast<uint32_t>(index);
    CBitmapCache& cache = BitmapCache();
    auto found = cache.bitmaps.find(id);
    if (found == cache.bitmaps.end())
    {
        ++cache.loads[id];
        QPixmap bitmap = gui::LoadBitmapResource(id);
        if (bitmap.isNull())
        {
            button->setIcon(QIcon());
            return;
        }
        found = cache.bitmaps.emplace(id, std::move(bitmap)).first;
    }
    button->setIcon(QIcon(found->second));
    button->setIconSize(found->second.size());
}

int CPriceSheetWizard::GetBitmapLoadCount(uint32_t resourceId)
{
    const auto found = BitmapCache().loads.find(resourceId);
    return found == BitmapCache().loads.end() ? 0 : found->second;
}

void CPriceSheetWizard::MoveSelectedItems(gui::CListCtrl& list, int offset)
{
    std::vector<int> selected;
    for (int row = list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, gui::LVNI_SELECTED))
        selected.push_back(row);
    const int count = list.GetItemCount();
    if (selected.empty() || selected.front() + offset < 0 || selected.back() + offset >= count)
        return;
    struct CRow
    {
        intptr_t data;
        std::vector<std::wstring> texts;
    };
    const int columns = std::max(list.GetHeaderItemCount(), 1);
    std::map<int, CRow> moved;
    for (const int row : selected)
    {
        CRow entry{list.GetItemData(row), {}};
        for (int column = 0; column < columns; ++column)
            entry.texts.push_back(list.GetItemText(row, column));
        moved.emplace(row + offset, std::move(entry));
    }
    list.SetRedraw(false);
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        list.DeleteItem(*row);
    for (const auto& [row, entry] : moved)
    {
        const int at = list.InsertItem(row, entry.texts.front());
        for (int column = 1; column < columns; ++column)
            list.SetItemText(at, column, entry.texts[static_cast<size_t>(column)]);
        list.SetItemData(at, entry.data);
        list.SetItemState(at, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    }
    list.SetRedraw(true);
}

CInstLocator CPriceSheetWizard::MakeLocator(uint32_t instrumentId, const CPeriodType& type, const CPeriod& period)
{
    CInstLocator locator;
    period.FillLocator(locator, instrumentId, type.GetSequenceId());
    return locator;
}

// ---- Placing blocks.

CGXRange CPriceSheetWizard::PlaceBlock(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                       ROWCOL row, ROWCOL col, bool firstBlock)
{
    if (m_layoutOption.GetOrientation() == 0)
        return PlaceDown(grid, document, type, row, col);
    return PlaceAcross(grid, document, type, row, col, firstBlock);
}

// Instruments down, periods across: each instrument is a band of the type's
// deepest market depth; the field headers of every period head the block.
CGXRange CPriceSheetWizard::PlaceDown(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                      ROWCOL r0, ROWCOL c0)
{
    CGXRange area(r0, c0, r0, c0);
    if (type.GetPeriodCount() == 0)
        return area;
    const CWizardLayout& layout = *m_layout;
    const ROWCOL headerCols = layout.GetRowHeaderColumnCount();
    const ROWCOL band = type.GetMaxDepth();
    const int32_t account = type.GetAccountId();
    CInterestContext* context = CInterestContext::GetProcessWide();
    int64_t d = r0;
    for (size_t i = 0; i < m_instruments.size(); ++i)
    {
        const uint32_t instrumentId = m_instruments[i]->GetInstrumentId();
        // The band's rows are counted before any cell of it is written: a
        // band beyond the sheet's last row is refused without building it.
        const int64_t bandTop = d == r0 ? int64_t{r0} + 2 : d;
        if (bandTop + band > kMaxRows)
            throw XGridSizeExceeded(std::wstring(kTooManyRows) + L"Remove some instruments or reduce market depth.");
        ROWCOL e = c0 + headerCols;
        ROWCOL previousDepth = 0;
        for (size_t p = 0; p < type.GetPeriodCount(); ++p)
        {
            const CPeriod& period = type.GetPeriod(p);
            const ROWCOL depth = std::max<ROWCOL>(period.GetMarketDepth(), 1);
            const CInstLocator locator = MakeLocator(instrumentId, type, period);
            if (i == 0)
            {
                ROWCOL next = 0;
                layout.WriteFieldWidths(m_fieldSet, grid, e, document, account, locator);
                layout.WriteFieldHeaders(m_fieldSet, document, grid, account, locator, r0, e, next,
                                         period.IsRolling());
                if (d == r0)
                    d = r0 + 2;
            }
            const auto top = static_cast<ROWCOL>(d);
            if (p == 0)
                layout.WriteRowHeaderColumn(document, grid, account, locator, top, c0, depth, band, false);
            const ROWCOL q =
                layout.WriteFieldItems(m_fieldSet, document, grid, account, locator, top, e, depth, period.IsRolling());
            if (!InstrumentHasPeriod(context, account, locator))
                layout.MarkInvalidCombination(grid, CGXRange(top, e, top + depth - 1, q));
            const ROWCOL edgeRows = p == 0 ? depth : std::max(depth, previousDepth);
            CWizardLayout::DrawBlockEdge(grid, false, CGXRange(top, e, top + edgeRows - 1, e));
            CWizardLayout::DrawBlockEdge(grid, true, CGXRange(top, e, top, q));
            CWizardLayout::DrawBlockEdge(grid, true, CGXRange(top + depth, e, top + depth, q));
            area.right = std::max(area.right, q);
            e = q + 1;
            if (e > kMaxCols)
                throw XGridSizeExceeded(std::wstring(kTooManyCols) + L"Remove some sequences.");
            previousDepth = depth;
        }
        d += band;
        area.bottom = static_cast<ROWCOL>(d - 1);
    }
    return area;
}

// Periods down, instruments across: each period is a band of its own market
// depth; the first block's first period carries the field headers of every
// instrument.
CGXRange CPriceSheetWizard::PlaceAcross(gridmodel::CGXGridCore& grid, CZentryDoc* document, const CPeriodType& type,
                                        ROWCOL r0, ROWCOL c0, bool headers)
{
    CGXRange area(r0, c0, r0, c0);
    const CWizardLayout& layout = *m_layout;
    const ROWCOL headerCols = layout.GetRowHeaderColumnCount();
    const int32_t account = type.GetAccountId();
    CInterestContext* context = CInterestContext::GetProcessWide();
    ROWCOL f = r0;
    for (size_t p = 0; p < type.GetPeriodCount(); ++p)
    {
        const CPeriod& period = type.GetPeriod(p);
        const ROWCOL depth = std::max<ROWCOL>(period.GetMarketDepth(), 1);
        const ROWCOL start = f;
        // The period's rows are counted before any cell of it is written.
        const int64_t bandTop = start == r0 && headers && !m_instruments.empty() ? int64_t{r0} + 2 : f;
        if (bandTop + depth > kMaxRows)
            throw XGridSizeExceeded(std::wstring(kTooManyRows) + L"Remove some sequences or reduce market depth.");
        ROWCOL g = c0 + headerCols;
        ROWCOL d = f;
        CInstLocator last;
        for (const auto& instrument : m_instruments)
        {
            const CInstLocator locator = MakeLocator(instrument->GetInstrumentId(), type, period);
            last = locator;
            d = f;
            if (start == r0)
            {
                layout.WriteFieldWidths(m_fieldSet, grid, g, document, account, locator);
                if (headers)
                {
                    ROWCOL next = 0;
                    layout.WriteFieldHeaders(m_fieldSet, document, grid, account, locator, r0, g, next, false);
                    d = r0 + 2;
                }
            }
            const ROWCOL q =
                layout.WriteFieldItems(m_fieldSet, document, grid, account, locator, d, g, depth, period.IsRolling());
            CWizardLayout::DrawBlockEdge(grid, false, CGXRange(d, g, d + depth - 1, g));
            if (!InstrumentHasPeriod(context, account, locator))
                layout.MarkInvalidCombination(grid, CGXRange(d, g, d + depth - 1, q));
            area.right = q;
            g = q + 1;
            if (g > kMaxCols)
                throw XGridSizeExceeded(std::wstring(kTooManyCols) + L"Remove some instruments.");
        }
        layout.WriteRowHeaderColumn(document, grid, account, last, d, c0, depth, depth, period.IsRolling());
        CWizardLayout::DrawBlockEdge(grid, true, CGXRange(d, c0, d, area.right));
        f = d + depth;
    }
    area.bottom = f > r0 ? f - 1 : r0;
    return area;
}

void CPriceSheetWizard::SeparateBlock(gridmodel::CGXGridCore& grid, const CGXRange& area, ROWCOL& nextRow,
                                      ROWCOL& nextCol)
{
    nextCol = area.left;
    nextRow = area.bottom;
    if (nextRow > 1)
    {
        if (nextRow >= grid.GetRowCount())
            grid.InsertRows(nextRow + 1, 1);
        ++nextRow;
        DrawSeparator(grid, gridmodel::borderTop, CGXRange(nextRow, area.left, nextRow, area.right));
    }
    if (area.right >= grid.GetColCount())
        grid.InsertCols(area.right + 1, 1);
    DrawSeparator(grid, gridmodel::borderLeft, CGXRange(area.top, area.right + 1, area.bottom, area.right + 1));
}

// ---- Building.

CPriceSheetWizard::CGridState CPriceSheetWizard::SaveState(gridmodel::CGXGridCore& grid)
{
    gridmodel::CGXGridParam& param = *grid.GetParam();
    return CGridState{param.IsLockReadOnly(), std::make_unique<gridmodel::CGXProperties>(param.GetProperties())};
}

void CPriceSheetWizard::RollBack(gridmodel::CGXGridCore& grid, CGridState& state)
{
    grid.Rollback();
    gridmodel::CGXGridParam& param = *grid.GetParam();
    param.SetProperties(std::move(state.properties));
    param.SetLockReadOnly(state.readOnly);
}

void CPriceSheetWizard::ReportFailure(gridmodel::CGXGridCore& grid, CGridState& state, const std::wstring& message)
{
    RollBack(grid, state);
    platform::MessageBox(message, kErrorCaption, platform::MB_OK | platform::MB_ICONWARNING, WindowOf(grid));
}

void CPriceSheetWizard::BuildBlocks(gridmodel::CGXGridCore& grid, CZentryDoc* document, ROWCOL firstRow,
                                    ROWCOL firstCol)
{
    ApplyGridOptions(grid);
    ApplyBaseStyle(grid);
    CGXRange overall(firstRow, firstCol, firstRow, firstCol);
    ROWCOL row = firstRow;
    ROWCOL col = firstCol;
    for (size_t t = 0; t < m_periodTypes.size(); ++t)
    {
        const CGXRange area = PlaceBlock(grid, document, *m_periodTypes[t], row, col, t == 0);
        overall.bottom = std::max(overall.bottom, area.bottom);
        overall.right = std::max(overall.right, area.right);
        SeparateBlock(grid, area, row, col);
    }
    if (m_layoutOption.GetOrientation() == 1)
        grid.SetFrozenRows(std::min<ROWCOL>(2, grid.GetRowCount()));
    grid.SetFrozenCols(std::min<ROWCOL>(m_collapseMacros.GetUsePicture() ? 1 : 2, grid.GetColCount()));

    gridmodel::CGXStyle marker;
    marker.SetUserAttribute(CWizardTopLevelAttribute::kUserAttributeId,
                            CWizardTopLevelAttribute(static_cast<int32_t>(overall.top),
                                                     static_cast<int32_t>(overall.left),
                                                     static_cast<int32_t>(overall.bottom),
                                                     static_cast<int32_t>(overall.right)));
    grid.StoreStyleRowCol(0, 0, &marker, gridmodel::modifyOverride);
    grid.SetRowCount(grid.GetRowCount() + 1);
    grid.SetColCount(grid.GetColCount() + 1);
}

bool CPriceSheetWizard::BuildIntoGrid(gridmodel::CGXGridCore& grid, CZentryDoc* document, ROWCOL firstRow,
                                      ROWCOL firstCol)
{
    if (m_instruments.empty() || m_periodTypes.empty())
        return true;
    gridmodel::CGXGridParam& param = *grid.GetParam();
    CGridState state = SaveState(grid);
    param.SetLockReadOnly(false);
    grid.BeginTrans(kTransactionName);
    try
    {
        BuildBlocks(grid, document, firstRow, firstCol);
    }
    catch (const XGridSizeExceeded& error)
    {
        ReportFailure(grid, state, GetExceptionMessage(error));
        return false;
    }
    catch (const XInvalidXMLFormat&)
    {
        ReportFailure(grid, state, kOptionsFileInvalid);
        return false;
    }
    catch (...)
    {
        // Nothing half built stays behind whatever went wrong.
        RollBack(grid, state);
        throw;
    }
    grid.CommitTrans();
    param.SetLockReadOnly(state.readOnly);
    return true;
}

bool CPriceSheetWizard::BuildGridSheet(CGridSheet& sheet, CZentryDoc* document, ROWCOL firstRow, ROWCOL firstCol)
{
    CSheetGrid grid(sheet);
    const bool built = BuildIntoGrid(grid.Get(), document, firstRow, firstCol);
    GoLive(grid.Get(), sheet);
    const std::wstring& name = m_layoutOption.GetSheetName();
    if (!name.empty())
    {
        sheet.SetName(name);
        sheet.GetParam().SetSheetName(name);
    }
    return built;
}

void CPriceSheetWizard::BuildPane(gridmodel::CGXGridCore& grid, CGridSheet& pane, CZentryDoc* document, size_t index)
{
    grid.SetColCount(1);
    grid.SetRowCount(1);
    ApplyGridOptions(grid);
    ApplyBaseStyle(grid);
    if (document)
        pane.SetId(document->GetSheets().ReserveSheetNumber());
    const CPeriodType& type = *m_periodTypes[index];
    const CGXRange area = PlaceBlock(grid, document, type, 1, 1, index == 0);
    ROWCOL nextRow = 0;
    ROWCOL nextCol = 0;
    SeparateBlock(grid, area, nextRow, nextCol);
    grid.SetFrozenCols(std::min<ROWCOL>(1, grid.GetColCount()));

    // The details objects of the name column collapse and expand their
    // rows.
    std::vector<CGridDispObj*> objects;
    pane.GetDispObjsInRange(CGXRange(1, 1, std::max<ROWCOL>(grid.GetRowCount(), 1), 1), objects);
    for (CGridDispObj* object : objects)
        if (auto* details = dynamic_cast<CInstDetailsInterest*>(object))
            details->SetExpandable(true);

    if (index == 0)
    {
        CPersistableDataManager corner(
            std::make_unique<CWorkbookWizFileReader>(CWorkbookWizFileReader::kSplitSheetFieldsResource),
            CPersistableDataManager::kNeither);
        if (corner.TryLoad())
            if (const CPersistableDetails* fields = corner.GetSection(0))
                m_layout->WriteList(CPersistantFieldList(*fields), nsDisplayOptions::CGridStyle::kColumnHeaders,
                                    document, grid, type.GetAccountId(), CInstLocator(), 1, 1, 2, false);
        grid.SetFrozenRows(std::min<ROWCOL>(2, grid.GetRowCount()));
    }
}

bool CPriceSheetWizard::BuildSplitSheet(CSplitterSheet& sheet, CZentryDoc* document)
{
    const std::wstring& name = m_layoutOption.GetSheetName();
    if (!name.empty())
        sheet.SetName(name);
    std::vector<CGridSheet*> panes;
    sheet.GetPanes(panes);
    const size_t count = std::min(panes.size(), m_periodTypes.size());
    for (size_t index = 0; index < count; ++index)
    {
        CGridSheet& pane = *panes[index];
        CSheetGrid paneGrid(pane);
        gridmodel::CGXGridCore& grid = paneGrid.Get();
        gridmodel::CGXGridParam& param = *grid.GetParam();
        const bool locked = param.IsLockUpdate();
        const uint32_t id = pane.GetId();
        CGridState state = SaveState(grid);
        param.SetLockUpdate(true);
        param.SetLockReadOnly(false);
        grid.BeginTrans(kTransactionName);
        std::wstring failure;
        try
        {
            BuildPane(grid, pane, document, index);
        }
        catch (const XGridSizeExceeded& error)
        {
            failure = GetExceptionMessage(error);
        }
        catch (const XInvalidXMLFormat&)
        {
            failure = kOptionsFileInvalid;
        }
        catch (...)
        {
            RollBack(grid, state);
            param.SetLockUpdate(locked);
            throw;
        }
        if (!failure.empty())
        {
            // The pane is left as it was, unlocked and drawn again.
            pane.SetId(id);
            param.SetLockUpdate(locked);
            ReportFailure(grid, state, failure);
            grid.RedrawGrid(gridmodel::kUpdateNow);
            return false;
        }
        grid.CommitTrans();
        param.SetLockReadOnly(state.readOnly);
        param.SetLockUpdate(locked);
        grid.RedrawGrid(gridmodel::kUpdateNow);
        GoLive(grid, pane);
    }
    return true;
}
}

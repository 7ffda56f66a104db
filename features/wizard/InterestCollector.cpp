#include "features/wizard/InterestCollector.h"

#include "app/shell/ZentryDoc.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/RollingTrigger.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/PricesInterest.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"

namespace nsWorkbookWiz
{
namespace
{
enum EFamily : int32_t
{
    kPricesFamily = 0,
    kDetailsFamily = 1,
    kAggregatedFamily = 2,
};

// The side a kind's field takes: bid, ask, or the details side.
int32_t SideOf(int32_t kind) noexcept
{
    switch (kind)
    {
    case 0:
    case 3:
        return 1;
    case 1:
    case 4:
        return 2;
    default:
        return 3;
    }
}

CGridSheet* FindGridSheet(CBaseSheet* sheet, const gridmodel::CGXGridParam* param)
{
    if (auto* grid = dynamic_cast<CGridSheet*>(sheet))
        return &grid->GetParam() == param ? grid : nullptr;
    if (auto* splitter = dynamic_cast<CSplitterSheet*>(sheet))
    {
        std::vector<CGridSheet*> panes;
        splitter->GetPanes(panes);
        for (CGridSheet* pane : panes)
            if (&pane->GetParam() == param)
                return pane;
    }
    return nullptr;
}
}

CInterestCollector::CInterestCollector(CZentryDoc* document, int32_t accountId, bool rolling)
    : m_document(document), m_accountId(accountId), m_rolling(rolling)
{
}

CInterestCollector::~CInterestCollector() = default;

int32_t CInterestCollector::FamilyOf(int32_t kind) noexcept
{
    if (kind == 2)
        return kDetailsFamily;
    if (kind == 3 || kind == 4)
        return kAggregatedFamily;
    return kPricesFamily;
}

void CInterestCollector::AddField(gridmodel::CGXGridCore& grid, const CInstLocator& locator, int32_t kind,
                                  int32_t fieldNumber, int32_t mask, const Options& options, ROWCOL row,
                                  ROWCOL rowCount, ROWCOL col)
{
    const bool joins = m_fields && FamilyOf(kind) == FamilyOf(m_kind) && mask == m_mask && options == m_options &&
                       locator == m_locator && locator.GetSecondSequenceId() == m_locator.GetSecondSequenceId() &&
                       (col == m_lastCol || col == m_lastCol + 1) && row == m_lastRow;
    if (!joins)
    {
        if (m_fields)
            Flush(grid);
        if (FamilyOf(kind) == kDetailsFamily)
            m_fields = std::make_unique<CServerDetailsInterestFieldList>();
        else
            m_fields = std::make_unique<CBidAskFieldsList>();
        m_top = row;
        m_left = col;
        m_rowCount = rowCount;
        m_kind = kind;
        m_mask = mask;
        m_options = options;
        m_locator = locator;
    }
    m_fields->AddField(fieldNumber, SideOf(kind));
    m_lastRow = row;
    m_lastCol = col;
}

void CInterestCollector::Flush(gridmodel::CGXGridCore& grid)
{
    // The run ends here whether or not an object can be made for it.
    const std::unique_ptr<CInterestFieldListSpecificsInterface> fields = std::move(m_fields);
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session = context ? context->FindSession(m_accountId) : nullptr;
    if (!fields || !session || !m_document)
        return;
    auto* registry = dynamic_cast<CInstrumentSourceRegistry*>(&m_document->GetInstrumentSources());
    if (!registry)
        return;

    uint32_t triggerSequence = 0;
    uint32_t triggerItem = 0;
    const CInstCollection* instruments = session->GetInstCollection();
    if (const CSequence* sequence = instruments ? instruments->FindSequence(m_locator.GetSecondSequenceId()) : nullptr)
    {
        if (const CSequenceItem* item = sequence->FindItemContaining(session->GetServerTime()))
        {
            triggerSequence = sequence->GetSequenceId();
            triggerItem = item->GetItemId();
        }
    }
    const CRollingTrigger trigger(m_rolling, triggerSequence, triggerItem, 0, 0);
    const std::unique_ptr<CStandardInstrumentSpecifier> specifier =
        registry->CreateStandardSpecifier(m_accountId, m_locator, trigger);
    if (!specifier)
        return;

    const ROWCOL further = m_rowCount > 0 ? m_rowCount - 1 : 0;
    std::unique_ptr<CGridDispObj> object;
    switch (FamilyOf(m_kind))
    {
    case kDetailsFamily:
        object = std::make_unique<CInstDetailsInterest>(
            context, &grid, m_top, m_left, static_cast<const CServerDetailsInterestFieldList&>(*fields), false,
            *registry, *specifier, true, false, uint8_t{0}, false);
        break;
    case kAggregatedFamily:
        object = std::make_unique<CAggregatedInterest>(
            context, &grid, m_top, m_left, 0, static_cast<int32_t>(further),
            static_cast<const CBidAskFieldsList&>(*fields), *registry, *specifier, m_options.mergeOwnWithTradable,
            m_options.partialOwnColouring, m_options.excludeOwn, false);
        break;
    default:
        object = std::make_unique<CPricesInterest>(context, &grid, m_top, m_left, 0, further,
                                                   static_cast<const CBidAskFieldsList&>(*fields), *registry,
                                                   *specifier, false);
        break;
    }
    m_objects.push_back(std::move(object));
}

CGridSheet* CInterestCollector::FindSheet(CZentryDoc* document, gridmodel::CGXGridCore& grid)
{
    if (auto* view = dynamic_cast<ITradingGridWindow*>(&grid))
        return view->GetSheet();
    if (!document)
        return nullptr;
    const CZentrySheetContainer& sheets = document->GetSheets();
    for (size_t i = 0; i < sheets.GetCount(); ++i)
        if (CGridSheet* sheet = FindGridSheet(sheets.GetAt(i), grid.GetParam()))
            return sheet;
    return nullptr;
}

void CInterestCollector::Finish(CZentryDoc* document, gridmodel::CGXGridCore& grid)
{
    CGridSheet* sheet = FindSheet(document, grid);
    if (!sheet)
        return;
    if (m_fields && m_fields->GetCount() > 0)
        Flush(grid);
    for (std::unique_ptr<CGridDispObj>& object : m_objects)
        sheet->AddDispObj(std::move(object));
    m_objects.clear();
}
}

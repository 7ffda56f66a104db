#pragma once
// Gathers the price and details cells of one block of a price sheet into
// grid objects: neighbouring cells of one kind, options and instrument on a
// row become one object with one field per column. The objects are made as
// each run ends and placed on the sheet when the block is done; objects
// never placed die with the collector.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gridmodel/GXRange.h"
#include "records/InstLocator.h"

class CGridDispObj;
class CGridSheet;
struct CInterestContext;
class CInterestFieldListSpecificsInterface;
class CZentryDoc;

namespace gridmodel
{
class CGXGridCore;
}

namespace nsWorkbookWiz
{
class CInterestCollector
{
public:
    using ROWCOL = gridmodel::ROWCOL;

    // The option bytes of a run: merge own prices with tradable, partial
    // own-price colouring, exclude own prices.
    struct Options
    {
        bool mergeOwnWithTradable = false;
        bool partialOwnColouring = false;
        bool excludeOwn = false;
        bool operator==(const Options&) const = default;
    };

    // The process-wide interest context serves the sessions.
    CInterestCollector(CZentryDoc* document, int32_t accountId, bool rolling);
    CInterestCollector(const CInterestCollector&) = delete;
    CInterestCollector& operator=(const CInterestCollector&) = delete;
    ~CInterestCollector();

    // One cell of a field kind (0 bid, 1 ask, 2 details, 3 aggregated bid,
    // 4 aggregated ask): it joins the open run when the kind's family, the
    // mask, the options and the locator are the run's, the row is the last
    // cell's and the column is the last cell's or the next; otherwise the
    // open run ends and a new one starts here.
    void AddField(gridmodel::CGXGridCore& grid, const CInstLocator& locator, int32_t kind, int32_t fieldNumber,
                  int32_t mask, const Options& options, ROWCOL row, ROWCOL rowCount, ROWCOL col);
    // Turns the open run into a grid object for the account's session (none
    // without a session) and keeps it.
    void Flush(gridmodel::CGXGridCore& grid);
    // Places every object kept, and the open run's, on the grid's sheet in
    // the order made; nothing when the grid shows no sheet of the document.
    void Finish(CZentryDoc* document, gridmodel::CGXGridCore& grid);

    CZentryDoc* GetDocument() const noexcept { return m_document; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    size_t GetObjectCount() const noexcept { return m_objects.size(); }

    // The sheet that the grid shows: a trading grid view's sheet, else the
    // document's grid sheet whose grid data the grid shows; null for none.
    static CGridSheet* FindSheet(CZentryDoc* document, gridmodel::CGXGridCore& grid);

private:
    static int32_t FamilyOf(int32_t kind) noexcept;

    CZentryDoc* m_document;
    int32_t m_accountId;
    bool m_rolling;
    std::vector<std::unique_ptr<CGridDispObj>> m_objects;
    std::unique_ptr<CInterestFieldListSpecificsInterface> m_fields;
    int32_t m_kind = 0;
    int32_t m_mask = 0;
    Options m_options;
    CInstLocator m_locator;
    ROWCOL m_top = 0;
    ROWCOL m_left = 0;
    ROWCOL m_rowCount = 0;
    ROWCOL m_lastRow = 0;
    ROWCOL m_lastCol = 0;
};
}

#pragma once
// The topic through which other programs read a grid sheet's cells and
// follow them: items are cell ranges of the sheet, their text the cells'
// texts as the grid shows them. Items are kept in their normal form (R2C3,
// R2C3:R10C5: "R" and "C", numbers without leading zeros), so that every
// spelling of a range is one item; advise entries count their callers per
// item, so an item is followed until its last caller stops or leaves, and
// are indexed by the cells they cover. The sheet owns the server and makes
// a new one whenever its name changes; a new view of the sheet shows the
// server its grid, and while no view shows the sheet the server reads no
// grid: requests fail, and the advise entries and pending changes stay, so
// that the callers hear of changes again once a view shows the sheet.
// Sheets of one topic name (workbooks of one title) share the server
// registered first: the sheet registered last is served, and once it lets
// go of the server the sheet registered before it is served again.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/dde/AdviseRangeIndex.h"
#include "grid/dde/DDEServer.h"
#include "grid/dde/LinkContainer.h"
#include "grid/workbook/SheetLinks.h"

namespace gridmodel
{
class CGXGridCore;
}

class CLinkServer : public CDDEServer::CTopic, public ILinkServer, public std::enable_shared_from_this<CLinkServer>
{
public:
    // For the sheet (named only, never reached) shown in the grid.
    CLinkServer(CDDEServer& server, gridmodel::CGXGridCore* grid, const CGridSheet* sheet = nullptr)
        : m_ddeServer(server), m_grid(grid), m_sheet(sheet)
    {
    }

    // Registers under the topic name for the sheet of that id shown in the
    // grid. The server registered under the name (this one, or the server
    // of a sheet registered before, which is taken over) serves that sheet
    // and grid from now on and is the one answered. Null when the name
    // cannot be registered.
    std::shared_ptr<CLinkServer> RegisterLinkServer(const std::wstring& topicName, uint32_t sheetId,
                                                    const CGridSheet* sheet, gridmodel::CGXGridCore* grid);
    // The same for the sheet and grid the server was made for.
    std::shared_ptr<CLinkServer> RegisterLinkServer(const std::wstring& topicName, uint32_t sheetId)
    {
        return RegisterLinkServer(topicName, sheetId, m_sheet, m_grid);
    }

    bool IsValidItem(const std::wstring& item) override;
    bool StartAdvise(const std::wstring& item) override;
    bool StopAdvise(const std::wstring& item) override;
    bool Poke(const std::wstring& item, const std::wstring& text) override;
    bool GetItemText(const std::wstring& item, std::wstring& text) override;
    bool NormaliseItem(const std::wstring& item, std::wstring& normal, uint64_t& cells) const override;

    // ILinkServer
    std::shared_ptr<ILinkServer> Register(const std::wstring& topic, uint32_t sheetId, const CGridSheet* sheet,
                                          gridmodel::CGXGridCore* grid) override
    {
        return RegisterLinkServer(topic, sheetId, sheet, grid);
    }
    void ShowGrid(const CGridSheet* sheet, gridmodel::CGXGridCore* grid) override;
    void Release(const CGridSheet* sheet) override;
    bool NotifyCellsChanged(const gridmodel::CGXRange& range) override;
    bool AddPendingChange(const gridmodel::CGXRange& range) override;
    bool FlushPendingChanges() override;
    // The data source is the QMimeData going to the clipboard.
    bool CopyRangeLinkData(const gridmodel::CGXRange& range, void* dataSource) override;
    bool IsRangeFree(const gridmodel::CGXRange& range) const override;

    const std::wstring& GetWorkbookIdentity() const noexcept { return m_workbook; }
    uint32_t GetSheetId() const noexcept { return m_served.empty() ? 0 : m_served.back().id; }
    // The callers following the item (any spelling of it).
    uint32_t GetAdviseCount(const std::wstring& item) const;

private:
    struct CAdviseItem
    {
        gridmodel::CGXRange range;
        uint32_t callers = 0;
    };

    gridmodel::CGXGridCore* FindGrid() const;
    // Posts each item of the list once, in item order; false when a post
    // failed.
    bool PostItems(std::vector<const std::wstring*> items);

    // A sheet registered under the topic, with the grid that shows it.
    struct CServedSheet
    {
        const CGridSheet* sheet;
        gridmodel::CGXGridCore* grid;
        uint32_t id;
    };

    CDDEServer& m_ddeServer;
    // The sheet and grid the server was made for.
    gridmodel::CGXGridCore* m_grid;
    const CGridSheet* m_sheet;
    std::wstring m_workbook;
    // The sheets registered under the topic that still hold the server, in
    // the order of their last registration: the last one is served. A
    // handful at most (workbooks of one title open at once).
    std::vector<CServedSheet> m_served;
    // By the item's normal form; the index refers to the keys.
    std::map<std::wstring, CAdviseItem> m_adviseItems;
    CAdviseRangeIndex m_adviseIndex;
    std::set<gridmodel::CGXRange, CLinkRangeLess> m_pending;
};

#pragma once
// The topic through which other programs read a grid sheet's cells and
// follow them: items are cell ranges of the sheet, their text the cells'
// texts as the grid shows them. Items are kept in their normal form (R2C3,
// R2C3:R10C5: "R" and "C", numbers without leading zeros), so that every
// spelling of a range is one item; advise entries count their callers per
// item, so an item is followed until its last caller stops or leaves, and
// are indexed by the cells they cover. The sheet owns the server and makes
// a new one whenever its grid or name changes, so the grid the server reads
// is always the one that shows the sheet now.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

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
    CLinkServer(CDDEServer& server, gridmodel::CGXGridCore* grid) : m_ddeServer(server), m_grid(grid) {}

    // Registers under the topic name; a name another live topic holds is
    // refused.
    bool RegisterLinkServer(const std::wstring& topicName, uint32_t sheetId);

    bool IsValidItem(const std::wstring& item) override;
    bool StartAdvise(const std::wstring& item) override;
    bool StopAdvise(const std::wstring& item) override;
    bool Poke(const std::wstring& item, const std::wstring& text) override;
    bool GetItemText(const std::wstring& item, std::wstring& text) override;
    bool NormaliseItem(const std::wstring& item, std::wstring& normal, uint64_t& cells) const override;

    // ILinkServer
    bool Register(const std::wstring& topic, uint32_t sheetId) override { return RegisterLinkServer(topic, sheetId); }
    bool NotifyCellsChanged(const gridmodel::CGXRange& range) override;
    bool AddPendingChange(const gridmodel::CGXRange& range) override;
    bool FlushPendingChanges() override;
    // The data source is the QMimeData going to the clipboard.
    bool CopyRangeLinkData(const gridmodel::CGXRange& range, void* dataSource) override;
    bool IsRangeFree(const gridmodel::CGXRange& range) const override;

    const std::wstring& GetWorkbookIdentity() const noexcept { return m_workbook; }
    uint32_t GetSheetId() const noexcept { return m_sheetId; }
    // The callers following the item (any spelling of it).
    uint32_t GetAdviseCount(const std::wstring& item) const;

private:
    struct CAdviseItem
    {
        gridmodel::CGXRange range;
        uint32_t callers = 0;
    };

    gridmodel::CGXGridCore* FindGrid() const;

    CDDEServer& m_ddeServer;
    gridmodel::CGXGridCore* m_grid;
    std::wstring m_workbook;
    uint32_t m_sheetId = 0;
    // By the item's normal form; the index refers to the keys.
    std::map<std::wstring, CAdviseItem> m_adviseItems;
    CAdviseRangeIndex m_adviseIndex;
    std::set<gridmodel::CGXRange, CLinkRangeLess> m_pending;
};

#pragma once
// The side of a grid sheet that takes values from other programs: each
// linked cell holds a link formula, and the value the other program sends
// for it is written into the cell. Every change of links goes through the
// two undo commands below, so that paste-link, moving, shifting and
// deleting links undo and redo like any other grid change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/dde/DDEServer.h"
#include "grid/dde/LinkContainer.h"
#include "grid/workbook/SheetLinks.h"
#include "platform/gridmodel/GXCommand.h"

namespace gridmodel
{
class CGXGridCore;
}

class CLinkClient : public CDDEServer::CClient, public ILinkClient
{
public:
    class CLinkCommand;
    class CInsertLinkCommand;
    class CDeleteLinkCommand;

    // Takes over the sheet's container (an empty one when null).
    CLinkClient(CDDEServer& server, gridmodel::CGXGridCore* grid, std::unique_ptr<ILinkContainer> links);
    ~CLinkClient() override;

    // CDDEServer::CClient
    bool OnLinkStarted(const std::wstring& formula, const std::wstring& text) override;
    bool OnLinkData(const std::wstring& formula, const std::wstring& text) override;
    void GetLinks(std::vector<std::wstring>& formulas) override;

    // ILinkClient
    bool Register(const std::wstring& topic) override;
    std::unique_ptr<ILinkContainer> ReleaseLinks() override;
    const ILinkContainer& GetLinks() const override { return *m_links; }
    bool IsCellLinked(const gridmodel::CGXRange& range) const override { return m_links->HasRange(range); }
    bool AnyLinkIn(const gridmodel::CGXRangeList& ranges) const override { return m_links->AnyLinkIn(ranges); }
    bool CanPasteLinkAt(gridmodel::CGXRange& target) const override;
    bool PasteLink() override;
    bool MoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to) override
    {
        return MoveLinks(from, to, nullptr);
    }
    bool ShiftLinks(const gridmodel::CGXRange& block, bool removing, const GridChange& change) override;
    bool DeleteLinks(const gridmodel::CGXRangeList& ranges) override;
    bool SetLinkData(const gridmodel::CGXRange& range, const std::wstring& text) override;

    bool MoveLinks(const gridmodel::CGXRange& source, const gridmodel::CGXRange& destination,
                   const GridChange* change);
    bool DeleteLinksIn(const gridmodel::CGXRange& range);
    // The paste ranges: the clipboard item's cells and the target at the
    // current cell, both shrunk to what fits in the grid.
    bool GetPasteRanges(const std::wstring& item, gridmodel::CGXRange& source, gridmodel::CGXRange& target) const;

    // The undo commands' steps.
    bool InsertLinkAt(const std::wstring& formula, const gridmodel::CGXRange& range, gridmodel::GXCmdType type);
    bool RemoveLinkAt(const std::wstring& formula, const gridmodel::CGXRange& range);

    const CLinkContainer& GetContainer() const noexcept { return *m_links; }
    gridmodel::CGXGridCore* GetGrid() const noexcept { return m_grid; }
    int32_t GetBusyCount() const noexcept { return m_busy; }

    // Holds the busy count: the grid's window takes no user input meanwhile
    // (it stays enabled and keeps its focus, so an edit in progress stays
    // open).
    class CBusyScope
    {
    public:
        explicit CBusyScope(CLinkClient& client);
        ~CBusyScope();
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;

    private:
        CLinkClient& m_client;
    };

private:
    class CInputBlock;
    void BlockGridInput(bool block);
    bool ExecuteCommands(CLinkEntryList deletions, CLinkEntryList insertions, const GridChange* change);

    CDDEServer& m_ddeServer;
    gridmodel::CGXGridCore* m_grid;
    std::unique_ptr<CLinkContainer> m_links;
    gridmodel::GXCmdType m_commandType = gridmodel::cmdDo;
    // The cell InsertLinkAt links while its link is made: the value the link
    // brings goes to that cell alone.
    const gridmodel::CGXRange* m_linking = nullptr;
    int32_t m_busy = 0;
    std::unique_ptr<CInputBlock> m_inputBlock;
    int32_t m_deleteGuard = 0;
    std::shared_ptr<CLinkClient*> m_self;
};

// What the two link commands share: the client they change (weakly: the
// client goes when the sheet is renamed, and its commands then do nothing)
// and the links, taken over from the creator, whose list is left empty.
class CLinkClient::CLinkCommand : public gridmodel::CGXCommand
{
public:
    const CLinkEntryList& GetEntries() const noexcept { return m_links; }

protected:
    CLinkCommand(CLinkClient& client, CLinkEntryList& links) : m_client(client.m_self), m_links(std::move(links))
    {
        links.clear();
    }

    std::weak_ptr<CLinkClient*> m_client;
    CLinkEntryList m_links;
};

// Inserts its links for do and redo, removes them for undo and rollback.
class CLinkClient::CInsertLinkCommand : public CLinkClient::CLinkCommand
{
public:
    CInsertLinkCommand(CLinkClient& client, CLinkEntryList& links) : CLinkCommand(client, links) {}
    bool Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type) override;
    std::wstring GetName() const override;
};

// Removes its links for do and redo, inserts them for undo and rollback.
class CLinkClient::CDeleteLinkCommand : public CLinkClient::CLinkCommand
{
public:
    CDeleteLinkCommand(CLinkClient& client, CLinkEntryList& links) : CLinkCommand(client, links) {}
    bool Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type) override;
    std::wstring GetName() const override;
};

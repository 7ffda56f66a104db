#pragma once
// The sheet of a workbook that holds a spreadsheet grid: its cells, styles
// and sizes (the grid's parameter object), the grid objects on it (the
// object-to-cell mapper) and, by two link flags, its live links: bit 0
// serves its cells to other programs, bit 1 takes cell values from them. A
// grid view shows the sheet without owning any of it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/BaseSheet.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/SheetLinks.h"
#include "grid/workbook/WizardSettings.h"
#include "platform/gridmodel/GXGridParam.h"

class CGridSheet : public CBaseSheet
{
public:
    using ROWCOL = gridmodel::ROWCOL;

    static constexpr const char* kClassTag = "GridSheet";
    static constexpr uint32_t kVersion = 5;
    static constexpr uint32_t kServeLinks = 1;
    static constexpr uint32_t kTakeLinks = 2;

    // A sheet about to be read ("Untitled Sheet", id 0), or a new one.
    explicit CGridSheet(uint32_t linkFlags);
    CGridSheet(uint32_t linkFlags, uint32_t id);
    ~CGridSheet() override;

    // The record: the "GridSheet" tag (versions 1 to 5, version 5 written),
    // the base part, the grid's parameter object, the "Objects" record, the
    // links (version 2 on) and the wizard settings (version 4 on).
    void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                   CSerializationContext& context) override;
    CBaseSheet* FindByName(const std::wstring& name) override { return GetName() == name ? this : nullptr; }
    CBaseSheet* FindById(uint32_t id) override { return GetId() == id ? this : nullptr; }
    // Re-creates the link objects (keeping the client's links), registered
    // under the sheet's new topic, and names the parameter object after the
    // sheet.
    void OnNameChanged() override;
    ESheetType GetSheetType() const override { return GridSheet; }
    // Fresh link objects, registered under the topic of the workbook's
    // title.
    bool SetDocumentPath(const std::wstring& path) override;

    // Binds the sheet to the grid that shows it (null: none): the objects
    // take the grid, sourced objects announce themselves to their sources
    // again, and the link objects are made as the flags say (and registered
    // under the sheet's topic once it has one). A link server the sheet has
    // stays, with the callers following it, and reads the new grid.
    void AttachGrid(gridmodel::CGXGridCore* grid);
    // The grid the sheet is bound to, or null.
    gridmodel::CGXGridCore* GetGrid() const noexcept { return m_grid; }
    // Registers the link objects under "document[sheet]" (brackets of the
    // document's name become parentheses); false without link objects or
    // when a registration fails. The sheet keeps the document's name: link
    // objects it makes later (a new name, a new grid) register under it.
    bool RegisterLinkTopic(const std::wstring& documentName);
    static std::wstring MakeLinkTopic(const std::wstring& documentName, const std::wstring& sheetName);

    // The mapper's operations.
    CGridDispObj* GetDispObjAt(ROWCOL row, ROWCOL col) const { return m_mapper.FindObjectAt(row, col); }
    void AddDispObj(std::unique_ptr<CGridDispObj> object) { m_mapper.AddObject(std::move(object)); }
    void RemoveDispObj(const CGridDispObj* object) { m_mapper.RemoveObject(object); }
    void RemoveDispObjsInRanges(const gridmodel::CGXRangeList& ranges) { m_mapper.RemoveObjectsInRanges(ranges); }
    void GetDispObjsInRange(const gridmodel::CGXRange& range, std::vector<CGridDispObj*>& objects) const
    {
        m_mapper.GetIntersecting(range, objects);
    }
    void CollectDispObjsInRange(const gridmodel::CGXRange& range, std::vector<CGridDispObj*>& objects) const
    {
        m_mapper.AppendIntersecting(range, objects);
    }
    bool IsRangeOccupied(const gridmodel::CGXRange& range) const { return m_mapper.IntersectsAny(range); }
    bool IsCellShared(ROWCOL row, ROWCOL col) const { return m_mapper.IsCellShared(row, col); }
    bool CopyDispObjs(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset)
    {
        return m_mapper.CopyRange(range, rowOffset, colOffset);
    }
    bool PrepareMoveDispObjs(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset)
    {
        return m_mapper.ExtractRange(range, rowOffset, colOffset);
    }
    bool CommitMoveDispObjs() { return m_mapper.PlaceExtracted(); }
    bool RouteCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view)
    {
        return m_mapper.RouteCellMessage(message, row, col, view);
    }
    // Trading mode: clears the grid's selection, then the objects go live.
    void ActivateObjects();
    // Design mode: the objects stop, the formulas are computed again.
    void DeactivateObjects() { m_mapper.EnterDesignMode(); }
    void UpdateAllInterests() { m_mapper.UpdateAllInterests(); }

    // The link server's operations; false without a server.
    bool NotifyLinksCellsChanged(const gridmodel::CGXRange& range);
    bool QueueLinksCellsChanged(const gridmodel::CGXRange& range);
    bool FlushLinksCellsChanged();
    bool CopyLinkData(const gridmodel::CGXRange& range, void* dataSource);

    // The link client's operations; false without a client.
    bool IsLinkedCell(const gridmodel::CGXRange& range) const;
    bool HasLinksInRange(const gridmodel::CGXRange& range) const;
    bool HasLinkedCells(const gridmodel::CGXRangeList& ranges) const;
    // The range the paste would link comes back in target.
    bool CanPasteLink(gridmodel::CGXRange& target) const;
    bool PasteLink();
    bool CanMoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to) const;
    bool MoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to);
    // Without a client only runs the grid change.
    bool ShiftLinks(const gridmodel::CGXRange& block, bool removing, const ILinkClient::GridChange& change);
    bool DeleteLinks(const gridmodel::CGXRange& range);
    bool DeleteLinksInRanges(const gridmodel::CGXRangeList& ranges);
    bool SetLinkData(const gridmodel::CGXRange& range, const std::wstring& text);

    // Whether the cells are formula data, and the change to plain data
    // with the same cell styles.
    bool IsFormulaSheet() const { return m_param.GetData().IsFormulaSheet(); }
    void ConvertFormulaSheet();

    const nsWorkbookWiz::IWizardSettings* GetDisplayOptions() const noexcept { return m_pDisplayOptions.get(); }
    void SetDisplayOptions(const nsWorkbookWiz::IWizardSettings& settings);

    gridmodel::CGXGridParam& GetParam() noexcept { return m_param; }
    const gridmodel::CGXGridParam& GetParam() const noexcept { return m_param; }
    CGridDispObjMapper& GetMapper() noexcept { return m_mapper; }
    const CGridDispObjMapper& GetMapper() const noexcept { return m_mapper; }
    uint32_t GetLinkFlags() const noexcept { return m_nLinkFlags; }
    ILinkServer* GetLinkServer() const noexcept { return m_pLinkServer.get(); }
    ILinkClient* GetLinkClient() const noexcept { return m_pLinkClient.get(); }
    const ILinkContainer* GetPendingLinks() const noexcept { return m_pPendingLinks.get(); }

private:
    // The link objects for the grid: a new server, or with keepServer the
    // one the sheet has, shown the grid; a new client.
    void MakeLinkObjects(gridmodel::CGXGridCore* grid, bool keepServer);
    void ReleaseLinkServer();
    bool RegisterLinkObjects(const std::wstring& documentName);
    void WriteParam(CZentryDoc& document, platform::Archive& archive);

    gridmodel::CGXGridParam m_param;
    CGridDispObjMapper m_mapper;
    std::shared_ptr<ILinkServer> m_pLinkServer;
    std::unique_ptr<ILinkClient> m_pLinkClient;
    std::unique_ptr<ILinkContainer> m_pPendingLinks;
    std::unique_ptr<nsWorkbookWiz::IWizardSettings> m_pDisplayOptions;
    uint32_t m_nLinkFlags;
    bool m_bHasDisplayOptions = false;
    gridmodel::CGXGridCore* m_grid = nullptr;
    // The document name the link objects are registered under, once they
    // were.
    std::optional<std::wstring> m_linkDocumentName;
};

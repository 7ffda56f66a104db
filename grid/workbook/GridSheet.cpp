#include "grid/workbook/GridSheet.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "grid/objects/TradingObject.h"
#include "grid/views/GridHelper.h"
#include "grid/workbook/WorkbookSheets.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXData.h"
#include "records/SerializationContext.h"
#include "settings/GeneralSettings.h"

namespace
{
using GridSheetCause = platform::ArchiveError::Cause;

// An old link table entry is two 32-bit values.
constexpr uint64_t kOldLinkEntrySize = 8;
constexpr uint64_t kLargestOldLinkTable = 0x100000;

template <typename Function> void ForEachTradingObject(const CGridDispObjMapper& mapper, Function function)
{
    for (const auto& [cell, object] : mapper.GetObjects())
        if (auto* trading = dynamic_cast<ITradingObject*>(object.get()))
            function(*object, *trading);
}

// The link container's record without links: its tag, version 1 and a
// formula count of 0.
constexpr const char* kLinkContainerTag = "LinkContainer";
constexpr uint32_t kLinkContainerVersion = 1;

void WriteEmptyLinkContainer(platform::Archive& archive)
{
    ReadWriteClassTag(archive, kLinkContainerTag, kLinkContainerVersion);
    archive << uint32_t{0};
}

// Without the live-link layer stored links cannot be kept: only an empty
// container is read, so that saving again loses nothing.
void ReadEmptyLinkContainer(platform::Archive& archive)
{
    uint32_t count = 0;
    if (ReadWriteClassTag(archive, kLinkContainerTag, kLinkContainerVersion) != kLinkContainerVersion)
        ThrowWorkbookArchiveException(archive, GridSheetCause::badSchema);
    archive >> count;
    if (count != 0)
        ThrowWorkbookArchiveException(archive, GridSheetCause::badSchema);
}

std::wstring DocumentTitleOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (const size_t dot = title.rfind(L'.'); dot != std::wstring::npos && dot != 0)
        title.resize(dot);
    return title;
}
}

CGridSheet::CGridSheet(uint32_t linkFlags) : CBaseSheet(UntitledTag{}), m_nLinkFlags(linkFlags) {}

CGridSheet::CGridSheet(uint32_t linkFlags, uint32_t id) : CBaseSheet(id), m_nLinkFlags(linkFlags) {}

CGridSheet::~CGridSheet() { ReleaseLinkServer(); }

void CGridSheet::AttachGrid(gridmodel::CGXGridCore* grid)
{
    m_grid = grid;
    m_mapper.SetGrid(grid);
    m_mapper.ForEachObjectOfKind<ISourcedTradingObject>([](ISourcedTradingObject& object) { object.AnnounceToSource(); });
    MakeLinkObjects(grid, true);
}

void CGridSheet::ReleaseLinkServer()
{
    // A server another sheet took over lives on with it: it must not keep
    // this sheet's grid.
    if (m_pLinkServer)
        m_pLinkServer->ShowGrid(this, nullptr);
    m_pLinkServer.reset();
}

void CGridSheet::MakeLinkObjects(gridmodel::CGXGridCore* grid, bool keepServer)
{
    ISheetLinkFactory* factory = GetSheetLinkFactory();
    if (keepServer && m_pLinkServer)
    {
        // A new view of the sheet: the server and the callers following its
        // cells stay, and it reads the new grid.
        m_pLinkServer->ShowGrid(this, grid);
    }
    else
    {
        std::shared_ptr<ILinkServer> server;
        if (grid && factory && (m_nLinkFlags & kServeLinks))
            server = factory->CreateServer(*this, *grid);
        ReleaseLinkServer();
        m_pLinkServer = std::move(server);
    }
    std::unique_ptr<ILinkClient> client;
    if (grid && factory && (m_nLinkFlags & kTakeLinks))
        client = factory->CreateClient(*this, *grid, std::move(m_pPendingLinks));
    m_pLinkClient = std::move(client);
    // Fresh link objects serve and take links at once under the sheet's
    // topic; callers go on reading the sheet without waiting for a save.
    if (m_linkDocumentName)
        RegisterLinkObjects(*m_linkDocumentName);
}

void CGridSheet::OnNameChanged()
{
    if (m_pLinkClient && !m_pPendingLinks)
        m_pPendingLinks = m_pLinkClient->ReleaseLinks();
    MakeLinkObjects(m_grid, false);
    m_param.SetSheetName(GetName());
}

bool CGridSheet::SetDocumentPath(const std::wstring& path)
{
    // The fresh link objects register under the new document name only.
    m_linkDocumentName.reset();
    SetName(GetName());
    return RegisterLinkTopic(DocumentTitleOf(path));
}

std::wstring CGridSheet::MakeLinkTopic(const std::wstring& documentName, const std::wstring& sheetName)
{
    std::wstring topic = documentName;
    for (wchar_t& ch : topic)
    {
        if (ch == L'[')
            ch = L'(';
        else if (ch == L']')
            ch = L')';
    }
    return topic + L"[" + sheetName + L"]";
}

bool CGridSheet::RegisterLinkTopic(const std::wstring& documentName)
{
    m_linkDocumentName = documentName;
    return RegisterLinkObjects(documentName);
}

bool CGridSheet::RegisterLinkObjects(const std::wstring& documentName)
{
    if (!m_pLinkServer && !m_pLinkClient)
        return false;
    const std::wstring topic = MakeLinkTopic(documentName, GetName());
    if (m_pLinkServer)
    {
        std::shared_ptr<ILinkServer> serving = m_pLinkServer->Register(topic, GetId(), this, m_grid);
        if (!serving)
            return false;
        if (serving != m_pLinkServer)
        {
            // The topic of that name is taken over: its server, with the
            // callers following it, serves this sheet now.
            ReleaseLinkServer();
            m_pLinkServer = std::move(serving);
        }
    }
    return !m_pLinkClient || m_pLinkClient->Register(topic);
}

void CGridSheet::ActivateObjects()
{
    if (m_grid)
        m_grid->ClearSelection();
    m_mapper.LeaveDesignMode();
}

void CGridSheet::WriteParam(CZentryDoc& document, platform::Archive& archive)
{
    if (!m_grid)
    {
        // A sheet no view shows has no live values in its cells.
        m_param.Write(archive);
        return;
    }
    GridHelper::CLockUpdateGrid lock(*m_grid);
    const bool design = document.GetViewModeFlag();
    if (design)
        ForEachTradingObject(m_mapper, [](CGridDispObj& object, ITradingObject&) { object.ApplyBaseStyle(true); });
    else
    {
        gridmodel::CGXStyle noValue;
        noValue.SetValue(std::wstring());
        ForEachTradingObject(m_mapper, [&noValue](CGridDispObj& object, ITradingObject&) {
            object.SetStyle(noValue, gridmodel::modifyOverride);
        });
    }
    // The live values come back even when writing fails.
    struct CRestore
    {
        const CGridDispObjMapper& mapper;
        bool design;
        ~CRestore()
        {
            if (design)
                ForEachTradingObject(mapper, [](CGridDispObj& object, ITradingObject&) { object.OnRemoved(); });
            else
                ForEachTradingObject(mapper, [](CGridDispObj&, ITradingObject& trading) { trading.Update(); });
        }
    } restore{m_mapper, design};
    m_param.Write(archive);
}

void CGridSheet::Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                           CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsLoading() && (version == 0 || version > kVersion))
        ThrowWorkbookArchiveException(archive, GridSheetCause::badSchema);
    SerializeBasePart(archive, context);

    if (archive.IsStoring())
    {
        WriteParam(document, archive);
        m_param.SetModifiedFlag(false);
        m_mapper.Serialize(relocator, &document, archive, context);
        if (m_pLinkClient)
            m_pLinkClient->GetLinks().Store(archive);
        else if (ISheetLinkFactory* links = GetSheetLinkFactory())
            links->CreateContainer()->Store(archive);
        else
            WriteEmptyLinkContainer(archive);
        const bool hasOptions = m_bHasDisplayOptions && m_pDisplayOptions;
        archive << static_cast<uint8_t>(hasOptions ? 1 : 0);
        if (hasOptions)
            m_pDisplayOptions->Serialize(relocator, archive, context);
        return;
    }

    m_param.Read(archive);
    m_param.SetModifiedFlag(false);
    // A failed objects record leaves the reading position unknown: the rest
    // of the sheet cannot be read.
    if (!m_mapper.Serialize(relocator, &document, archive, context))
        ThrowWorkbookArchiveException(archive, GridSheetCause::badSchema);
    if (version >= 2)
    {
        if (version == 2 || version == 3 || (version == 4 && !context.HasClassTags()))
        {
            uint32_t count = 0;
            archive >> count;
            CheckArchiveCount(archive, uint64_t{count} * kOldLinkEntrySize, kLargestOldLinkTable * kOldLinkEntrySize);
            archive.ReadBounded(uint64_t{count} * kOldLinkEntrySize);
        }
        ISheetLinkFactory* links = GetSheetLinkFactory();
        std::unique_ptr<ILinkContainer> container = links ? links->CreateContainer() : nullptr;
        if (version >= 3)
        {
            if (container)
                container->Load(archive);
            else
                ReadEmptyLinkContainer(archive);
        }
        m_pPendingLinks = std::move(container);
    }
    if (version >= 4)
    {
        uint8_t hasOptions = 0;
        archive >> hasOptions;
        m_bHasDisplayOptions = hasOptions != 0;
        if (m_bHasDisplayOptions)
        {
            nsWorkbookWiz::IWizardSettingsFactory* wizard = nsWorkbookWiz::GetWizardSettingsFactory();
            std::unique_ptr<nsWorkbookWiz::IWizardSettings> settings = wizard ? wizard->CreateSettings() : nullptr;
            if (!settings)
                ThrowWorkbookArchiveException(archive, GridSheetCause::badSchema);
            settings->Serialize(relocator, archive, context);
            m_pDisplayOptions = std::move(settings);
        }
    }
    if (IsFormulaSheet() && GetSheetGeneralSettings().GetDisableFormulaSheets())
        ConvertFormulaSheet();
}

void CGridSheet::ConvertFormulaSheet()
{
    const gridmodel::CGXData& formulas = m_param.GetData();
    if (!formulas.IsFormulaSheet())
        return;
    auto plain = std::make_unique<gridmodel::CGXData>(formulas);
    for (const auto& [key, stored] : formulas.GetCells())
    {
        const ROWCOL row = gridmodel::CGXData::KeyRow(key);
        const ROWCOL col = gridmodel::CGXData::KeyCol(key);
        if (row > formulas.GetRowCount() || col > formulas.GetColCount())
            continue;
        gridmodel::CGXStyle style;
        if (formulas.GetStyleRowCol(row, col, style))
            plain->StoreStyleRowCol(row, col, &style);
    }
    m_param.SetData(std::move(plain));
}

void CGridSheet::SetDisplayOptions(const nsWorkbookWiz::IWizardSettings& settings)
{
    m_pDisplayOptions = settings.Clone();
    m_bHasDisplayOptions = true;
}

bool CGridSheet::NotifyLinksCellsChanged(const gridmodel::CGXRange& range)
{
    return m_pLinkServer && m_pLinkServer->NotifyCellsChanged(range);
}

bool CGridSheet::QueueLinksCellsChanged(const gridmodel::CGXRange& range)
{
    return m_pLinkServer && m_pLinkServer->AddPendingChange(range);
}

bool CGridSheet::FlushLinksCellsChanged() { return m_pLinkServer && m_pLinkServer->FlushPendingChanges(); }

bool CGridSheet::CopyLinkData(const gridmodel::CGXRange& range, void* dataSource)
{
    return m_pLinkServer && m_pLinkServer->CopyRangeLinkData(range, dataSource);
}

bool CGridSheet::IsLinkedCell(const gridmodel::CGXRange& range) const
{
    return m_pLinkClient && m_pLinkClient->IsCellLinked(range);
}

bool CGridSheet::HasLinksInRange(const gridmodel::CGXRange& range) const
{
    gridmodel::CGXRangeList ranges;
    ranges.push_back(range);
    return HasLinkedCells(ranges);
}

bool CGridSheet::HasLinkedCells(const gridmodel::CGXRangeList& ranges) const
{
    return m_pLinkClient && m_pLinkClient->AnyLinkIn(ranges);
}

bool CGridSheet::CanPasteLink(gridmodel::CGXRange& target) const
{
    return m_pLinkClient && m_pLinkClient->CanPasteLinkAt(target) &&
           (!m_pLinkServer || m_pLinkServer->IsRangeFree(target));
}

bool CGridSheet::PasteLink() { return m_pLinkClient && m_pLinkClient->PasteLink(); }

bool CGridSheet::CanMoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to) const
{
    return m_pLinkClient && !from.Intersects(to) && (!m_pLinkServer || m_pLinkServer->IsRangeFree(to));
}

bool CGridSheet::MoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to)
{
    return m_pLinkClient && m_pLinkClient->MoveLinks(from, to);
}

bool CGridSheet::ShiftLinks(const gridmodel::CGXRange& block, bool removing, const ILinkClient::GridChange& change)
{
    if (!m_pLinkClient)
        return change();
    return m_pLinkClient->ShiftLinks(block, removing, change);
}

bool CGridSheet::DeleteLinks(const gridmodel::CGXRange& range)
{
    gridmodel::CGXRangeList ranges;
    ranges.push_back(range);
    return DeleteLinksInRanges(ranges);
}

bool CGridSheet::DeleteLinksInRanges(const gridmodel::CGXRangeList& ranges)
{
    return m_pLinkClient && m_pLinkClient->DeleteLinks(ranges);
}

bool CGridSheet::SetLinkData(const gridmodel::CGXRange& range, const std::wstring& text)
{
    return m_pLinkClient && m_pLinkClient->SetLinkData(range, text);
}

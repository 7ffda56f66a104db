#include "grid/workbook/WorkbookSheets.h"

#include "grid/views/ZentryPictureReg.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WebSheet.h"
#include "grid/workbook/ZqUrl.h"
#include "platform/framework/Archive.h"
#include "platform/gui/GXGridPrinter.h"
#include "records/SerializationContext.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

#include <atomic>
#include <stdexcept>

namespace
{
const CGeneralSettings* g_sheetGeneralSettings = nullptr;
}

const CGeneralSettings* SetSheetGeneralSettings(const CGeneralSettings* settings) noexcept
{
    const CGeneralSettings* before = g_sheetGeneralSettings;
    g_sheetGeneralSettings = settings;
    return before;
}

const CGeneralSettings& GetSheetGeneralSettings()
{
    if (g_sheetGeneralSettings)
        return *g_sheetGeneralSettings;
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
}

std::unique_ptr<CBaseSheet> CreateSheet(uint8_t kind, uint32_t linkFlags)
{
    switch (kind)
    {
    case CBaseSheet::GridSheet:
        return std::make_unique<CGridSheet>(linkFlags);
    case CBaseSheet::WebSheet:
        return std::make_unique<CWebSheet>();
    case CBaseSheet::SplitterSheet:
        return std::make_unique<CSplitterSheet>(linkFlags);
    case CBaseSheet::WatchListSheet:
        return std::make_unique<CWatchListSheet>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CBaseSheet> CreateSheet(uint8_t kind, uint32_t linkFlags, uint32_t id)
{
    switch (kind)
    {
    case CBaseSheet::GridSheet:
        return std::make_unique<CGridSheet>(linkFlags, id);
    case CBaseSheet::WebSheet:
        return std::make_unique<CWebSheet>(id);
    case CBaseSheet::SplitterSheet:
        return std::make_unique<CSplitterSheet>(linkFlags, id);
    case CBaseSheet::WatchListSheet:
        return std::make_unique<CWatchListSheet>(id);
    default:
        return nullptr;
    }
}

uint32_t GetSheetMenuId(bool designMode, bool multiAccounts)
{
    if (designMode)
        return multiAccounts ? 282 : 82;
    return multiAccounts ? 284 : 128;
}

uint32_t GetSheetAcceleratorId(bool designMode) { return designMode ? 76 : 248; }

uint32_t GetWebSheetMenuId(bool designMode) { return designMode ? 80 : 81; }

uint32_t GetWebSheetAcceleratorId(bool) { return 83; }

uint32_t GetWatchListMenuId(bool designMode, bool multiAccounts) { return GetSheetMenuId(designMode, multiAccounts); }

uint32_t GetWatchListAcceleratorId(bool designMode) { return GetSheetAcceleratorId(designMode); }

std::unique_ptr<IAccountRelocator> CWorkbookSheetServices::CreateAccountRelocator(int32_t flags)
{
    return ::CreateAccountRelocator(m_accounts, static_cast<uint32_t>(flags), GetSheetGeneralSettings().GetMultiAccounts());
}

namespace
{
std::atomic<IWorkbookSourceMaker*> g_workbookSourceMaker{nullptr};

IWorkbookSourceMaker& InstalledSourceMaker()
{
    IWorkbookSourceMaker* maker = g_workbookSourceMaker.load();
    if (!maker)
        throw std::logic_error("no instrument sources are installed for workbooks");
    return *maker;
}
}

IWorkbookSourceMaker* GetWorkbookSourceMaker() noexcept { return g_workbookSourceMaker.load(); }

IWorkbookSourceMaker* SetWorkbookSourceMaker(IWorkbookSourceMaker* maker) noexcept
{
    return g_workbookSourceMaker.exchange(maker);
}

std::unique_ptr<IInstrumentSourceRegistry> CWorkbookSheetServices::CreateInstrumentSourceRegistry()
{
    return InstalledSourceMaker().CreateRegistry();
}

std::unique_ptr<IInstrumentSource> CWorkbookSheetServices::CreateStandardSource()
{
    return InstalledSourceMaker().CreateStandardSource();
}

std::unique_ptr<IInstrumentSource> CWorkbookSheetServices::CreateListScrollingSource()
{
    return InstalledSourceMaker().CreateListScrollingSource();
}

std::unique_ptr<IPictureRegistry> CWorkbookSheetServices::CreatePictureRegistry()
{
    return std::make_unique<CZentryPictureReg>();
}

std::unique_ptr<CBaseSheet> CWorkbookSheetServices::CreateSheet(uint8_t type, uint32_t flags, uint32_t id)
{
    return id == 0 ? ::CreateSheet(type, flags) : ::CreateSheet(type, flags, id);
}

void CWorkbookSheetServices::ExportSheet(CBaseSheet& sheet, CZentryDoc& document, CSerializationContext& context,
                                         platform::Archive& archive)
{
    ReadWriteClassTag(archive, kExportTag, kExportVersion);
    archive << static_cast<uint8_t>(sheet.GetSheetType());
    const std::unique_ptr<IAccountRelocator> relocator = CreateAccountRelocator(kExportDetailMask);
    sheet.Serialize(*relocator, document, archive, context);
}

CBaseSheet* CWorkbookSheetServices::ImportSheet(CZentryDoc& document, CSerializationContext& context,
                                                platform::Archive& archive)
{
    uint8_t kind = CBaseSheet::GridSheet;
    if (context.HasClassTags())
    {
        const platform::Archive::StringPrefix prefix = archive.ReadStringPrefix();
        if (prefix.wide || prefix.length != std::string_view(kExportTag).size())
            return nullptr;
        if (archive.ReadBounded(prefix.length) != kExportTag)
            return nullptr;
        uint32_t version = 0;
        archive >> version;
        if (version < 1 || version > kExportVersion)
            return nullptr;
        if (version == kExportVersion)
            archive >> kind;
    }
    if (kind > CBaseSheet::WatchListSheet)
        return nullptr;
    CBaseSheet* sheet = document.GetSheets().AddSheet(kind, document.GetSheetFlags());
    if (!sheet)
        return nullptr;
    const uint32_t id = sheet->GetId();
    try
    {
        const std::unique_ptr<IAccountRelocator> relocator = CreateAccountRelocator(kImportDetailMask);
        sheet->Serialize(*relocator, document, archive, context);
    }
    catch (...)
    {
        const int position = document.GetSheets().IndexOf(sheet);
        if (position >= 0)
            document.GetSheets().RemoveAt(static_cast<size_t>(position));
        throw;
    }
    sheet->SetId(id);
    return sheet;
}

bool CWorkbookSheetServices::IsLocalFileLink(const std::wstring& text, std::wstring& path)
{
    const CZqUrl link(text);
    if (!link.IsFileLink())
        return false;
    path = link.path;
    return true;
}

int CWorkbookSheetServices::PrintWorkbook(CZentryDoc& document, QPrinter& printer)
{
    std::vector<gridmodel::CGXGridCore*> grids;
    auto add = [&grids](const CGridSheet* sheet) {
        if (sheet && sheet->GetGrid())
            grids.push_back(sheet->GetGrid());
    };
    for (const std::unique_ptr<CBaseSheet>& sheet : document.GetSheets().GetSheets())
    {
        if (sheet->GetSheetType() == CBaseSheet::GridSheet)
            add(static_cast<const CGridSheet*>(sheet.get()));
        else if (sheet->GetSheetType() == CBaseSheet::SplitterSheet)
        {
            std::vector<CGridSheet*> panes;
            static_cast<const CSplitterSheet*>(sheet.get())->GetPanes(panes);
            for (const CGridSheet* pane : panes)
                add(pane);
        }
    }
    if (grids.empty())
        return 0;
    return gui::CGXGridPrinter::Print(grids, printer);
}

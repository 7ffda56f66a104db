#pragma once
// The sheet kinds of a workbook and how one sheet leaves a workbook or
// enters another as an exported sheet (also the way a sheet is copied), and
// the workbook services of the grid layer that make them.

#include <cstdint>
#include <memory>

#include "app/shell/AccountRelocator.h"
#include "app/shell/BaseSheet.h"
#include "app/shell/PlainWorkbookServices.h"

namespace platform
{
class Archive;
}
class CGeneralSettings;
class CSerializationContext;
class CZentryDoc;

// The general settings the sheets follow ("Multi-Accounts",
// "DisableFormulaSheets"): the installed ones (not owned; null removes them,
// returns the ones before), else the tools options' own.
const CGeneralSettings* SetSheetGeneralSettings(const CGeneralSettings* settings) noexcept;
const CGeneralSettings& GetSheetGeneralSettings();

// A new sheet of the kind (one byte): made for reading ("Untitled Sheet",
// id 0), or with an id and its default name. Grid sheets take the link
// flags. Null for a kind without a sheet class here.
std::unique_ptr<CBaseSheet> CreateSheet(uint8_t kind, uint32_t linkFlags);
std::unique_ptr<CBaseSheet> CreateSheet(uint8_t kind, uint32_t linkFlags, uint32_t id);

// The menus and accelerators a sheet's kind loads for the workbook's mode.
uint32_t GetSheetMenuId(bool designMode, bool multiAccounts);
uint32_t GetSheetAcceleratorId(bool designMode);
uint32_t GetWebSheetMenuId(bool designMode);
uint32_t GetWebSheetAcceleratorId(bool designMode);
uint32_t GetWatchListMenuId(bool designMode, bool multiAccounts);
uint32_t GetWatchListAcceleratorId(bool designMode);

// Makes each workbook document's instrument source registry and its two
// sources (the standard one and the list-scrolling one). The sources live in
// the instrument selection layer above, which installs its maker at start-up.
class IWorkbookSourceMaker
{
public:
    virtual ~IWorkbookSourceMaker() = default;
    virtual std::unique_ptr<IInstrumentSourceRegistry> CreateRegistry() = 0;
    virtual std::unique_ptr<IInstrumentSource> CreateStandardSource() = 0;
    virtual std::unique_ptr<IInstrumentSource> CreateListScrollingSource() = 0;
};

// The installed maker (not owned), or null; installing returns the one before.
IWorkbookSourceMaker* GetWorkbookSourceMaker() noexcept;
IWorkbookSourceMaker* SetWorkbookSourceMaker(IWorkbookSourceMaker* maker) noexcept;

class CWorkbookSheetServices : public CPlainWorkbookServices
{
public:
    static constexpr const char* kExportTag = "Quintrel Zentry Exported CBaseSheet";
    static constexpr uint32_t kExportVersion = 3;
    static constexpr uint32_t kExportDetailMask = 31;
    static constexpr uint32_t kImportDetailMask = 1;

    explicit CWorkbookSheetServices(const CAccountRelocationServices& accounts) : m_accounts(accounts) {}

    // A workbook relocator with the flags as its detail mask, for one
    // account unless the general setting "Multi-Accounts" is on.
    std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t flags) override;
    // A new registry and new sources for each document, from the installed
    // maker; std::logic_error while none is installed (a document cannot
    // exist without them).
    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override;
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override;
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override;
    std::unique_ptr<CBaseSheet> CreateSheet(uint8_t type, uint32_t flags, uint32_t id) override;
    // The workbook's picture registry.
    std::unique_ptr<IPictureRegistry> CreatePictureRegistry() override;
    // The export tag and version, the kind, then the sheet's record.
    void ExportSheet(CBaseSheet& sheet, CZentryDoc& document, CSerializationContext& context,
                     platform::Archive& archive) override;
    // A new sheet of the document (fresh id) with the stored name and
    // content; null for another export tag or version or an unknown kind.
    // A sheet whose record fails leaves the document and the error is
    // thrown on.
    CBaseSheet* ImportSheet(CZentryDoc& document, CSerializationContext& context,
                            platform::Archive& archive) override;
    int PrintWorkbook(CZentryDoc& document, QPrinter& printer) override;

    // The text parsed as a workbook link: true with its path when it is a
    // file link; throws XMalformedWorkbookLink for no workbook link.
    bool IsLocalFileLink(const std::wstring& text, std::wstring& path) override;

    CAccountRelocationServices& GetAccountServices() noexcept { return m_accounts; }

private:
    CAccountRelocationServices m_accounts;
};

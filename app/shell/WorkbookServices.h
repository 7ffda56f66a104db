#pragma once
// What a workbook document and the document manager take from the layers
// above them: the inner parts of a workbook's body (picture registry, macro
// set, instrument sources, filters, sheets and the account relocator), the
// workbook document template, and the workbook-link parser. The grid layer
// installs its implementation at start-up; until then no workbook can be
// made.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/Exception.h"

class QPrinter;
class QWidget;

namespace platform
{
class Archive;
}
namespace Accounts
{
class IAccountList;
}
class CBaseSheet;
class CClientCore;
class CSerializationContext;
class CZentryDoc;
class CZentryFrameContext;
class IMwiMarshaller;
class IZentryDocTemplate;

// Maps the accounts named in a stored workbook to the user's accounts while
// a workbook is read; made for one read or write of a body.
class IAccountRelocator
{
public:
    virtual ~IAccountRelocator() = default;
    // Storing writes a reference to the account of the id; loading reads one
    // and gives the id of the current account it stands for (-1 when none
    // does). False when the reference cannot be written or read.
    virtual bool SerializeAccountId(platform::Archive& archive, int32_t& accountId,
                                    const CSerializationContext& context) = 0;
};

// The pictures that a workbook's sheets show.
class IPictureRegistry
{
public:
    virtual ~IPictureRegistry() = default;
    // Its class tag and version, then the pictures.
    virtual void Serialize(platform::Archive& archive, CSerializationContext& context) = 0;
};

// The workbook's macros.
class IMacroSet
{
public:
    virtual ~IMacroSet() = default;
    // Its class tag and version, then the macros.
    virtual void Read(platform::Archive& archive, CSerializationContext& context) = 0;
    virtual void Write(platform::Archive& archive, CSerializationContext& context) = 0;
    // The macro manager dialog over the macros, modal.
    virtual void ShowManager(QWidget* parent) = 0;
};

// One source of instruments for the workbook's sheets.
class IInstrumentSource
{
public:
    virtual ~IInstrumentSource() = default;
    virtual uint32_t GetSourceId() const = 0;
};

// The workbook's instrument sources by id; the sources are owned elsewhere.
class IInstrumentSourceRegistry
{
public:
    virtual ~IInstrumentSourceRegistry() = default;
    // Enters the source under its id unless that id is taken.
    virtual void RegisterSource(IInstrumentSource& source) = 0;
    // Its class tag and version, then the sources' data; false when a read
    // names a source that is not registered.
    virtual bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           CSerializationContext& context) = 0;
    virtual void StartSources() = 0;
    virtual void StopSources() = 0;
};

// The named filters of the workbook's sheets.
class IFilterManager
{
public:
    virtual ~IFilterManager() = default;
    // Its class tag and version, then the filters.
    virtual void Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           CSerializationContext& context) = 0;
};

// Thrown for a text that cannot be a workbook link, and for a workbook saved
// under a name that is no workbook's.
class XMalformedWorkbookLink : public kx::_std_exception<std::invalid_argument>
{
public:
    XMalformedWorkbookLink() : kx::_std_exception<std::invalid_argument>(L"The text is not a workbook link.") {}
};

class IWorkbookServices
{
public:
    virtual ~IWorkbookServices() = default;

    // The parts of a new workbook document.
    virtual std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() = 0;
    virtual std::unique_ptr<IInstrumentSource> CreateStandardSource() = 0;
    virtual std::unique_ptr<IInstrumentSource> CreateListScrollingSource() = 0;
    virtual std::unique_ptr<IPictureRegistry> CreatePictureRegistry() = 0;
    // The macro set calls markModified whenever the user changes a macro.
    virtual std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()> markModified) = 0;
    virtual std::unique_ptr<IFilterManager> CreateFilterManager() = 0;
    virtual std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t flags) = 0;

    // A new empty sheet of a type (CBaseSheet::ESheetType) with the flags
    // (grid and splitter sheets) and the id (0: the sheet reads its own);
    // null for a type without a sheet class.
    virtual std::unique_ptr<CBaseSheet> CreateSheet(uint8_t type, uint32_t flags, uint32_t id) = 0;
    // One sheet in the exported-sheet form, and back: the import creates the
    // sheet in the document and returns it. Failures throw the archive's
    // exceptions.
    virtual void ExportSheet(CBaseSheet& sheet, CZentryDoc& document, CSerializationContext& context,
                             platform::Archive& archive) = 0;
    virtual CBaseSheet* ImportSheet(CZentryDoc& document, CSerializationContext& context,
                                    platform::Archive& archive) = 0;

    // The workbook document template, for the document manager.
    virtual std::unique_ptr<IZentryDocTemplate> CreateDocTemplate(const std::wstring& name,
                                                                  CZentryFrameContext& frameContext,
                                                                  Accounts::IAccountList& accounts,
                                                                  CClientCore* clientCore, int32_t flags,
                                                                  IMwiMarshaller& marshaller) = 0;
    // Whether the text, parsed as a workbook link, names a local file; path
    // then receives the file's path. Throws XMalformedWorkbookLink for a
    // text that is no workbook link.
    virtual bool IsLocalFileLink(const std::wstring& text, std::wstring& path) = 0;
    // Prints the grids of the document's sheets that have a view (the panes
    // of a split sheet among them) in the order of the sheets, as one job on
    // the printer; answers the number of pages printed, 0 when the printer
    // could not start or no sheet had a grid to print.
    virtual int PrintWorkbook(CZentryDoc& document, QPrinter& printer) = 0;
};

// The installed services; throws std::logic_error when none is installed.
IWorkbookServices& GetWorkbookServices();
bool HasWorkbookServices() noexcept;
// Installs services (not owned; null removes them); returns the ones before.
IWorkbookServices* SetWorkbookServices(IWorkbookServices* services) noexcept;

#pragma once
// The workbook document: the framework document behind each workbook frame.
// It owns the workbook's sheets, pictures, macros, filters, instrument
// sources and meta information; it makes new workbooks with one grid sheet,
// reads and writes workbook files (a class tag and version, then the body
// written to memory and stored zlib-compressed in pieces of 64 KiB), asks
// whether to save on close, and offers the sheet operations of the workbook
// frame: add, find, move, remove, copy, export and import.
//
// The meta information records when and by which build the workbook was
// created and each time it was saved; keys this program does not know are
// carried from file to file unchanged.
//
// Window thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shell/ZentrySheetContainer.h"
#include "foundation/Exception.h"
#include "platform/text/Text.h"
#include "platform/gui/Document.h"
#include "records/DataField.h"
#include "records/SerializationContext.h"

namespace platform
{
class ByteStream;
}
class IFilterManager;
class IInstrumentSource;
class IInstrumentSourceRegistry;
class IMacroSet;
class IPictureRegistry;
class IWorkbookFrame;
class IWorkbookServices;

class CZentryDoc : public gui::CDocument
{
public:
    using CMetaMap = std::map<std::wstring, CDataField, platform::Utf16Less>;

    static constexpr const char* kClassTag = "Quintrel Zentry Document";
    static constexpr uint32_t kVersion = 5;
    // The name archive exceptions of the file's outer form carry.
    static constexpr const char* kExceptionName = "CZentryDoc";
    // The body is stored in pieces of this size, each compressed by itself.
    static constexpr uint32_t kChunkSize = 65536;
    // A stored body longer than this is refused; nothing longer is saved.
    static constexpr uint32_t kMaxBodySize = 1u << 30;
    // Deflate never inflates one byte to more than this many.
    static constexpr uint32_t kMaxInflateRatio = 1032;
    static constexpr const wchar_t* kExportedSheetHeader = L"Quintrel Zentry Exported Sheet";
    static constexpr uint32_t kExportedSheetVersion = 2;

    // Versions 1 to 5; nested parts carry their own tags from version 3.
    class CZentryDocSerializationContext : public CFixedRangeSerializationContext<1, 5, 2>
    {
    public:
        using CFixedRangeSerializationContext<1, 5, 2>::CFixedRangeSerializationContext;
    };
    // Exported sheets: versions 1 and 2; tags from version 2.
    class CExportedSheetSerializationContext : public CFixedRangeSerializationContext<1, 2, 1>
    {
    public:
        using CFixedRangeSerializationContext<1, 2, 1>::CFixedRangeSerializationContext;
    };

    // The framework's save failed (it has reported why).
    class XOnSaveDocumentFailed : public kx::_std_exception<std::runtime_error>
    {
    public:
        XOnSaveDocumentFailed() : kx::_std_exception<std::runtime_error>(L"The workbook could not be saved.") {}
    };

    // A view of the meta map that records every change, so that the changes
    // can be undone from the newest to the oldest unless committed.
    class CMetaRollback
    {
    public:
        class Transaction
        {
        public:
            virtual ~Transaction() = default;
            virtual void Undo(CMetaMap& map) = 0;
        };
        // A key that was absent: undo erases it.
        class InsertTransaction : public Transaction
        {
        public:
            explicit InsertTransaction(std::wstring key) : m_key(std::move(key)) {}
            void Undo(CMetaMap& map) override { map.erase(m_key); }

        private:
            std::wstring m_key;
        };
        // A key with its old value: undo sets it back.
        class UpdateTransaction : public Transaction
        {
        public:
            UpdateTransaction(std::wstring key, CDataField value) : m_key(std::move(key)), m_value(std::move(value)) {}
            void Undo(CMetaMap& map) override { map[m_key] = m_value; }

        private:
            std::wstring m_key;
            CDataField m_value;
        };

        explicit CMetaRollback(CMetaMap& map) : m_map(map) {}
        CMetaRollback(const CMetaRollback&) = delete;
        CMetaRollback& operator=(const CMetaRollback&) = delete;
        // Undoes what was not committed.
        ~CMetaRollback();

        void Set(const std::wstring& key, const CDataField& value);
        void Clear();
        const CMetaMap& GetMap() const noexcept { return m_map; }
        // The changes stay.
        void Commit() noexcept { m_log.clear(); }

    private:
        CMetaMap& m_map;
        std::vector<std::unique_ptr<Transaction>> m_log;
    };

    // Parts from the installed workbook services (std::logic_error without).
    CZentryDoc();
    explicit CZentryDoc(IWorkbookServices& services);
    ~CZentryDoc() override;

    // The framework's steps.
    void Serialize(platform::Archive& archive) override;
    // A new workbook: the creation group of the meta information and one
    // grid sheet.
    bool OnNewDocument() override;
    // Reads the file; an empty file is a new workbook. A file that is no
    // workbook shows "Unexpected file format" and answers false.
    bool OnOpenDocument(const std::wstring& path) override;
    // Reads a workbook from the stream as from a file (an empty stream is a
    // new workbook); the path is left as it is.
    bool LoadFromStream(platform::ByteStream& stream);
    // Refuses (XMalformedWorkbookLink) a path whose extension is neither the
    // workbook's nor the workspace's; throws XOnSaveDocumentFailed when the
    // framework's save fails.
    bool OnSaveDocument(const std::wstring& path) override;
    bool CanCloseFrame(gui::CFrameWnd* frame) override;
    bool SaveModified() override;

    // Saves under the current path (asking for one when needed); a wrong
    // extension is reported and the user asked for another name.
    virtual bool Save();
    // Saves under a name the user chooses, which becomes the path.
    virtual bool SaveAs();
    // The flags new grid and splitter sheets get.
    virtual uint32_t GetSheetFlags() const { return 1; }

    bool GetViewModeFlag() const noexcept { return m_modeFlag; }
    // Tells the workbook frame; a set flag stops every instrument source,
    // a cleared one starts them.
    void SetViewModeFlag(bool flag);
    // The workbook frame of the first view (also through a detached view),
    // or null.
    IWorkbookFrame* GetWorkbookFrame() const;

    CBaseSheet* AddGridSheet() { return m_sheets.AddSheet(CBaseSheet::GridSheet, GetSheetFlags()); }
    CBaseSheet* AddWebSheet() { return m_sheets.AddSheet(CBaseSheet::WebSheet, GetSheetFlags()); }
    CBaseSheet* AddSplitterSheet() { return m_sheets.AddSheet(CBaseSheet::SplitterSheet, GetSheetFlags()); }
    CBaseSheet* AddWatchListSheet() { return m_sheets.AddSheet(CBaseSheet::WatchListSheet, GetSheetFlags()); }
    // "Sheet n" with the last sheet number plus 1.
    std::wstring DefaultSheetName() const;
    CBaseSheet* FindSheetById(uint32_t id) const;
    CBaseSheet* FindSheetByName(const std::wstring& name) const;
    // The top-level sheet of exactly that name, or null.
    CBaseSheet* FindTopLevelSheet(const std::wstring& name) const;

    // The sheet at the position exported and imported again: the new sheet,
    // or null when the archive failed.
    CBaseSheet* CopySheet(size_t position);
    // Writes the exported-sheet file (header, version 2, the sheet), beside
    // the file and then over it; archive failures throw.
    void ExportSheetToFile(size_t position, const std::wstring& file);
    // Reads an exported-sheet file (without its header: version 1) into a
    // new sheet of this workbook; archive failures throw (an unreadable
    // version as bad schema).
    CBaseSheet* ImportSheetFromFile(const std::wstring& file);

    CZentrySheetContainer& GetSheets() noexcept { return m_sheets; }
    const CZentrySheetContainer& GetSheets() const noexcept { return m_sheets; }
    IPictureRegistry& GetPictures() noexcept { return *m_pictures; }
    IMacroSet& GetMacros() noexcept { return *m_macros; }
    // False for a document of services that keep no macros.
    bool HasMacros() const noexcept { return m_macros != nullptr; }
    IFilterManager& GetFilters() noexcept { return *m_filters; }
    // The filters, or null when the services gave none.
    IFilterManager* FindFilters() noexcept { return m_filters.get(); }
    IInstrumentSourceRegistry& GetInstrumentSources() noexcept { return *m_sources; }
    IWorkbookServices& GetServices() noexcept { return m_services; }

    // True until the body has been read or written once.
    bool IsFresh() const noexcept { return m_fresh; }
    // The account a workbook link was opened through; -1 when none.
    int32_t GetLinkAccountId() const noexcept { return m_linkAccountId; }
    void SetLinkAccountId(int32_t id) noexcept { m_linkAccountId = id; }
    const CMetaMap& GetMetaInformation() const noexcept { return m_meta; }
    // The path after the last save that changed the document's path.
    const std::wstring& GetSavedPath() const noexcept { return m_savedPath; }

    // The four keys of a group of the meta information: prefix followed by
    // these suffixes.
    static void SetMetaGroup(CMetaRollback& rollback, const std::wstring& prefix);

private:
    void WriteWorkbook(platform::Archive& archive);
    void ReadWorkbook(platform::Archive& archive);
    void SerializeBody(platform::Archive& archive, CSerializationContext& context, CMetaRollback& rollback);
    void WriteMetaInformation(platform::Archive& archive, CMetaRollback& rollback);
    void ReadMetaInformation(platform::Archive& archive, CMetaRollback& rollback);
    bool ReadFile(const std::wstring& path);
    bool ReadWorkbookStream(platform::ByteStream& stream, bool empty);
    bool SaveWith(bool askForName);
    void* GetMessageOwner() const;

    IWorkbookServices& m_services;
    std::unique_ptr<IInstrumentSourceRegistry> m_sources;
    std::unique_ptr<IInstrumentSource> m_standardSource;
    std::unique_ptr<IInstrumentSource> m_listScrollingSource;
    std::unique_ptr<IPictureRegistry> m_pictures;
    CZentrySheetContainer m_sheets;
    std::unique_ptr<IMacroSet> m_macros;
    std::unique_ptr<IFilterManager> m_filters;
    bool m_fresh = true;
    bool m_modeFlag = false;
    int32_t m_linkAccountId = -1;
    CMetaMap m_meta;
    std::wstring m_savedPath;
};

#pragma once
// Stand-ins for the inner parts of a workbook's body, installed as the
// process's workbook services while the fake lives. Each part writes its
// class tag and version and a few bytes of its own, and checks them when it
// reads, as the real parts do; the sheets carry an id, a name and a payload
// of any length.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/BaseSheet.h"
#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocTemplate.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace testsupport
{
class FakeSheet : public CBaseSheet
{
public:
    static constexpr const char* kTag = "FakeSheet";

    FakeSheet(ESheetType type, uint32_t flags, uint32_t id) : flags(flags), m_type(type) { SetId(id); }

    // Version 1 with a tag; streams without tags carry the same fields.
    void Serialize(IAccountRelocator&, CZentryDoc&, platform::Archive& archive, CSerializationContext& context) override
    {
        SerializeVersionTag(archive, kTag, 1, 1, 1, context);
        if (archive.IsStoring())
        {
            archive << GetId();
            archive.WriteWideString(GetName());
            archive << static_cast<uint32_t>(payload.size());
            archive.Write(payload.data(), payload.size());
            return;
        }
        uint32_t id = 0;
        archive >> id;
        SetId(id);
        SetName(archive.ReadAnyString());
        uint32_t size = 0;
        archive >> size;
        archive.ReadBounded(size, payload);
    }
    CBaseSheet* FindByName(const std::wstring& name) override { return GetName() == name ? this : nullptr; }
    CBaseSheet* FindById(uint32_t id) override { return GetId() == id ? this : nullptr; }
    ESheetType GetSheetType() const override { return m_type; }
    bool SetDocumentPath(const std::wstring& path) override
    {
        documentPath = path;
        return true;
    }

    uint32_t flags;
    std::vector<uint8_t> payload;
    std::wstring documentPath;

private:
    ESheetType m_type;
};

// A part that writes its tag, its version and one 32-bit value.
template <typename Interface> class FakeTaggedPart : public Interface
{
public:
    FakeTaggedPart(const char* tag, uint32_t version) : m_tag(tag), m_version(version) {}

    void SerializePart(platform::Archive& archive)
    {
        if (failWrite && archive.IsStoring())
            throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
        if (ReadWriteClassTag(archive, m_tag, m_version) != m_version && archive.IsLoading())
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        if (archive.IsStoring())
            archive << value;
        else
            archive >> value;
        ++serialized;
    }

    uint32_t value = 0;
    int serialized = 0;
    // Writing throws the archive's generic failure.
    bool failWrite = false;

private:
    const char* m_tag;
    uint32_t m_version;
};

class FakePictures : public FakeTaggedPart<IPictureRegistry>
{
public:
    FakePictures() : FakeTaggedPart("ZenPixReg", 1) {}
    void Serialize(platform::Archive& archive, CSerializationContext&) override { SerializePart(archive); }
};

class FakeMacros : public FakeTaggedPart<IMacroSet>
{
public:
    explicit FakeMacros(std::function<void()> markModified)
        : FakeTaggedPart("FakeMacroSet", 2), markModified(std::move(markModified))
    {
    }
    void Read(platform::Archive& archive, CSerializationContext&) override { SerializePart(archive); }
    void Write(platform::Archive& archive, CSerializationContext&) override { SerializePart(archive); }
    void ShowManager(QWidget*) override { ++managerShown; }
    std::function<void()> markModified;
    int managerShown = 0;
};

class FakeFilters : public FakeTaggedPart<IFilterManager>
{
public:
    FakeFilters() : FakeTaggedPart("FilterMan", 1) {}
    void Serialize(IAccountRelocator&, platform::Archive& archive, CSerializationContext&) override
    {
        SerializePart(archive);
    }
};

class FakeSource : public IInstrumentSource
{
public:
    explicit FakeSource(uint32_t id) : m_id(id) {}
    uint32_t GetSourceId() const override { return m_id; }

private:
    uint32_t m_id;
};

// Its tag with version 100, the count, then each source's id.
class FakeSources : public IInstrumentSourceRegistry
{
public:
    void RegisterSource(IInstrumentSource& source) override
    {
        for (const IInstrumentSource* held : sources)
            if (held->GetSourceId() == source.GetSourceId())
                return;
        sources.push_back(&source);
    }
    bool Serialize(IAccountRelocator&, platform::Archive& archive, CSerializationContext& context) override
    {
        ++serialized;
        SerializeVersionTag(archive, "CInstrumentSourceRegistry", 100, 100, 100, context);
        if (archive.IsStoring())
        {
            archive << static_cast<uint32_t>(sources.size());
            for (const IInstrumentSource* source : sources)
                archive << source->GetSourceId();
            return true;
        }
        uint32_t count = 0;
        archive >> count;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t id = 0;
            archive >> id;
            bool known = false;
            for (const IInstrumentSource* source : sources)
                known = known || source->GetSourceId() == id;
            if (!known)
                return false;
        }
        return true;
    }
    void StartSources() override { ++started; }
    void StopSources() override { ++stopped; }

    std::vector<IInstrumentSource*> sources;
    int serialized = 0;
    int started = 0;
    int stopped = 0;
};

class FakeRelocator : public IAccountRelocator
{
public:
    explicit FakeRelocator(int& alive) : m_alive(alive) { ++m_alive; }
    ~FakeRelocator() override { --m_alive; }
    // "CSessionLocator", 1 and the id with its two top bits cleared; a read
    // id is taken as it stands.
    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId, const CSerializationContext&) override
    {
        if (archive.IsStoring())
        {
            archive.WriteWideString(L"CSessionLocator");
            archive << uint32_t(1) << static_cast<uint32_t>(accountId & 0x3FFFFFFF);
            return true;
        }
        uint32_t version = 0;
        uint32_t id = 0;
        if (archive.ReadAnyString() != L"CSessionLocator")
            return false;
        archive >> version >> id;
        accountId = static_cast<int32_t>(id);
        return version == 1;
    }

private:
    int& m_alive;
};

class FakeWorkbookServices : public IWorkbookServices
{
public:
    FakeWorkbookServices() { m_previous = SetWorkbookServices(this); }
    ~FakeWorkbookServices() override { SetWorkbookServices(m_previous); }
    FakeWorkbookServices(const FakeWorkbookServices&) = delete;
    FakeWorkbookServices& operator=(const FakeWorkbookServices&) = delete;

    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override
    {
        return std::make_unique<FakeSources>();
    }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override { return std::make_unique<FakeSource>(1); }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override
    {
        return std::make_unique<FakeSource>(2);
    }
    std::unique_ptr<IPictureRegistry> CreatePictureRegistry() override { return std::make_unique<FakePictures>(); }
    std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()> markModified) override
    {
        return std::make_unique<FakeMacros>(std::move(markModified));
    }
    std::unique_ptr<IFilterManager> CreateFilterManager() override { return std::make_unique<FakeFilters>(); }
    std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t flags) override
    {
        relocatorFlags = flags;
        ++relocatorsMade;
        return std::make_unique<FakeRelocator>(relocatorsAlive);
    }
    std::unique_ptr<CBaseSheet> CreateSheet(uint8_t type, uint32_t flags, uint32_t id) override
    {
        if (type > CBaseSheet::WatchListSheet)
            return nullptr;
        return std::make_unique<FakeSheet>(static_cast<CBaseSheet::ESheetType>(type), flags, id);
    }
    // The type byte, then the sheet.
    void ExportSheet(CBaseSheet& sheet, CZentryDoc& document, CSerializationContext& context,
                     platform::Archive& archive) override
    {
        FakeRelocator relocator(relocatorsAlive);
        archive << static_cast<uint8_t>(sheet.GetSheetType());
        sheet.Serialize(relocator, document, archive, context);
    }
    CBaseSheet* ImportSheet(CZentryDoc& document, CSerializationContext& context, platform::Archive& archive) override
    {
        importedVersions.push_back(context.GetVersion());
        FakeRelocator relocator(relocatorsAlive);
        uint8_t type = 0;
        archive >> type;
        std::unique_ptr<CBaseSheet> sheet = CreateSheet(type, document.GetSheetFlags(), 0);
        if (!sheet)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        sheet->Serialize(relocator, document, archive, context);
        return document.GetSheets().Append(std::move(sheet));
    }
    std::unique_ptr<IZentryDocTemplate> CreateDocTemplate(const std::wstring& name, CZentryFrameContext& frameContext,
                                                          Accounts::IAccountList& accounts, CClientCore* clientCore,
                                                          int32_t flags, IMwiMarshaller& marshaller) override
    {
        if (!makeTemplate)
            return nullptr;
        return makeTemplate(name, frameContext, accounts, clientCore, flags, marshaller);
    }
    // Texts beginning with "bad:" are no links; those of the scheme "RU8:"
    // name no local file; any other text names a local file (a "file://"
    // prefix is dropped).
    bool IsLocalFileLink(const std::wstring& text, std::wstring& path) override
    {
        if (text.starts_with(L"bad:"))
            throw XMalformedWorkbookLink();
        if (text.size() >= 4 && (text.compare(0, 4, L"RU8:") == 0 || text.compare(0, 4, L"ru8:") == 0))
            return false;
        path = text.starts_with(L"file://") ? text.substr(7) : text;
        return true;
    }
    // Fake sheets have no grids to print.
    int PrintWorkbook(CZentryDoc&, QPrinter&) override { return 0; }

    std::function<std::unique_ptr<IZentryDocTemplate>(const std::wstring&, CZentryFrameContext&,
                                                      Accounts::IAccountList&, CClientCore*, int32_t,
                                                      IMwiMarshaller&)>
        makeTemplate;
    int32_t relocatorFlags = 0;
    int relocatorsMade = 0;
    int relocatorsAlive = 0;
    std::vector<uint32_t> importedVersions;

private:
    IWorkbookServices* m_previous = nullptr;
};
}

// The workbook file and the exported-sheet file: their outer forms, the
// body's blocks in order, the meta information and the sheet list.

#include "app/shell/MemFileWithIntelGrow.h"
#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDoc.h"
#include "foundation/BitBucket.h"
#include "NetUtils/ChunkCompressor.h"
#include "NetUtils/Zlib.h"
#include "platform/files/File.h"
#include "platform/files/ResourcePackage.h"
#include "platform/system/LargeBuffer.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"
#include "records/StringSerializer.h"

#include "ZentryVersionTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
using Cause = platform::ArchiveError::Cause;

constexpr const char* kMetaInfoTag = "MetaInfo";
constexpr const char* kMetaBitTag = "MetaBit";
constexpr const char* kMetaBitV2Tag = "MetaBit_v2";
constexpr uint32_t kMetaVersion = 1;
constexpr uint32_t kMetaEntryVersion = 1;
constexpr const wchar_t* kNumberOfSaves = L"save.number_of_saves";

// A file's bytes as they are read, one call at a time.
class CUnbufferedFileStream : public platform::ByteStream
{
public:
    explicit CUnbufferedFileStream(platform::FileHandle& file) : m_file(file) {}
    size_t Read(void* buffer, size_t size) override
    {
        size_t done = 0;
        if (!m_file.Read(buffer, size, done))
            throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
        return done;
    }
    void Write(const void*, size_t) override { throw platform::ArchiveError(platform::ArchiveError::Cause::readOnly); }
    size_t Remaining() const override
    {
        uint64_t size = 0;
        uint64_t position = 0;
        if (!m_file.GetSize(size) || !m_file.GetPosition(position))
            return SIZE_MAX;
        return position >= size ? 0 : static_cast<size_t>(size - position);
    }

private:
    platform::FileHandle& m_file;
};

[[noreturn]] void ThrowDocumentException(Cause cause)
{
    throw platform::ArchiveError(cause, CZentryDoc::kExceptionName);
}

// The program's version as the meta information stores it: major << 24,
// minor << 16, release << 8.
constexpr uint32_t kPackedVersion = (uint32_t{ZENTRY_VERSION_MAJOR} << 24) | (uint32_t{ZENTRY_VERSION_MINOR} << 16) |
                                    (uint32_t{ZENTRY_VERSION_PATCH} << 8);
constexpr uint32_t kBuildNumber = ZENTRY_VERSION_TWEAK;

bool PutU32(kx::CBitBucket& bucket, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return bucket.Write(bytes, sizeof bytes);
}

bool GetU32(kx::CBitBucket& bucket, uint32_t& value)
{
    uint8_t bytes[4];
    if (!bucket.Read(bytes, sizeof bytes))
        return false;
    value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return true;
}

// A length and that many bytes; false when they are not all there.
bool PutSized(kx::CBitBucket& bucket, const void* bytes, size_t size)
{
    return size <= std::numeric_limits<uint32_t>::max() && PutU32(bucket, static_cast<uint32_t>(size)) &&
           (size == 0 || bucket.Write(bytes, size));
}

bool GetSized(kx::CBitBucket& bucket, std::string& bytes)
{
    uint32_t size = 0;
    if (!GetU32(bucket, size) || size > bucket.GetRemaining())
        return false;
    bytes.assign(reinterpret_cast<const char*>(bucket.GetData()) + bucket.GetReadPosition(), size);
    bucket.Skip(size);
    return true;
}

bool BuildMetaEntry(const std::wstring& key, const CDataField& value, kx::CBitBucket& entry)
{
    const std::string key16 = platform::ToUtf16LE(key);
    CBlobField blob(value.GetSerialisedSize(), nullptr, StringEncodingUtf16);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    return blob.GetSize() == value.GetSerialisedSize() && value.Write(blob) && blob.GetBuffer(data, size) &&
           PutSized(entry, kMetaBitV2Tag, std::strlen(kMetaBitV2Tag)) && PutU32(entry, kMetaEntryVersion) &&
           PutSized(entry, key16.data(), key16.size()) && PutSized(entry, data, blob.GetPosition());
}

// One entry in either form; false when it is malformed.
bool ParseMetaEntry(kx::CBitBucket& entry, std::wstring& key, CDataField& value)
{
    std::string tag;
    uint32_t version = 0;
    std::string keyBytes;
    std::string valueBytes;
    if (!GetSized(entry, tag) || (tag != kMetaBitTag && tag != kMetaBitV2Tag) || !GetU32(entry, version) ||
        version == 0 || !GetSized(entry, keyBytes) || !GetSized(entry, valueBytes))
        return false;
    const bool ansi = tag == kMetaBitTag;
    if (ansi)
        key = platform::FromAnsi(keyBytes);
    else if (keyBytes.size() % 2 != 0)
        return false;
    else
        key = platform::FromUtf16LE(keyBytes.data(), keyBytes.size() / 2);
    CBlobField blob(nullptr, ansi ? StringEncodingAnsi : StringEncodingUtf16);
    return !valueBytes.empty() &&
           blob.AssignCopy(valueBytes.data(), static_cast<uint32_t>(valueBytes.size()),
                           ansi ? StringEncodingAnsi : StringEncodingUtf16) &&
           value.Read(blob);
}
}

void CZentryDoc::SetMetaGroup(CMetaRollback& rollback, const std::wstring& prefix)
{
    CDataField name;
    name.SetString(platform::GetApplicationTitle());
    rollback.Set(prefix + L"application_name", name);
    CDataField version;
    version.SetUInt32(kPackedVersion);
    rollback.Set(prefix + L"application_version", version);
    CDataField build;
    build.SetUInt32(kBuildNumber);
    rollback.Set(prefix + L"application_build_number", build);
    CDataField now;
    now.SetSystemTime(platform::GetSystemTime());
    rollback.Set(prefix + L"datetime", now);
}

void CZentryDoc::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
        WriteWorkbook(archive);
    else
        ReadWorkbook(archive);
}

void CZentryDoc::WriteWorkbook(platform::Archive& archive)
{
    ReadWriteClassTag(archive, kClassTag, kVersion);
    CMetaRollback rollback(m_meta);
    CMemFileWithIntelGrow memory;
    {
        platform::Archive body(memory, platform::Archive::Mode::store);
        CZentryDocSerializationContext context;
        SerializeBody(body, context, rollback);
    }
    size_t length = 0;
    const CMemFileWithIntelGrow::CBuffer buffer = memory.Detach(length);
    // Nothing is saved that could not be read back.
    if (length > kMaxBodySize)
        ThrowDocumentException(Cause::generic);
    archive << static_cast<uint32_t>(length);
    // Each chunk is a stream of its own, so several are compressed at once;
    // the file holds them in order, as compressing them in turn makes them.
    const Compression::CZlib zlib(10);
    const Compression::CChunkCompressor chunks(zlib, kChunkSize);
    if (!chunks.Compress(buffer.get(), length, [&archive](const uint8_t* bytes, uint32_t size) {
            archive << size;
            archive.Write(bytes, size);
        }))
        ThrowDocumentException(Cause::generic);
    rollback.Commit();
}

void CZentryDoc::ReadWorkbook(platform::Archive& archive)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    try
    {
        CZentryDocSerializationContext context(version);
        uint32_t total = 0;
        archive >> total;
        // The buffer grows as the chunks inflate, so the memory taken follows
        // the bytes the file really holds, not the length it claims.
        if (total > kMaxBodySize)
            ThrowDocumentException(Cause::badSchema);
        const Compression::CZlib zlib(10);
        const uint32_t chunkCapacity = zlib.GetMaxCompressedSize(kChunkSize);
        std::vector<uint8_t> chunk(chunkCapacity);
        std::vector<uint8_t> body;
        // Room for the whole body at once when the compressed bytes that
        // remain could inflate to it (deflate expands at most 1032 to 1), so
        // the chunks are never moved as it grows; otherwise it grows as they
        // arrive.
        if (const size_t remaining = archive.Remaining();
            remaining != SIZE_MAX && total / kMaxInflateRatio <= remaining)
        {
            body.reserve(total);
            platform::AdviseLargeBuffer(body.data(), body.capacity());
        }
        while (body.size() < total)
        {
            uint32_t compressed = 0;
            archive >> compressed;
            if (compressed > chunkCapacity || archive.Read(chunk.data(), compressed) != compressed)
                ThrowDocumentException(Cause::badSchema);
            const auto length = static_cast<uint32_t>(std::min<size_t>(kChunkSize, total - body.size()));
            const size_t at = body.size();
            body.resize(at + length);
            if (!zlib.Decompress(chunk.data(), compressed, body.data() + at, length))
                ThrowDocumentException(Cause::generic);
        }
        platform::MemoryStream memory(std::move(body));
        memory.SetFilePath(archive.GetStream().GetFilePath());
        platform::Archive bodyArchive(memory, platform::Archive::Mode::load);
        CMetaRollback rollback(m_meta);
        SerializeBody(bodyArchive, context, rollback);
        rollback.Commit();
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        ThrowDocumentException(Cause::badSchema);
    }
}

void CZentryDoc::SerializeBody(platform::Archive& archive, CSerializationContext& context, CMetaRollback& rollback)
{
    const std::unique_ptr<IAccountRelocator> relocator = m_services.CreateAccountRelocator(1);
    const uint32_t version = context.GetVersion();
    if (archive.IsStoring())
        WriteMetaInformation(archive, rollback);
    else if (version >= 4)
        ReadMetaInformation(archive, rollback);
    else
        rollback.Clear();
    m_pictures->Serialize(archive, context);
    if (archive.IsStoring())
        m_macros->Write(archive, context);
    else
        m_macros->Read(archive, context);
    if (archive.IsStoring() || version >= 5)
        if (!m_sources->Serialize(*relocator, archive, context) && archive.IsLoading())
            ThrowWorkbookArchiveException(archive, Cause::badSchema);
    m_filters->Serialize(*relocator, archive, context);
    m_sheets.Serialize(*relocator, *this, archive, context);
    m_fresh = false;
}

void CZentryDoc::WriteMetaInformation(platform::Archive& archive, CMetaRollback& rollback)
{
    uint32_t saves = 1;
    if (const auto it = m_meta.find(kNumberOfSaves); it != m_meta.end() && it->second.GetUInt32(saves))
        saves = saves == std::numeric_limits<uint32_t>::max() ? saves : saves + 1;
    else
        saves = 1;
    CDataField number;
    number.SetUInt32(saves);
    rollback.Set(kNumberOfSaves, number);
    SetMetaGroup(rollback, L"save." + std::to_wstring(saves) + L".");

    kx::CBitBucket bucket;
    bool built = PutSized(bucket, kMetaInfoTag, std::strlen(kMetaInfoTag)) && PutU32(bucket, kMetaVersion) &&
                 PutU32(bucket, static_cast<uint32_t>(m_meta.size()));
    for (auto it = m_meta.begin(); built && it != m_meta.end(); ++it)
    {
        kx::CBitBucket entry;
        built = BuildMetaEntry(it->first, it->second, entry) && bucket.WriteSizedBytes(entry);
    }
    if (!built)
        ThrowWorkbookArchiveException(archive, Cause::badSchema);
    bucket.WriteToArchive(archive);
}

void CZentryDoc::ReadMetaInformation(platform::Archive& archive, CMetaRollback& rollback)
{
    rollback.Clear();
    kx::CBitBucket bucket;
    bucket.ReadFromArchive(archive);
    std::string tag;
    uint32_t metaVersion = 0;
    if (!GetSized(bucket, tag) || tag != kMetaInfoTag || !GetU32(bucket, metaVersion) || metaVersion == 0)
        return;
    uint32_t count = 0;
    // Every entry takes at least its 4-byte length.
    if (!GetU32(bucket, count) || count > bucket.GetRemaining() / 4)
        ThrowWorkbookArchiveException(archive, Cause::badSchema);
    for (uint32_t i = 0; i < count; ++i)
    {
        kx::CBitBucket entry;
        std::wstring key;
        CDataField value;
        if (!bucket.ReadBucket(entry) || !ParseMetaEntry(entry, key, value))
            ThrowWorkbookArchiveException(archive, Cause::badSchema);
        rollback.Set(key, value);
    }
}

CZentrySheetContainer::~CZentrySheetContainer() { DeleteAll(); }

void CZentrySheetContainer::DeleteAll()
{
    while (!m_sheets.empty())
        m_sheets.pop_back();
}

void CZentrySheetContainer::Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                                      CSerializationContext& context)
{
    if (archive.IsStoring())
    {
        ReadWriteClassTag(archive, kClassTag, kVersion);
        archive << m_lastSheetNumber << static_cast<uint32_t>(m_sheets.size());
        for (const auto& sheet : m_sheets)
        {
            archive << static_cast<uint8_t>(sheet->GetSheetType());
            sheet->Serialize(relocator, document, archive, context);
        }
        return;
    }
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != kVersion)
        ThrowWorkbookArchiveException(archive, Cause::badSchema);
    uint32_t count = 0;
    archive >> m_lastSheetNumber >> count;
    // Every sheet takes at least its type byte, and a workbook shows a
    // bounded number of tabs.
    if (count > kMostSheets || count > archive.Remaining())
        ThrowWorkbookArchiveException(archive, Cause::badSchema);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t type = 0;
        archive >> type;
        std::unique_ptr<CBaseSheet> sheet = m_services.CreateSheet(type, document.GetSheetFlags(), 0);
        if (!sheet)
            ThrowWorkbookArchiveException(archive, Cause::badSchema);
        sheet->Serialize(relocator, document, archive, context);
        m_sheets.push_back(std::move(sheet));
    }
}

void CZentryDoc::ExportSheetToFile(size_t position, const std::wstring& file)
{
    CBaseSheet* sheet = m_sheets.GetAt(position);
    if (!sheet)
        throw std::out_of_range("No sheet stands at the position.");
    platform::FileReplacement replacement(file);
    if (!replacement.IsOpen())
        throw platform::ArchiveError(Cause::generic, WorkbookArchiveNameOf(file));
    platform::FileStream stream(replacement.GetFile());
    stream.SetFilePath(file);
    {
        platform::Archive header(stream, platform::Archive::Mode::store);
        header.WriteWideString(kExportedSheetHeader);
        header << kExportedSheetVersion;
    }
    platform::Archive archive(stream, platform::Archive::Mode::store);
    CExportedSheetSerializationContext context;
    m_services.ExportSheet(*sheet, *this, context, archive);
    if (!replacement.Commit())
        throw platform::ArchiveError(Cause::generic, WorkbookArchiveNameOf(file));
}

CBaseSheet* CZentryDoc::ImportSheetFromFile(const std::wstring& file)
{
    platform::FileHandle handle = platform::FileHandle::Open(file, platform::kGenericRead, platform::kFileShareRead,
                                                             nullptr, platform::kOpenExisting, 0);
    if (!handle)
        throw platform::ArchiveError(Cause::generic, WorkbookArchiveNameOf(file));
    uint32_t version = 1;
    bool hasHeader = false;
    {
        // Read without read-ahead, so the file stands right behind the
        // header afterwards.
        CUnbufferedFileStream stream(handle);
        stream.SetFilePath(file);
        platform::Archive header(stream, platform::Archive::Mode::load);
        try
        {
            hasHeader = header.ReadAnyString() == kExportedSheetHeader;
        }
        catch (const platform::ArchiveError&)
        {
            // No string at all: a sheet exported before the header existed.
        }
        if (hasHeader)
            header >> version;
    }
    // Without the header the whole file is the sheet.
    if (!hasHeader && !handle.Seek(0, platform::FileHandle::Origin::begin))
        throw platform::ArchiveError(Cause::generic, WorkbookArchiveNameOf(file));
    platform::FileStream stream(handle);
    stream.SetFilePath(file);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        CExportedSheetSerializationContext context(version);
        return m_services.ImportSheet(*this, context, archive);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        ThrowDocumentException(Cause::badSchema);
    }
}

CBaseSheet* CZentryDoc::CopySheet(size_t position)
{
    CBaseSheet* sheet = m_sheets.GetAt(position);
    if (!sheet)
        throw std::out_of_range("No sheet stands at the position.");
    try
    {
        CMemFileWithIntelGrow memory;
        {
            platform::Archive archive(memory, platform::Archive::Mode::store);
            CExportedSheetSerializationContext context;
            m_services.ExportSheet(*sheet, *this, context, archive);
        }
        memory.SeekToBegin();
        platform::Archive archive(memory, platform::Archive::Mode::load);
        CExportedSheetSerializationContext context(kExportedSheetVersion);
        return m_services.ImportSheet(*this, context, archive);
    }
    catch (const platform::ArchiveError&)
    {
        return nullptr;
    }
}

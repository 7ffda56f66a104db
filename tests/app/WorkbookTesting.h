#pragma once
// Helpers of the workbook tests: workbook bytes built by hand from the file
// layout, an independent reader of the outer form (zlib's own inflate), and
// documents with the fake body parts.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/shell/ZentryDoc.h"
#include "platform/framework/Archive.h"
#include "tests/support/FakeWorkbookServices.h"

namespace workbooktest
{
using Bytes = std::string;

inline void Put8(Bytes& bytes, uint8_t value) { bytes.push_back(static_cast<char>(value)); }
inline void Put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}
inline uint32_t Get32(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}
// A class tag: length byte, the bytes, the 32-bit version.
inline void PutTag(Bytes& bytes, const std::string& tag, uint32_t version)
{
    Put8(bytes, static_cast<uint8_t>(tag.size()));
    bytes += tag;
    Put32(bytes, version);
}
// The framework's wide string: FF, FFFE, the length byte, UTF-16LE.
inline void PutWide(Bytes& bytes, const std::wstring& text)
{
    bytes += "\xFF\xFE\xFF";
    Put8(bytes, static_cast<uint8_t>(text.size()));
    for (wchar_t ch : text)
    {
        Put8(bytes, static_cast<uint8_t>(ch));
        Put8(bytes, static_cast<uint8_t>(ch >> 8));
    }
}
inline Bytes Utf16(const std::wstring& text)
{
    Bytes bytes;
    for (wchar_t ch : text)
    {
        Put8(bytes, static_cast<uint8_t>(ch));
        Put8(bytes, static_cast<uint8_t>(ch >> 8));
    }
    return bytes;
}
inline void PutSized(Bytes& bytes, const Bytes& content)
{
    Put32(bytes, static_cast<uint32_t>(content.size()));
    bytes += content;
}

// One meta entry: its tag, entry version, key bytes and value bytes (type
// byte and value).
inline Bytes MetaEntry(const std::string& tag, uint32_t version, const Bytes& key, const Bytes& value)
{
    Bytes entry;
    PutSized(entry, tag);
    Put32(entry, version);
    PutSized(entry, key);
    PutSized(entry, value);
    return entry;
}
// The meta block: its length, then "MetaInfo", meta version 1, the count and
// the length-prefixed entries.
inline Bytes MetaBlock(const std::vector<Bytes>& entries, const std::string& tag = "MetaInfo",
                       uint32_t metaVersion = 1)
{
    Bytes bucket;
    PutSized(bucket, tag);
    Put32(bucket, metaVersion);
    Put32(bucket, static_cast<uint32_t>(entries.size()));
    for (const Bytes& entry : entries)
        PutSized(bucket, entry);
    Bytes block;
    PutSized(block, bucket);
    return block;
}

struct SheetSpec
{
    uint8_t type = 0;
    uint32_t id = 1;
    std::wstring name = L"Sheet 1";
    Bytes payload;
};

// The body of a document of a version with the fake parts' bytes.
inline Bytes Body(uint32_t version, const Bytes& meta, const std::vector<SheetSpec>& sheets,
                  uint32_t sheetListVersion = 1, uint32_t lastSheetNumber = 1)
{
    Bytes body;
    if (version >= 4)
        body += meta;
    PutTag(body, "ZenPixReg", 1);
    Put32(body, 11);
    PutTag(body, "FakeMacroSet", 2);
    Put32(body, 12);
    if (version >= 5)
    {
        PutTag(body, "CInstrumentSourceRegistry", 100);
        Put32(body, 2);
        Put32(body, 1);
        Put32(body, 2);
    }
    PutTag(body, "FilterMan", 1);
    Put32(body, 13);
    PutTag(body, "WorkbookData", sheetListVersion);
    Put32(body, lastSheetNumber);
    Put32(body, static_cast<uint32_t>(sheets.size()));
    for (const SheetSpec& sheet : sheets)
    {
        Put8(body, sheet.type);
        if (version >= 3)
            PutTag(body, "FakeSheet", 1);
        Put32(body, sheet.id);
        PutWide(body, sheet.name);
        PutSized(body, sheet.payload);
    }
    return body;
}

// One zlib stream of the bytes at level 9.
inline Bytes Deflate(const Bytes& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// The outer form around a body: tag, version, length, pieces of 64 KiB.
inline Bytes Workbook(uint32_t version, const Bytes& body)
{
    Bytes file;
    PutTag(file, "Quintrel Zentry Document", version);
    Put32(file, static_cast<uint32_t>(body.size()));
    for (size_t at = 0; at < body.size(); at += 65536)
        PutSized(file, Deflate(body.substr(at, 65536)));
    return file;
}

// The outer form read with zlib's own inflate.
struct Unpacked
{
    std::string tag;
    uint32_t version = 0;
    uint32_t total = 0;
    std::vector<uint32_t> compressedSizes;
    std::vector<uint32_t> pieceSizes;
    Bytes body;
};
inline Unpacked Unpack(const Bytes& file)
{
    Unpacked out;
    const size_t n = static_cast<uint8_t>(file.at(0));
    out.tag = file.substr(1, n);
    out.version = Get32(file, 1 + n);
    out.total = Get32(file, 5 + n);
    size_t at = 9 + n;
    while (out.body.size() < out.total)
    {
        const uint32_t size = Get32(file, at);
        at += 4;
        Bytes piece(65536, '\0');
        uLongf produced = piece.size();
        if (uncompress(reinterpret_cast<Bytef*>(piece.data()), &produced,
                       reinterpret_cast<const Bytef*>(file.data() + at), size) != Z_OK)
            throw std::runtime_error("a piece does not inflate");
        at += size;
        out.compressedSizes.push_back(size);
        out.pieceSizes.push_back(static_cast<uint32_t>(produced));
        out.body.append(piece.data(), produced);
    }
    if (at != file.size())
        throw std::runtime_error("bytes after the last piece");
    return out;
}

struct MetaEntryRead
{
    std::string tag;
    uint32_t version = 0;
    std::wstring key;
    Bytes value;
};
// The entries of the meta block at the start of a body.
inline std::vector<MetaEntryRead> ReadMeta(const Bytes& body)
{
    std::vector<MetaEntryRead> entries;
    auto sized = [](const Bytes& bytes, size_t& position) {
        const uint32_t size = Get32(bytes, position);
        Bytes content = bytes.substr(position + 4, size);
        position += 4 + size;
        return content;
    };
    size_t at = 4;
    if (sized(body, at) != "MetaInfo" || Get32(body, at) != 1)
        throw std::runtime_error("no meta block");
    const uint32_t count = Get32(body, at + 4);
    at += 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Bytes entry = sized(body, at);
        size_t e = 0;
        MetaEntryRead read;
        read.tag = sized(entry, e);
        read.version = Get32(entry, e);
        e += 4;
        const Bytes key = sized(entry, e);
        for (size_t k = 0; k + 1 < key.size(); k += 2)
            read.key.push_back(
                static_cast<wchar_t>(static_cast<uint8_t>(key[k]) | static_cast<uint8_t>(key[k + 1]) << 8));
        read.value = sized(entry, e);
        entries.push_back(read);
    }
    return entries;
}

inline Bytes Save(CZentryDoc& document)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    document.Serialize(archive);
    const auto& bytes = stream.Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

inline void Load(CZentryDoc& document, const Bytes& file)
{
    platform::MemoryStream stream(file.data(), file.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    document.Serialize(archive);
}

inline testsupport::FakeSheet& SheetAt(CZentryDoc& document, size_t position)
{
    return dynamic_cast<testsupport::FakeSheet&>(*document.GetSheets().GetAt(position));
}
}

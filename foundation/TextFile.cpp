#include "foundation/TextFile.h"

#include "foundation/LineScan.h"
#include "foundation/StringConversions.h"
#include "platform/text/Text.h"

#include <cerrno>
#include <cstring>

namespace kx::file
{
namespace
{
constexpr size_t kReadAhead = 64 * 1024;

// How each unit type of a file is held on disk and turned into wide text.
template <typename F> struct UnitTraits;

template <> struct UnitTraits<wchar_t>
{
    static constexpr uint32_t kEncoding = kEncodingUtf16;
    static constexpr uint32_t kHeaderSize = 2;
    static constexpr uint32_t kUnitSize = 2;
    static constexpr char kMark[] = "\xFF\xFE";
    static uint32_t Value(const uint8_t* unit) { return static_cast<uint32_t>(unit[0] | unit[1] << 8); }
    static std::wstring Decode(const std::string& raw) { return platform::FromUtf16LE(raw.data(), raw.size() / 2); }
    static std::string Encode(const std::wstring& text) { return platform::ToUtf16LE(text); }
};

template <> struct UnitTraits<char>
{
    static constexpr uint32_t kEncoding = kEncodingAnsi;
    static constexpr uint32_t kHeaderSize = 0;
    static constexpr uint32_t kUnitSize = 1;
    static constexpr char kMark[] = "";
    static uint32_t Value(const uint8_t* unit) { return unit[0]; }
    static std::wstring Decode(const std::string& raw) { return ToWideString(raw); }
    static std::string Encode(const std::wstring& text) { return ToNarrowString(text); }
};

template <> struct UnitTraits<unsigned char>
{
    static constexpr uint32_t kEncoding = kEncodingUtf8;
    static constexpr uint32_t kHeaderSize = 3;
    static constexpr uint32_t kUnitSize = 1;
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    static uint32_t Value(const uint8_t* unit) { return unit[0]; }
    static std::wstring Decode(const std::string& raw) { return FromUtf8(std::string_view(raw)); }
    static std::string Encode(const std::wstring& text) { return ToUtf8(std::wstring_view(text)); }
};

const wchar_t* EncodingSuffix(uint32_t encoding)
{
    switch (encoding)
    {
    case kEncodingAnsi: return L"-ANSI";
    case kEncodingUtf8: return L"-UTF8";
    case kEncodingUtf16: return L"-UTF16";
    default: return L"";
    }
}

// The name a file of another encoding is moved to: the suffix goes before
// the last point of the full name, or at its end when there is none.
std::wstring NameAside(const std::wstring& fileName, uint32_t oldEncoding)
{
    std::wstring name = fileName;
    const size_t dot = name.rfind(L'.');
    name.insert(dot == std::wstring::npos ? name.size() : dot, EncodingSuffix(oldEncoding));
    return name;
}
}

uint32_t DetectTextFileEncoding(const std::wstring& fileName)
{
    platform::FileHandle file = platform::FileHandle::Open(fileName, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting,
                                                           platform::kFileAttributeNormal);
    if (!file)
        return kEncodingNone;
    uint8_t head[3] = {};
    size_t done = 0;
    file.Read(head, sizeof head, done);
    if (done >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return kEncodingUtf8;
    if (done >= 2 && head[0] == 0xFF && head[1] == 0xFE)
        return kEncodingUtf16;
    return kEncodingAnsi;
}

// ---------------------------------------------------------------------------
// The adapter's file, read-ahead and positions.

CTextFile::CAdapter::CAdapter(platform::FileHandle file, uint32_t headerSize, uint32_t unitSize) noexcept
    : m_file(std::move(file)), m_headerSize(headerSize), m_unitSize(unitSize)
{
}

CTextFile::CAdapter::~CAdapter() = default;

void CTextFile::CAdapter::DropReadAhead()
{
    if (m_begin != m_end)
        m_file.Seek(-static_cast<int64_t>(m_end - m_begin), platform::FileHandle::Origin::current);
    m_begin = m_end = 0;
}

bool CTextFile::CAdapter::Fill()
{
    if (!m_buffer)
        m_buffer.reset(new uint8_t[kReadAhead]);
    if (m_begin)
    {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    size_t done = 0;
    if (!m_file.Read(m_buffer.get() + m_end, kReadAhead - m_end, done))
        return false;
    m_end += done;
    return done != 0;
}

bool CTextFile::CAdapter::PeekUnitBytes(void* unit)
{
    while (m_end - m_begin < m_unitSize)
        if (!Fill())
            return false;
    std::memcpy(unit, m_buffer.get() + m_begin, m_unitSize);
    return true;
}

bool CTextFile::CAdapter::ReadUnitBytes(void* unit)
{
    if (!PeekUnitBytes(unit))
        return false;
    m_begin += m_unitSize;
    return true;
}

bool CTextFile::CAdapter::DoSeekToStart() { return DoSeek(0); }

bool CTextFile::CAdapter::DoSeekToEnd()
{
    DropReadAhead();
    return m_file.Seek(0, platform::FileHandle::Origin::end);
}

bool CTextFile::CAdapter::DoGetByteLength(uint64_t& length)
{
    uint64_t size = 0;
    if (!m_file.GetSize(size))
        return false;
    length = size > m_headerSize ? size - m_headerSize : 0;
    return true;
}

bool CTextFile::CAdapter::DoGetLength(uint64_t& length)
{
    uint64_t bytes = 0;
    if (!DoGetByteLength(bytes))
        return false;
    length = bytes / m_unitSize;
    return true;
}

bool CTextFile::CAdapter::DoSeek(uint64_t unitPosition)
{
    DropReadAhead();
    if (unitPosition > (static_cast<uint64_t>(INT64_MAX) - m_headerSize) / m_unitSize)
        return false;
    return m_file.Seek(static_cast<int64_t>(m_headerSize + unitPosition * m_unitSize),
                       platform::FileHandle::Origin::begin);
}

bool CTextFile::CAdapter::DoIsEndOfFile()
{
    uint64_t position = 0;
    uint64_t size = 0;
    if (!m_file.GetPosition(position) || !m_file.GetSize(size))
        return true;
    return position - (m_end - m_begin) >= size;
}

bool CTextFile::CAdapter::ReadAllBytes(std::string& bytes)
{
    uint64_t length = 0;
    if (!DoSeekToStart() || !DoGetByteLength(length) || length >= (uint64_t{1} << 32))
        return false;
    bytes.clear();
    if (!length)
        return true;
    bytes.resize(static_cast<size_t>(length));
    size_t done = 0;
    if (!m_file.Read(bytes.data(), bytes.size(), done) || done != bytes.size())
        return false;
    return true;
}

bool CTextFile::CAdapter::WriteBytes(const std::string& bytes)
{
    DropReadAhead();
    return bytes.empty() || m_file.Write(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Readers and writers per unit type.

namespace
{
// The positioning both interfaces offer, served by the adapter's file.
template <typename Interface> class Positioned : public CTextFile::CAdapter, public Interface
{
public:
    using CAdapter::CAdapter;
    bool SeekToStart() override { return DoSeekToStart(); }
    bool SeekToEnd() override { return DoSeekToEnd(); }
    bool GetByteLength(uint64_t& length) override { return DoGetByteLength(length); }
    bool GetLength(uint64_t& length) override { return DoGetLength(length); }
    bool Seek(uint64_t unitPosition) override { return DoSeek(unitPosition); }
    bool IsEndOfFile() override { return DoIsEndOfFile(); }
};
}

template <typename F, typename C, int LineFeed, int CarriageReturn>
class CTextFile::CReaderAdapter : public Positioned<CTextFile::IReaderAdapter<C>>
{
    using Traits = UnitTraits<F>;
    using Base = Positioned<CTextFile::IReaderAdapter<C>>;
    using Base::m_file;
    using Base::PeekUnitBytes;
    using Base::ReadUnitBytes;

public:
    explicit CReaderAdapter(platform::FileHandle file) : Base(std::move(file), Traits::kHeaderSize, Traits::kUnitSize)
    {
        // The mark was recognised before; step over it.
        uint8_t header[4];
        size_t done = 0;
        if (Traits::kHeaderSize)
            m_file.Read(header, Traits::kHeaderSize, done);
    }


    bool ReadLine(std::basic_string<C>& line) override
    {
        line.clear();
        std::string raw;
        const auto scan = detail::ScanLine<Traits::kUnitSize>(
            raw, [this](uint8_t* unit) { return ReadUnitBytes(unit); },
            [this](uint8_t* unit) { return PeekUnitBytes(unit); }, Traits::Value, static_cast<uint32_t>(LineFeed),
            static_cast<uint32_t>(CarriageReturn));
        if (!raw.empty())
            line = Traits::Decode(raw);
        return scan.lineEnd || !raw.empty();
    }

    bool ReadAll(std::basic_string<C>& text) override
    {
        std::string raw;
        if (!this->ReadAllBytes(raw))
            return false;
        if (raw.size() % Traits::kUnitSize)
            return false;
        text = raw.empty() ? std::basic_string<C>() : Traits::Decode(raw);
        return true;
    }
};

template <typename C, typename F>
class CTextFile::CWriterAdapter : public Positioned<CTextFile::IWriterAdapter<C>>
{
    using Traits = UnitTraits<F>;
    using Base = Positioned<CTextFile::IWriterAdapter<C>>;
    using Base::m_file;
    using Base::WriteBytes;

public:
    CWriterAdapter(platform::FileHandle file, bool writeMark, bool& ok)
        : Base(std::move(file), Traits::kHeaderSize, Traits::kUnitSize)
    {
        ok = !writeMark || Traits::kHeaderSize == 0 || m_file.Write(Traits::kMark, Traits::kHeaderSize);
    }


    bool WriteString(const std::basic_string<C>& text) override
    {
        return text.empty() || WriteBytes(Traits::Encode(text));
    }

    bool Write(const C* units, uint32_t byteCount, uint32_t& bytesWritten) override
    {
        bytesWritten = 0;
        if (byteCount % 2 || (byteCount && !units))
            return false;
        const std::string bytes = Traits::Encode(std::basic_string<C>(units, byteCount / 2));
        if (!WriteBytes(bytes))
            return false;
        bytesWritten = static_cast<uint32_t>(bytes.size());
        return true;
    }
};

// ---------------------------------------------------------------------------

CTextFile::CTextFile() = default;

CTextFile::~CTextFile() { Close(); }

bool CTextFile::IsOpen() const noexcept { return m_reader || m_writer; }

bool CTextFile::Open(const std::wstring& fileName, uint32_t access, uint32_t share,
                     const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flagsAndAttributes,
                     uint32_t encoding)
{
    if (IsOpen())
        return false;
    if (access & platform::kGenericRead)
        return OpenRead(fileName, access, share, security, disposition, flagsAndAttributes);
    if (access & platform::kGenericWrite)
        return OpenWrite(fileName, access, share, security, disposition, flagsAndAttributes, encoding);
    return false;
}

bool CTextFile::OpenRead(const std::wstring& fileName, uint32_t access, uint32_t share,
                         const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flags)
{
    const uint32_t encoding = DetectTextFileEncoding(fileName);
    platform::FileHandle file = platform::FileHandle::Open(fileName, access, share, security, disposition, flags);
    if (!file)
        return false;
    switch (encoding)
    {
    case kEncodingUtf16: m_reader = std::make_unique<CReaderAdapter<wchar_t, wchar_t, 10, 13>>(std::move(file)); break;
    case kEncodingAnsi: m_reader = std::make_unique<CReaderAdapter<char, wchar_t, 10, 13>>(std::move(file)); break;
    case kEncodingUtf8:
        m_reader = std::make_unique<CReaderAdapter<unsigned char, wchar_t, 10, 13>>(std::move(file));
        break;
    default: return false; // the handle closes with the local
    }
    m_encoding = encoding;
    return true;
}

bool CTextFile::OpenWrite(const std::wstring& fileName, uint32_t access, uint32_t share,
                          const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flags,
                          uint32_t encoding)
{
    bool writeMark = disposition != platform::kOpenAlways;
    if (disposition == platform::kOpenAlways)
    {
        const uint32_t existing = DetectTextFileEncoding(fileName);
        if (existing == kEncodingNone)
            writeMark = true;
        else if (existing != encoding)
        {
            if (!platform::MoveFileNoReplace(fileName, NameAside(fileName, existing)))
                return false;
            writeMark = true;
            disposition = platform::kCreateNew;
        }
    }
    platform::FileHandle file = platform::FileHandle::Open(fileName, access, share, security, disposition, flags);
    if (!file)
        return false;
    return MakeWriter(std::move(file), encoding, writeMark);
}

bool CTextFile::MakeWriter(platform::FileHandle file, uint32_t encoding, bool writeMark)
{
    bool ok = false;
    switch (encoding)
    {
    case kEncodingUtf8:
        m_writer = std::make_unique<CWriterAdapter<wchar_t, unsigned char>>(std::move(file), writeMark, ok);
        break;
    case kEncodingAnsi: m_writer = std::make_unique<CWriterAdapter<wchar_t, char>>(std::move(file), writeMark, ok); break;
    case kEncodingUtf16:
        m_writer = std::make_unique<CWriterAdapter<wchar_t, wchar_t>>(std::move(file), writeMark, ok);
        break;
    default: return false;
    }
    if (!ok)
    {
        m_writer.reset();
        return false;
    }
    m_encoding = encoding;
    return true;
}

bool CTextFile::OpenReplacing(const std::wstring& fileName, uint32_t encoding, bool ownerOnly)
{
    if (IsOpen() || encoding < kEncodingAnsi || encoding > kEncodingUtf16)
        return false;
    std::wstring temp;
    platform::FileHandle file = platform::CreateFileBeside(fileName, temp, ownerOnly);
    if (!file)
        return false;
    m_replaceTarget = fileName;
    m_replaceTemp = temp;
    if (!MakeWriter(std::move(file), encoding, true))
    {
        DiscardReplacing();
        return false;
    }
    return true;
}

void CTextFile::DiscardReplacing()
{
    if (!m_replaceTemp.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(platform::ToNativePath(m_replaceTemp), ignored);
    }
    m_replaceTemp.clear();
    m_replaceTarget.clear();
}

bool CTextFile::CommitReplacing()
{
    if (!m_writer || m_replaceTarget.empty())
        return false;
    // A close that fails may have lost written bytes: the target stays.
    auto* adapter = dynamic_cast<CAdapter*>(m_writer.get());
    const bool closed = !adapter || adapter->CloseFile();
    m_writer.reset();
    m_encoding = kEncodingNone;
    const bool moved = closed && platform::ReplaceFileWith(m_replaceTemp, m_replaceTarget);
    DiscardReplacing();
    return moved;
}

bool CTextFile::Close()
{
    if (!IsOpen())
        return false;
    m_reader.reset();
    m_writer.reset();
    m_encoding = kEncodingNone;
    DiscardReplacing();
    return true;
}

bool CTextFile::ReadLine(std::wstring& line) { return m_reader && m_reader->ReadLine(line); }

bool CTextFile::ReadAll(std::wstring& text) { return m_reader && m_reader->ReadAll(text); }

bool CTextFile::WriteString(const std::wstring& text) { return m_writer && m_writer->WriteString(text); }

bool CTextFile::Write(const wchar_t* units, uint32_t byteCount, uint32_t& bytesWritten)
{
    bytesWritten = 0;
    return m_writer && m_writer->Write(units, byteCount, bytesWritten);
}

#define KX_TEXTFILE_FORWARD(call)  \
    if (m_reader)                  \
        return m_reader->call;     \
    if (m_writer)                  \
        return m_writer->call;     \
    return false

bool CTextFile::SeekToStart() { KX_TEXTFILE_FORWARD(SeekToStart()); }
bool CTextFile::SeekToEnd() { KX_TEXTFILE_FORWARD(SeekToEnd()); }
bool CTextFile::GetByteLength(uint64_t& length) { KX_TEXTFILE_FORWARD(GetByteLength(length)); }
bool CTextFile::GetLength(uint64_t& length) { KX_TEXTFILE_FORWARD(GetLength(length)); }
bool CTextFile::Seek(uint64_t unitPosition) { KX_TEXTFILE_FORWARD(Seek(unitPosition)); }

bool CTextFile::IsEndOfFile()
{
    if (m_reader)
        return m_reader->IsEndOfFile();
    if (m_writer)
        return m_writer->IsEndOfFile();
    return true;
}

#undef KX_TEXTFILE_FORWARD
}

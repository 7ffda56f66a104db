#include "foundation/ArchiveReaderAbstract.h"

#include "foundation/LineScan.h"
#include "foundation/StringConversions.h"
#include "platform/text/Text.h"

namespace
{
template <typename Char> struct LineUnit;

template <> struct LineUnit<char>
{
    static constexpr size_t kSize = 1;
    static uint32_t Value(const uint8_t* unit) { return unit[0]; }
    static std::wstring Decode(const std::string& raw) { return ToWideString(raw); }
};

template <> struct LineUnit<wchar_t>
{
    static constexpr size_t kSize = 2;
    static uint32_t Value(const uint8_t* unit) { return static_cast<uint32_t>(unit[0] | unit[1] << 8); }
    static std::wstring Decode(const std::string& raw) { return platform::FromUtf16LE(raw.data(), raw.size() / 2); }
};
}

template <typename Char, int LineFeed, int CarriageReturn>
bool CArchiveReaderAbstract::CArchiveStringReaderT<Char, LineFeed, CarriageReturn>::ReadString(std::wstring& text)
{
    using Unit = LineUnit<Char>;
    std::string raw;
    const auto scan = kx::detail::ScanLine<Unit::kSize>(
        raw, [this](uint8_t* unit) { return m_archive.Read(unit, Unit::kSize) == Unit::kSize; },
        [this](uint8_t* unit) { return m_archive.Peek(unit, Unit::kSize); }, Unit::Value,
        static_cast<uint32_t>(LineFeed), static_cast<uint32_t>(CarriageReturn));
    text = Unit::Decode(raw);
    return scan.lineEnd;
}

template class CArchiveReaderAbstract::CArchiveStringReaderT<char>;
template class CArchiveReaderAbstract::CArchiveStringReaderT<wchar_t>;

CArchiveReaderAbstract::CArchiveReaderAbstract(platform::ByteStream& file, platform::Archive::Mode mode)
    : m_archive(file, mode), m_reader(std::make_unique<CArchiveStringReaderT<wchar_t>>(m_archive))
{
}

CArchiveReaderAbstract::~CArchiveReaderAbstract() = default;

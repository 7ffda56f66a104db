#pragma once
// A framework archive over a file together with a line reader for the text
// lines that archived settings files hold between their binary values. The
// wide (16-bit unit) line reader is installed; a derived reader may replace
// it with the narrow (ANSI byte) one.

#include <memory>
#include <string>

#include "platform/framework/Archive.h"

class CArchiveReaderAbstract
{
public:
    // Reads one line of the archive into a wide string.
    class CArchiveStringReader
    {
    public:
        explicit CArchiveStringReader(platform::Archive& archive) noexcept : m_archive(archive) {}
        virtual ~CArchiveStringReader() = default;
        // True when the line ended with a line end, false when it ran into
        // the end of the data. Throws the archive's exception when the
        // archive cannot be read.
        virtual bool ReadString(std::wstring& text) = 0;

    protected:
        platform::Archive& m_archive;
    };

    // Line reader over units of type Char (char: ANSI bytes, wchar_t: UTF-16
    // units). A line ends at LineFeed, at CarriageReturn, or at a
    // CarriageReturn LineFeed pair; the line end is not kept.
    template <typename Char, int LineFeed = 10, int CarriageReturn = 13>
    class CArchiveStringReaderT : public CArchiveStringReader
    {
    public:
        using CArchiveStringReader::CArchiveStringReader;
        bool ReadString(std::wstring& text) override;
    };

    CArchiveReaderAbstract(platform::ByteStream& file, platform::Archive::Mode mode);
    virtual ~CArchiveReaderAbstract();
    CArchiveReaderAbstract(const CArchiveReaderAbstract&) = delete;
    CArchiveReaderAbstract& operator=(const CArchiveReaderAbstract&) = delete;

    bool ReadString(std::wstring& text) { return m_reader->ReadString(text); }
    platform::Archive& GetArchive() noexcept { return m_archive; }

protected:
    void SetStringReader(std::unique_ptr<CArchiveStringReader> reader) { m_reader = std::move(reader); }

private:
    platform::Archive m_archive;
    std::unique_ptr<CArchiveStringReader> m_reader;
};

extern template class CArchiveReaderAbstract::CArchiveStringReaderT<char>;
extern template class CArchiveReaderAbstract::CArchiveStringReaderT<wchar_t>;

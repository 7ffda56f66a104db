#pragma once
// A text file in one of three encodings (ANSI, UTF-8, UTF-16LE), read and
// written as wide text. Reading detects the encoding from the byte-order mark;
// writing marks a new UTF-8 or UTF-16 file. Appending in another encoding to
// an existing file first moves that file aside under a name that records its
// old encoding. Every operation answers with a success flag.

#include <cstdint>
#include <memory>
#include <string>

#include <boost/noncopyable.hpp>

#include "platform/files/File.h"

namespace kx::file
{
// Encoding codes of a text file.
constexpr uint32_t kEncodingNone = 0; // the file does not open
constexpr uint32_t kEncodingAnsi = 1;
constexpr uint32_t kEncodingUtf8 = 2;
constexpr uint32_t kEncodingUtf16 = 3;

// Reads the first bytes of a file: EF BB BF gives UTF-8, FF FE UTF-16,
// anything else (an empty file too) ANSI; a file that does not open gives 0.
uint32_t DetectTextFileEncoding(const std::wstring& fileName);

class CTextFile : private boost::noncopyable
{
public:
    // Holds the open file; closing the adapter closes the file. Also keeps
    // the positioning common to readers and writers: the bytes before the
    // text (the mark) and the bytes of one code unit.
    class CAdapter
    {
    public:
        CAdapter(platform::FileHandle file, uint32_t headerSize, uint32_t unitSize) noexcept;
        virtual ~CAdapter();
        // Closes the file now; false when the system reports a failure.
        bool CloseFile() noexcept { return m_file.Close(); }
        CAdapter(const CAdapter&) = delete;
        CAdapter& operator=(const CAdapter&) = delete;

    protected:
        bool DoSeekToStart();
        bool DoSeekToEnd();
        bool DoGetByteLength(uint64_t& length);
        bool DoGetLength(uint64_t& length);
        bool DoSeek(uint64_t unitPosition);
        bool DoIsEndOfFile();
        // Reads one code unit through the read-ahead buffer.
        bool ReadUnitBytes(void* unit);
        // Looks at the next code unit without consuming it.
        bool PeekUnitBytes(void* unit);
        bool ReadAllBytes(std::string& bytes);
        bool WriteBytes(const std::string& bytes);

        platform::FileHandle m_file;
        uint32_t m_headerSize;
        uint32_t m_unitSize;

    private:
        bool Fill();
        void DropReadAhead();
        std::unique_ptr<uint8_t[]> m_buffer;
        size_t m_begin = 0;
        size_t m_end = 0;
    };

    template <typename C> class IReaderAdapter;
    template <typename C> class IWriterAdapter;
    template <typename F, typename C, int LineFeed, int CarriageReturn> class CReaderAdapter;
    template <typename C, typename F> class CWriterAdapter;

    CTextFile();
    virtual ~CTextFile();

    // Opens for reading when the access holds the read right, else for
    // writing when it holds the write right (the encoding matters only then).
    bool Open(const std::wstring& fileName, uint32_t access, uint32_t share,
              const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flagsAndAttributes,
              uint32_t encoding);
    // Opens a new file beside fileName for writing, with the encoding's mark;
    // CommitReplacing moves it over fileName, so an interrupted or failed save
    // never destroys the previous file. Closing without committing discards it.
    bool OpenReplacing(const std::wstring& fileName, uint32_t encoding, bool ownerOnly = false);
    bool CommitReplacing();
    bool Close();
    bool IsOpen() const noexcept;
    uint32_t GetEncoding() const noexcept { return m_encoding; }

    bool ReadLine(std::wstring& line);
    bool ReadAll(std::wstring& text);
    bool WriteString(const std::wstring& text);
    // Writes byteCount / 2 wide units of the buffer; the count must be even.
    // bytesWritten receives the bytes that reached the file.
    bool Write(const wchar_t* units, uint32_t byteCount, uint32_t& bytesWritten);

    bool SeekToStart();
    bool SeekToEnd();
    bool GetByteLength(uint64_t& length);
    bool GetLength(uint64_t& length);
    bool Seek(uint64_t unitPosition);
    bool IsEndOfFile();

private:
    bool OpenRead(const std::wstring& fileName, uint32_t access, uint32_t share,
                  const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flags);
    bool OpenWrite(const std::wstring& fileName, uint32_t access, uint32_t share,
                   const platform::SecurityAttributes* security, uint32_t disposition, uint32_t flags,
                   uint32_t encoding);
    bool MakeWriter(platform::FileHandle file, uint32_t encoding, bool writeMark);
    void DiscardReplacing();

    uint32_t m_encoding = kEncodingNone;
    std::unique_ptr<IReaderAdapter<wchar_t>> m_reader;
    std::unique_ptr<IWriterAdapter<wchar_t>> m_writer;
    std::wstring m_replaceTarget; // set while a replacing save is open
    std::wstring m_replaceTemp;
};

// The reader interface over the program's character type C.
template <typename C> class CTextFile::IReaderAdapter
{
public:
    virtual ~IReaderAdapter() = default;
    virtual bool SeekToStart() = 0;
    virtual bool SeekToEnd() = 0;
    virtual bool GetByteLength(uint64_t& length) = 0;
    virtual bool GetLength(uint64_t& length) = 0;
    virtual bool Seek(uint64_t unitPosition) = 0;
    virtual bool ReadLine(std::basic_string<C>& line) = 0;
    virtual bool ReadAll(std::basic_string<C>& text) = 0;
    virtual bool IsEndOfFile() = 0;
};

// The writer interface over the program's character type C.
template <typename C> class CTextFile::IWriterAdapter
{
public:
    virtual ~IWriterAdapter() = default;
    virtual bool SeekToStart() = 0;
    virtual bool SeekToEnd() = 0;
    virtual bool GetByteLength(uint64_t& length) = 0;
    virtual bool GetLength(uint64_t& length) = 0;
    virtual bool Seek(uint64_t unitPosition) = 0;
    virtual bool WriteString(const std::basic_string<C>& text) = 0;
    virtual bool Write(const C* units, uint32_t byteCount, uint32_t& bytesWritten) = 0;
    virtual bool IsEndOfFile() = 0;
};
}

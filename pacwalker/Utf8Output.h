#pragma once
// A wide stream buffer that writes UTF-8 to a file descriptor: at every line
// end when asked, else when flushed. With a limit, the bytes written stop at
// the limit with one line saying so, and whatever follows is dropped.

#include <streambuf>
#include <string>

class CUtf8Output : public std::wstreambuf
{
public:
    static constexpr size_t kNoLimit = static_cast<size_t>(-1);

    CUtf8Output(int fd, bool flushAtLineEnd, size_t limit = kNoLimit)
        : m_fd(fd), m_flushAtLineEnd(flushAtLineEnd), m_limit(limit)
    {
    }
    ~CUtf8Output() override { Flush(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;
    int sync() override;

private:
    void Flush();
    void WriteAll(const std::string& bytes);

    int m_fd;
    bool m_flushAtLineEnd;
    size_t m_limit;
    size_t m_written = 0;
    bool m_cut = false;
    std::wstring m_pending;
};

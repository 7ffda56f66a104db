#pragma once
// A wide stream buffer that writes UTF-8 to a file descriptor: at every line
// end when asked, else when flushed.

#include <streambuf>
#include <string>

class CUtf8Output : public std::wstreambuf
{
public:
    CUtf8Output(int fd, bool flushAtLineEnd) : m_fd(fd), m_flushAtLineEnd(flushAtLineEnd) {}
    ~CUtf8Output() override { Flush(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;
    int sync() override;

private:
    void Flush();

    int m_fd;
    bool m_flushAtLineEnd;
    std::wstring m_pending;
};

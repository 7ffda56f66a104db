#include "pacwalker/Utf8Output.h"

#include "foundation/StringConversions.h"

#include <unistd.h>

#include <cerrno>

CUtf8Output::int_type CUtf8Output::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const wchar_t ch = traits_type::to_char_type(c);
    m_pending += ch;
    if (m_flushAtLineEnd && ch == L'\n')
        Flush();
    return c;
}

std::streamsize CUtf8Output::xsputn(const wchar_t* text, std::streamsize count)
{
    const std::wstring_view added(text, static_cast<size_t>(count));
    m_pending.append(added);
    if (m_flushAtLineEnd && added.find(L'\n') != std::wstring_view::npos)
        Flush();
    return count;
}

int CUtf8Output::sync()
{
    Flush();
    return 0;
}

void CUtf8Output::Flush()
{
    if (m_pending.empty())
        return;
    std::string bytes = ToUtf8(std::wstring_view(m_pending));
    m_pending.clear();
    if (m_cut)
        return;
    if (bytes.size() > m_limit - m_written)
    {
        bytes.resize(m_limit - m_written);
        bytes += "\n[output cut at " + std::to_string(m_limit) + " bytes]\n";
        m_cut = true;
    }
    m_written += bytes.size();
    WriteAll(bytes);
}

void CUtf8Output::WriteAll(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

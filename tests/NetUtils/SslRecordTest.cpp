#include "NetUtils/SSLStream.h"
#include "NetUtils/SecurityLibraryHandle.h"
#include "NetUtils/SslErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>

using platform::sspi::SECURITY_STATUS;

namespace
{
using Bytes = std::vector<uint8_t>;

// An inner stream that gives its bytes in the pieces it is told, and 0 at
// the end.
class CScriptedStream : public ssl::CStream
{
public:
    explicit CScriptedStream(Bytes bytes, size_t piece = SIZE_MAX) : m_bytes(std::move(bytes)), m_piece(piece) {}
    int32_t Write(const uint8_t*, int32_t length) override { return length; }
    int32_t Read(uint8_t* buffer, int32_t capacity) override
    {
        asked.push_back(capacity);
        const size_t count = std::min({static_cast<size_t>(capacity), m_piece, m_bytes.size() - m_at});
        std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        return static_cast<int32_t>(count);
    }
    void Wait(bool) override {}
    std::vector<int32_t> asked;

private:
    Bytes m_bytes;
    size_t m_piece;
    size_t m_at = 0;
};

std::wstring FailureOf(ssl::impl::CSSLStream& stream, uint8_t* buffer, int32_t capacity)
{
    try
    {
        stream.Read(buffer, capacity);
    }
    catch (const ssl::XConnectivityError& e)
    {
        return GetExceptionMessage(e);
    }
    return L"(read)";
}

// A loader that fails where it is told to.
class CFailingLoader : public platform::sspi::ISecurityLibraryLoader
{
public:
    enum class Fail
    {
        Load,
        Entry,
        Table
    };
    explicit CFailingLoader(Fail fail) : m_fail(fail) {}
    void* Load(const std::wstring& name) override
    {
        loaded = name;
        if (m_fail == Fail::Load)
            return nullptr;
        ++live;
        return &live;
    }
    void* GetProc(void*, const char*) override
    {
        if (m_fail == Fail::Entry)
            return nullptr;
        return reinterpret_cast<void*>(+[]() -> platform::sspi::SecurityFunctionTableW* { return nullptr; });
    }
    void Free(void*) override { --live; }
    uint32_t GetLastError() const override { return m_fail == Fail::Load ? ENOENT : ENOSYS; }
    std::wstring loaded;
    int live = 0;

private:
    Fail m_fail;
};
}

TEST(SecurityStatusTest, StatusesAreWrittenAsUnsignedNumbersAndTheirTexts)
{
    using namespace platform::sspi;
    const struct
    {
        SECURITY_STATUS status;
        const wchar_t* text;
    } cases[] = {
        {SEC_E_OK, L"[0] The operation completed successfully."},
        {SEC_I_CONTINUE_NEEDED, L"[590610] The function completed successfully, but you must call this function "
                                L"again to complete the context."},
        {SEC_E_ILLEGAL_MESSAGE, L"[2148074278] The message received was unexpected or badly formatted."},
        {SEC_I_RENEGOTIATE, L"[590625] The context data must be renegotiated with the peer."},
        {1, L"[1] (Unrecognised error value)"},
        {SEC_E_NO_TGT_REPLY, nullptr},
    };
    for (const auto& c : cases)
    {
        if (c.text)
            EXPECT_EQ(ssl::FormatSecurityStatus(c.status), c.text);
        else
            EXPECT_EQ(ssl::FormatSecurityStatus(c.status).rfind(L"[2148074292] ", 0), 0u);
    }
    EXPECT_STRNE(ssl::GetSecurityStatusText(SEC_E_KDC_CERT_REVOKED), L"(Unrecognised error value)");
}

TEST(RecordReaderTest, HeadersThatAreNotTls10OrLaterAreRefused)
{
    const struct
    {
        Bytes header;
        bool accepted;
    } cases[] = {
        {{23, 3, 1, 0, 2}, true},   {{22, 3, 2, 0, 2}, true},  {{20, 3, 3, 0, 2}, true},
        {{21, 3, 1, 0, 2}, true},   {{22, 3, 0, 0, 2}, false}, {{22, 2, 0, 0, 2}, false},
        {{24, 3, 1, 0, 2}, false},  {{19, 3, 1, 0, 2}, false}, {{0x80, 0x2E, 0x01, 0x00, 0x02}, false},
    };
    for (const auto& c : cases)
    {
        Bytes bytes = c.header;
        bytes.insert(bytes.end(), {0xAA, 0xBB});
        ssl::impl::CSSLStream stream(std::make_shared<CScriptedStream>(bytes));
        uint8_t buffer[64];
        if (c.accepted)
        {
            EXPECT_EQ(stream.Read(buffer, sizeof buffer), 7) << int(c.header[0]) << "." << int(c.header[2]);
            EXPECT_EQ(Bytes(buffer, buffer + 7), bytes);
        }
        else
        {
            EXPECT_EQ(FailureOf(stream, buffer, sizeof buffer),
                      L"SSL receive error: Invalid TLS header: " + ssl::impl::CSSLStream::FormatHeader(bytes.data()));
        }
    }
    const Bytes http = {'H', 'T', 'T', 'P', '/'};
    EXPECT_EQ(ssl::impl::CSSLStream::FormatHeader(http.data()), L"[0x48, 0x54, 0x54, 0x50, 0x2F]");
}

TEST(RecordReaderTest, OneRecordAReadAndBodiesThatDoNotFit)
{
    {
        // The header arrives in pieces; a body read that comes short is
        // finished by the next read.
        Bytes bytes = {23, 3, 1, 0, 6, 1, 2, 3, 4, 5, 6, 22, 3, 1, 0, 0};
        auto inner = std::make_shared<CScriptedStream>(bytes, 2);
        ssl::impl::CSSLStream stream(inner);
        uint8_t buffer[64];
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 7);
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2);
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2);
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 5) << "an empty record";
        EXPECT_EQ(inner->asked, (std::vector<int32_t>{5, 3, 1, 6, 4, 2, 5, 3, 1}));
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0) << "the end between records";
    }
    {
        ssl::impl::CSSLStream stream(std::make_shared<CScriptedStream>(Bytes{23, 3, 1, 0x40, 0x00}));
        uint8_t buffer[64];
        EXPECT_EQ(FailureOf(stream, buffer, sizeof buffer),
                  L"SSL receive error: TLS buffer (59 bytes) too small for TLS package (16384 bytes remaining)");
    }
    {
        auto inner = std::make_shared<CScriptedStream>(Bytes{23, 3, 1, 0, 1, 9});
        ssl::impl::CSSLStream stream(inner);
        uint8_t buffer[4];
        EXPECT_EQ(FailureOf(stream, buffer, 4),
                  L"SSL receive error: TLS buffer (4 bytes) too small for TLS package (0 bytes remaining)");
        EXPECT_TRUE(inner->asked.empty()) << "refused before anything is read";
    }
}

TEST(SecurityLibraryTest, FailuresNameTheStepAndFreeTheLibrary)
{
    using Fail = CFailingLoader::Fail;
    const struct
    {
        Fail fail;
        const wchar_t* text;
    } cases[] = {
        {Fail::Load, L"Error loading security library"},
        {Fail::Entry, L"Error fetching security interface initialisation function"},
        {Fail::Table, L"Error initialising security interface"},
    };
    for (const auto& c : cases)
    {
        CFailingLoader loader(c.fail);
        try
        {
            ssl::impl::CSecurityLibraryHandle handle(loader);
            FAIL() << "loaded";
        }
        catch (const ssl::impl::CSecurityLibraryHandle::XSecurityLibrary& e)
        {
            const std::wstring message = GetExceptionMessage(e);
            EXPECT_EQ(message.rfind(c.text, 0), 0u) << message;
            EXPECT_GT(message.size(), std::wcslen(c.text)) << "the system's error text follows";
        }
        EXPECT_EQ(loader.loaded, L"Secur32.dll");
        EXPECT_EQ(loader.live, 0) << "nothing stays loaded";
    }
}

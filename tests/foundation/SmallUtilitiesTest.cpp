#include "foundation/ModuleHandle.h"
#include "foundation/TextUtility.h"
#include "foundation/WindowsErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

TEST(WindowsErrorText, SystemTextOrTheCodeInHexadecimal)
{
    std::wostringstream known;
    AppendWindowsErrorText(known, ENOENT);
    EXPECT_EQ(L"No such file or directory", known.str());

    std::wostringstream unknown;
    AppendWindowsErrorText(unknown, 0xE0001234u);
    unknown << L" " << 255;
    EXPECT_EQ(L"Windows Error Code 0xE0001234 255", unknown.str());
}

TEST(ModuleHandle, LoadsLibrariesAndFindsEntryPoints)
{
    CModuleHandle library(L"libm.so.6");
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(library.GetProcAddress("cos"));
    EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
    try
    {
        library.GetProcAddress("no_such_entry_point");
        FAIL() << "no failure";
    }
    catch (const CModuleHandle::XFailure& failure)
    {
        EXPECT_EQ(static_cast<unsigned>(ENOSYS), failure.GetErrorCode());
        EXPECT_STREQ("CModuleHandle::XFailure", failure.GetClassName());
        EXPECT_STREQ(kx::kDevelopmentWhatText, failure.what());
    }
    EXPECT_THROW(CModuleHandle(L"libno-such-library-here.so"), CModuleHandle::XFailure);
}

TEST(TextBytes, MarkedBytesAreUtf16AndOthersAnsi)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {{0xFF, 0xFE, 0x41, 0x00}, L"A"},
        {{0x41, 0x42}, L"AB"},
        {{0xFF}, L"\u00FF"},
        {{0xFF, 0xFE, 0x41}, L""}, // an odd byte after the mark is dropped
        {{0x80, 0x00, 0x41}, {L'\u20AC', L'\0', L'A'}},
        {{}, L""},
    };
    for (const Case& c : cases)
    {
        std::wstring text = L"old";
        DecodeTextBytes(c.bytes.data(), c.bytes.size(), text);
        EXPECT_EQ(c.text, text);
    }
}

TEST(WrapText, BreaksBeforeTheWordThatReachesTheWidth)
{
    const std::wstring word(61, L'w');
    EXPECT_EQ(word, WrapText(word));
    const std::wstring longWord(62, L'w');
    EXPECT_EQ(L"\n" + longWord, WrapText(longWord));

    // Ten-character pieces: six fill 60 characters, the seventh goes on a
    // new line.
    std::wstring words;
    for (int i = 0; i < 14; ++i)
        words += L"abcdefghi ";
    std::wstring expected;
    for (int i = 0; i < 14; ++i)
        expected += (i == 6 || i == 12 ? L"\nabcdefghi " : L"abcdefghi ");
    EXPECT_EQ(expected, WrapText(words));

    // A line break inside a piece starts the count again after it.
    const std::wstring withBreak = L"hello wor\nld " + std::wstring(55, L'c');
    EXPECT_EQ(withBreak, WrapText(withBreak));
    EXPECT_EQ(L"", WrapText(L""));
}

#include "foundation/Exception.h"

#include <gtest/gtest.h>

namespace
{
struct SessionTag {};
struct OtherTag {};
using XSession = CDiscriminatedException<kx::_std_exception<std::exception>, SessionTag>;
using XOther = CDiscriminatedException<kx::_std_exception<std::exception>, OtherTag>;
}

TEST(Exception, WhatAlwaysAnswersTheDevelopmentText)
{
    const std::string expected = "Development error - what() method called on a text exception";
    EXPECT_EQ(expected, kx::_std_exception<std::runtime_error>(L"x").what());
    EXPECT_EQ(expected, kx::_std_exception<std::bad_cast>(L"x").what());
    EXPECT_EQ(expected, XSession(L"x").what());
    EXPECT_EQ(expected, XLastError(L"x", 5).what());
}

TEST(Exception, GetExceptionMessageReadsTheContainer)
{
    EXPECT_EQ(L"Could not create critical section",
              GetExceptionMessage(kx::_std_exception<std::runtime_error>(L"Could not create critical section")));
    EXPECT_EQ(L"", GetExceptionMessage(kx::_std_exception<std::logic_error>()));
    EXPECT_EQ(L"caf\u00e9", GetExceptionMessage(std::runtime_error("caf\xe9")));
    EXPECT_EQ(L"", GetExceptionMessage(std::runtime_error("")));
}

TEST(Exception, DiscriminatedExceptionsAreTheirOwnTypes)
{
    bool caughtBySession = false;
    bool caughtByBase = false;
    try
    {
        try
        {
            throw XOther(L"other");
        }
        catch (const XSession&)
        {
            caughtBySession = true;
        }
    }
    catch (const kx::_std_exception<std::exception>& e)
    {
        caughtByBase = true;
        EXPECT_EQ(L"other", GetExceptionMessage(e));
    }
    EXPECT_FALSE(caughtBySession);
    EXPECT_TRUE(caughtByBase);
}

TEST(Exception, LastErrorComposesItsTextOnce)
{
    errno = 5;
    XLastError e(L"VirtualProtect failed");
    EXPECT_EQ(5u, e.GetErrorCode());
    EXPECT_EQ(L"VirtualProtect failed. Error code: 5", GetExceptionMessage(e));
    const wchar_t* first = e.GetMessage();
    EXPECT_EQ(first, e.GetMessage());
    XLastError copy(e);
    EXPECT_EQ(L"VirtualProtect failed. Error code: 5", std::wstring(copy.GetMessage()));
}

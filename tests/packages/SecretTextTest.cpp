// Passwords of the gateway account packages must leave no copy in memory that
// is freed without being wiped: the heap's free hook looks into every block
// freed while a package is built, written, read back and destroyed.

#include "PackageTesting.h"

#include "packages/VRGatewayPackage.h"
#include "platform/security/SecureWipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZENTRY_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTRY_HEAP_HOOKS 1
#endif
#endif

using namespace CorePackageTypes;
using packagestest::CTestAllocator;

#ifdef ZENTRY_HEAP_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                          void (*freeHook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);

namespace
{
// A distinctive piece of the secret in each form a copy could take: narrow
// (ANSI and UTF-8 alike for these characters), UTF-16LE and wide characters.
constexpr char kPiece[] = "Q7zS3cr8";
constexpr size_t kPieceLength = sizeof kPiece - 1;
unsigned char g_forms[3][kPieceLength * 4];
size_t g_formLengths[3];
std::atomic<bool> g_watching{false};
std::atomic<int> g_copiesFreed{0};

bool Holds(const unsigned char* block, size_t size, const unsigned char* form, size_t length)
{
    for (size_t i = 0; i + length <= size; ++i)
    {
        size_t j = 0;
        while (j < length && block[i + j] == form[j])
            ++j;
        if (j == length)
            return true;
    }
    return false;
}

void OnFree(const volatile void* pointer)
{
    if (!pointer || !g_watching.load())
        return;
    const auto* block = const_cast<const unsigned char*>(static_cast<const volatile unsigned char*>(pointer));
    const size_t size = __sanitizer_get_allocated_size(pointer);
    for (int form = 0; form < 3; ++form)
        if (Holds(block, size, g_forms[form], g_formLengths[form]))
            ++g_copiesFreed;
}

void OnMalloc(const volatile void*, size_t) {}

void WatchFreedBlocks()
{
    static const bool installed = [] {
        for (size_t i = 0; i < kPieceLength; ++i)
        {
            const auto c = static_cast<unsigned char>(kPiece[i]);
            g_forms[0][i] = c;
            g_forms[1][2 * i] = c;
            g_forms[1][2 * i + 1] = 0;
            for (size_t b = 0; b < sizeof(wchar_t); ++b)
                g_forms[2][sizeof(wchar_t) * i + b] = b == 0 ? c : 0;
        }
        g_formLengths[0] = kPieceLength;
        g_formLengths[1] = 2 * kPieceLength;
        g_formLengths[2] = sizeof(wchar_t) * kPieceLength;
        return __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    }();
    ASSERT_TRUE(installed);
}
}

TEST(GatewaySecretsTest, NoCopyOfAPasswordIsFreedUnwiped)
{
    WatchFreedBlocks();
    CSerializerContainer serializers;
    for (const int32_t encoding : {1, 2, 3})
    {
        SCOPED_TRACE(encoding);
        g_copiesFreed = 0;
        g_watching = true;
        {
            CTestAllocator allocator;
            uint32_t length = 0;
            {
                CVRChangePasswordPackage change(21, 7, std::wstring(L"old-Q7zS3cr8-password-0001"),
                                                std::wstring(L"new-Q7zS3cr8-password-0002"));
                ASSERT_TRUE(change.Serialise(allocator, length, serializers, encoding));
                const auto copy = change.Clone();
            }
            {
                CVRAddUpstreamAccountPackage add(21, 7, std::wstring(L"login-name-of-the-user"),
                                                 std::wstring(L"account-Q7zS3cr8-password"));
                CTestAllocator other;
                uint32_t otherLength = 0;
                ASSERT_TRUE(add.Serialise(other, otherLength, serializers, encoding));
                platform::SecureWipe(other.buffer);
            }
            // A body read back wipes what it decoded when it goes.
            {
                CVRChangePasswordPackage read(allocator.buffer.data(), length, serializers, encoding);
                EXPECT_EQ(read.GetUserId(), 7);
            }
            // The sender wipes its send buffer after sending.
            platform::SecureWipe(allocator.buffer);
        }
        g_watching = false;
        EXPECT_EQ(g_copiesFreed.load(), 0);
    }
}
#else
TEST(GatewaySecretsTest, NoCopyOfAPasswordIsFreedUnwiped)
{
    GTEST_SKIP() << "needs the address sanitizer's heap hooks";
}
#endif

#include "foundation/FileVersionValue.h"

#include "ZentryVersionTable.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <regex>

namespace
{
// Holds a loaded library for the test's length.
struct Library
{
    explicit Library(const char* name) : handle(::dlopen(name, RTLD_NOW)) {}
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
    void* handle;
};

std::wstring Value(const std::wstring& name, platform::ModuleHandle module)
{
    std::wstring out = L"stale";
    return GetFileVersionValue(out, name, module);
}
}

TEST(FileVersionValue, ModulesWithoutVersionBlockGiveEmptyText)
{
    Library library("libm.so.6");
    ASSERT_TRUE(library.handle);
    EXPECT_EQ(L"", Value(L"ProductVersion", library.handle));
    // The test program is none of the tree's modules.
    EXPECT_EQ(L"", Value(L"ProductVersion", nullptr));
    EXPECT_EQ(L"", Value(L"ProductVersion", platform::GetProgramModule()));
}

TEST(FileVersionValue, ValuesComeFromTheBlockOfTheFirstTranslation)
{
    Library library("libz.so.1");
    ASSERT_TRUE(library.handle);
    const std::wstring fileName = platform::GetModuleFileName(library.handle);
    ASSERT_FALSE(fileName.empty());
    platform::VersionInfo info;
    info.translations = {0x080904b0, 0x040904e4};
    info.stringBlocks[L"080904b0"] = {{L"ProductVersion", L"1.2.3"}, {L"InternalName", L"zed"}};
    info.stringBlocks[L"040904e4"] = {{L"FileDescription", L"second block"}};
    platform::RegisterFileVersionInfo(fileName, info);

    EXPECT_EQ(L"1.2.3", Value(L"ProductVersion", library.handle));
    EXPECT_EQ(L"zed", Value(L"InternalName", library.handle));
    EXPECT_EQ(L"", Value(L"FileDescription", library.handle)); // only in the second block
    EXPECT_EQ(L"", Value(L"NoSuchValue", library.handle));

    // The resource module, once set, answers for a null module.
    platform::SetResourceModule(library.handle);
    EXPECT_EQ(L"1.2.3", Value(L"ProductVersion", nullptr));
    platform::SetResourceModule(platform::GetProgramModule());

    // Without a translation the block 00000000 is searched.
    info.translations.clear();
    info.stringBlocks[L"00000000"] = {{L"ProductVersion", L"untranslated"}};
    platform::RegisterFileVersionInfo(fileName, info);
    EXPECT_EQ(L"untranslated", Value(L"ProductVersion", library.handle));
}

TEST(FileVersionValue, TheBuildTableCarriesTheProjectVersion)
{
    // The version definition is the project() line of the top-level list.
    std::ifstream lists(ZENTRY_SOURCE_DIR "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(lists)), std::istreambuf_iterator<char>());
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(project\(Zentry8 VERSION ([0-9.]+))")));
    const std::string versionText = match[1].str();
    const std::wstring version(versionText.begin(), versionText.end());

    struct Case
    {
        std::wstring file;
        std::wstring internalName;
    };
    const Case cases[] = {{L"/opt/zentry/Zentry8", L"Zentry8"},
                          {L"/opt/zentry/pacwalker", L"pacwalker"},
                          {L"/opt/zentry/libconfig.so", L"config"}};
    for (const Case& c : cases)
    {
        platform::VersionInfo info;
        ASSERT_TRUE(platform::GetFileVersionInfo(c.file, info));
        std::wstring value;
        EXPECT_TRUE(info.QueryString(L"\\StringFileInfo\\080904b0\\ProductVersion", value));
        EXPECT_EQ(version, value);
        EXPECT_TRUE(info.QueryString(L"\\StringFileInfo\\080904b0\\FileVersion", value));
        EXPECT_EQ(version, value);
        EXPECT_TRUE(info.QueryString(L"\\StringFileInfo\\080904b0\\InternalName", value));
        EXPECT_EQ(c.internalName, value);
    }
    platform::VersionInfo none;
    EXPECT_FALSE(platform::GetFileVersionInfo(L"/usr/bin/other", none));
}

#include "platform/registry/FileRegistry.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
std::vector<uint8_t> RegistryWord(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

int32_t Set(IRegistry& registry, RegistryKey key, const std::wstring& name, uint32_t value)
{
    const auto bytes = RegistryWord(value);
    return registry.SetValue(key, name, kRegDword, bytes.data(), bytes.size());
}
}

TEST(MemoryRegistry, NamesIgnoreLetterCaseAndKeepTheirOwn)
{
    MemoryRegistry registry;
    RegistryKey key = 0;
    ASSERT_EQ(kRegistryOk, registry.CreateKey(kHkeyCurrentUser, L"Software\\Zentry\\Straße", kKeyAllAccess, key));
    ASSERT_EQ(kRegistryOk, Set(registry, key, L"Width", 1));
    ASSERT_EQ(kRegistryOk, Set(registry, key, L"WIDTH", 2)); // the same value
    ASSERT_EQ(kRegistryOk, Set(registry, key, L"Height", 3));
    ASSERT_EQ(kRegistryOk, registry.CloseKey(key));

    RegistryKey again = 0;
    // Names fold one character at a time: ß is not SS.
    EXPECT_EQ(kRegistryNotFound, registry.OpenKey(kHkeyCurrentUser, L"SOFTWARE\\zentry\\STRASSE", kKeyRead, again));
    ASSERT_EQ(kRegistryOk, registry.OpenKey(kHkeyCurrentUser, L"software\\ZENTRY", kKeyRead, again));
    std::wstring name;
    ASSERT_EQ(kRegistryOk, registry.EnumKey(again, 0, name));
    EXPECT_EQ(L"Straße", name);
    EXPECT_EQ(kRegistryNoMoreItems, registry.EnumKey(again, 1, name));
    RegistryKey child = 0;
    ASSERT_EQ(kRegistryOk, registry.OpenKey(again, L"STRAßE", kKeyRead, child));
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(kRegistryOk, registry.EnumValue(child, 0, name, kind, data));
    EXPECT_EQ(L"Width", name);
    EXPECT_EQ(RegistryWord(2), data);
    ASSERT_EQ(kRegistryOk, registry.QueryValue(child, L"height", kind, data));
    EXPECT_EQ(kRegDword, kind);
    EXPECT_EQ(kRegistryNoMoreItems, registry.EnumValue(child, 2, name, kind, data));
    // Opened for reading only.
    EXPECT_EQ(kRegistryAccessDenied, Set(registry, child, L"x", 1));
    registry.CloseKey(child);
    registry.CloseKey(again);
}

TEST(MemoryRegistry, RefusesRemoteMachinesMissingKeysAndStaleHandles)
{
    MemoryRegistry registry;
    RegistryKey key = 0;
    EXPECT_EQ(kRegistryNotSupported, registry.ConnectRegistry(L"\\\\trading-desk", kHkeyCurrentUser, key));
    EXPECT_NE(std::wstring::npos, RegistryStatusText(kRegistryNotSupported).find(L"Remote registry access is refused"));
    ASSERT_EQ(kRegistryOk, registry.ConnectRegistry(L"", kHkeyCurrentUser, key));
    EXPECT_EQ(kHkeyCurrentUser, key);

    EXPECT_EQ(kRegistryNotFound, registry.OpenKey(kHkeyCurrentUser, L"Missing", kKeyRead, key));
    EXPECT_EQ(kRegistryBadName, registry.CreateKey(kHkeyCurrentUser, L"a\\\\b", kKeyAllAccess, key));
    EXPECT_EQ(kRegistryInvalidHandle, registry.CloseKey(12345));

    RegistryKey parent = 0;
    ASSERT_EQ(kRegistryOk, registry.CreateKey(kHkeyCurrentUser, L"A\\B", kKeyAllAccess, key));
    ASSERT_EQ(kRegistryOk, registry.OpenKey(kHkeyCurrentUser, L"A", kKeyAllAccess, parent));
    EXPECT_EQ(kRegistryAccessDenied, registry.DeleteKey(kHkeyCurrentUser, L"A")); // it has a child
    ASSERT_EQ(kRegistryOk, registry.DeleteKey(parent, L"b"));
    EXPECT_EQ(kRegistryKeyDeleted, Set(registry, key, L"v", 1));
    registry.CloseKey(key);
    registry.CloseKey(parent);
}

TEST(FileRegistry, KeepsTheTreeInItsFolderAcrossInstances)
{
    testsupport::TempDir dir;
    const auto folder = dir.Path() / "registry";
    {
        FileRegistry registry(folder);
        RegistryKey key = 0;
        ASSERT_EQ(kRegistryOk, registry.CreateKey(kHkeyCurrentUser, L"Software\\Zentry", kKeyAllAccess, key));
        const std::u16string text = u"on";
        ASSERT_EQ(kRegistryOk, registry.SetValue(key, L"Mode", kRegSz, text.c_str(), 6));
        ASSERT_EQ(kRegistryOk, registry.CloseKey(key)); // saved here
        EXPECT_TRUE(std::filesystem::exists(folder / "HKEY_CURRENT_USER.reg"));
    }
    // Only the registry file is in the folder: the save renamed its new file
    // over the old one.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(1u, entries);

    FileRegistry first(folder);
    FileRegistry second(folder);
    RegistryKey key = 0;
    ASSERT_EQ(kRegistryOk, first.OpenKey(kHkeyCurrentUser, L"software\\zentry", kKeyAllAccess, key));
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(kRegistryOk, first.QueryValue(key, L"MODE", kind, data));
    EXPECT_EQ(kRegSz, kind);
    EXPECT_EQ(6u, data.size());
    first.CloseKey(key);

    // What one instance saves, the other reads when it next starts at a root.
    ASSERT_EQ(kRegistryOk, second.CreateKey(kHkeyCurrentUser, L"Software\\Zentry", kKeyAllAccess, key));
    ASSERT_EQ(kRegistryOk, Set(second, key, L"Count", 7));
    ASSERT_EQ(kRegistryOk, second.CloseKey(key));
    ASSERT_EQ(kRegistryOk, first.OpenKey(kHkeyCurrentUser, L"Software\\Zentry", kKeyRead, key));
    ASSERT_EQ(kRegistryOk, first.QueryValue(key, L"count", kind, data));
    EXPECT_EQ(RegistryWord(7), data);
    first.CloseKey(key);
}

TEST(FileRegistry, ADamagedFileIsMovedAsideAndTheRootStartsEmpty)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "registry");
    testsupport::WriteFileBytes(dir.Path() / "registry" / "HKEY_CURRENT_USER.reg", "ZREG\x01\0\0\0garbage");
    FileRegistry registry(dir.Path() / "registry");
    RegistryKey key = 0;
    EXPECT_EQ(kRegistryNotFound, registry.OpenKey(kHkeyCurrentUser, L"Software", kKeyRead, key));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "registry" / "HKEY_CURRENT_USER.reg.corrupt"));
}

TEST(FileRegistry, FileFormRoundTrips)
{
    MemoryRegistry::Key tree;
    tree.name = L"HKEY_CURRENT_USER";
    tree.values.push_back({L"", kRegSz, {'a', 0, 0, 0}});
    auto child = std::make_unique<MemoryRegistry::Key>();
    child->name = L"Child";
    child->values.push_back({L"Bin", kRegBinary, {1, 2, 3}});
    tree.children.emplace(L"CHILD", std::move(child));
    const std::string bytes = FileRegistry::Format(tree);
    MemoryRegistry::Key back;
    ASSERT_TRUE(FileRegistry::Parse(bytes, back));
    EXPECT_EQ(bytes, FileRegistry::Format(back));
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(FileRegistry::Parse(bytes.substr(0, cut), back)) << cut;
}

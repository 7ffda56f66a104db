#include "records/RegistryEx.h"

#include "tests/support/Bytes.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using testsupport::AsciiUtf16LE;
namespace fs = std::filesystem;

namespace
{
class RegistryCsvTest : public ::testing::Test
{
protected:
    std::unique_ptr<CRegistryEx> Tree(const std::wstring& keyPath = L"Software\\Zentry8")
    {
        return std::make_unique<CRegistryEx>(L"", keyPath, platform::kKeyAllAccess, platform::kHkeyCurrentUser,
                                             file.wstring());
    }
    std::string FileBytes() const { return testsupport::ReadFileBytes(file); }

    testsupport::TempDir dir;
    fs::path file = dir / "ServerAccounts.csv";
};

std::string Utf16File(const std::string& text) { return testsupport::Bytes({0xFF, 0xFE}) + AsciiUtf16LE(text); }
}

TEST_F(RegistryCsvTest, CsvFormIsUtf16RowsDepthFirstInNameOrder)
{
    auto tree = Tree();
    ASSERT_TRUE(tree->CreateRoot());
    CRegistryEx::CRegistryNode* root = tree->FindOrCreateNode(L"");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->SetStringValue(L"Name", L"a\"b"));
    const uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_TRUE(root->SetBinaryValue(L"Data", bytes, 2));
    EXPECT_TRUE(root->SetIntValue(L"Count", -1));
    EXPECT_TRUE(tree->FindOrCreateNode(L"Empty"));
    CRegistryEx::CRegistryNode* accounts = tree->FindOrCreateNode(L"Accounts");
    EXPECT_TRUE(accounts->SetIntValue(L"Low", static_cast<int32_t>(0x80000000u)));
    EXPECT_TRUE(accounts->SetIntValue(L"High", 0x7FFFFFFF));
    ASSERT_TRUE(tree->Save());

    EXPECT_EQ(Utf16File("\"Node\",\"Software\\Zentry8\",2,3\n"
                        "\"Value\",\"Count\",4,-1\n"
                        "\"Value\",\"Data\",3,\"0x0AFF\"\n"
                        "\"Value\",\"Name\",1,\"a\"\"b\"\n"
                        "\"Node\",\"Accounts\",0,2\n"
                        "\"Value\",\"High\",4,2147483647\n"
                        "\"Value\",\"Low\",4,-2147483648\n"
                        "\"Node\",\"Empty\",0,0\n"),
              FileBytes());

    // Everything reads back, the two 32-bit extremes included.
    auto back = Tree(L"Other");
    ASSERT_TRUE(back->Load());
    EXPECT_EQ(L"Software\\Zentry8", back->GetRoot()->GetName());
    std::wstring text;
    ASSERT_TRUE(back->FindValue(L"Name", L"")->GetString(text));
    EXPECT_EQ(L"a\"b", text);
    int32_t value = 0;
    ASSERT_TRUE(back->FindValue(L"High", L"Accounts")->GetInt32(value));
    EXPECT_EQ(0x7FFFFFFF, value);
    ASSERT_TRUE(back->FindValue(L"Low", L"Accounts")->GetInt32(value));
    EXPECT_EQ(static_cast<int32_t>(0x80000000u), value);
    ASSERT_TRUE(back->FindValue(L"Count", L"")->GetInt32(value));
    EXPECT_EQ(-1, value);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    ASSERT_TRUE(back->GetBinaryValue(L"Data", L"", size, data));
    EXPECT_EQ(std::vector<uint8_t>({0x0A, 0xFF}), std::vector<uint8_t>(data, data + size));
    EXPECT_TRUE(back->HasNode(L"Empty"));
    EXPECT_EQ(2u, back->GetValueCount(L"Accounts"));
}

TEST_F(RegistryCsvTest, EmptyTreesAndEmptyBinaryValues)
{
    auto tree = Tree();
    ASSERT_TRUE(tree->CreateRoot());
    EXPECT_EQ(L"", tree->GetKeyPath());
    ASSERT_TRUE(tree->Save());
    EXPECT_EQ(Utf16File("\"Node\",\"Software\\Zentry8\",0,0\n"), FileBytes());

    ASSERT_TRUE(tree->SetBinaryValue(L"ServerAccounts", L"", nullptr, 0));
    int32_t type = -1;
    ASSERT_TRUE(tree->GetValueType(L"ServerAccounts", L"", type));
    EXPECT_EQ(DataFieldEmpty, type);
    ASSERT_TRUE(tree->Save());
    EXPECT_EQ(Utf16File("\"Node\",\"Software\\Zentry8\",0,1\n\"Value\",\"ServerAccounts\",3,\"0x\"\n"), FileBytes());

    auto back = Tree();
    ASSERT_TRUE(back->Load());
    ASSERT_TRUE(back->FindValue(L"ServerAccounts", L""));
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    EXPECT_FALSE(back->GetBinaryValue(L"ServerAccounts", L"", size, data));
}

TEST_F(RegistryCsvTest, AFailedSaveKeepsThePreviousFile)
{
    testsupport::WriteFileBytes(file, "previous");
    CRegistryEx noRoot(L"", L"Key", platform::kKeyAllAccess, platform::kHkeyCurrentUser, file.wstring());
    EXPECT_FALSE(noRoot.Save());
    EXPECT_EQ("previous", FileBytes());

    auto tree = Tree();
    ASSERT_TRUE(tree->CreateRoot());
    ASSERT_TRUE(tree->FindOrCreateNode(L"")->SetIntValue(L"A", 1));
    ASSERT_TRUE(tree->SetExpandStringValue(L"Path", L"", L"%HOME%"));
    EXPECT_FALSE(tree->Save()); // expandable strings have no CSV form
    EXPECT_EQ("previous", FileBytes());
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(1u, entries);
}

TEST_F(RegistryCsvTest, LoadingPassesOverForeignRowsAndFailsOnBadValues)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool ok;
        size_t values;
    };
    const Case cases[] = {
        {"mistyped tag", "\"Node\",\"K\",0,2\n\"Valeu\",\"X\",4,1\n\"Value\",\"Y\",1,\"y\"\n", true, 1},
        {"empty line counts as a row", "\"Node\",\"K\",0,2\n\n\"Value\",\"Y\",4,5\n", true, 1},
        {"bare text of kind 1", "\"Node\",\"K\",0,1\n\"Value\",\"S\",1,plain\n", true, 1},
        {"odd hexadecimal", "\"Node\",\"K\",0,1\n\"Value\",\"B\",3,\"0x123\"\n", false, 0},
        {"unknown kind", "\"Node\",\"K\",0,1\n\"Value\",\"B\",2,\"x\"\n", false, 0},
        {"kind 1 without data", "\"Node\",\"K\",0,1\n\"Value\",\"S\",1\n", true, 1},
        {"first row not a node", "\"Nodes\",\"K\",0,0\n", false, 0},
        {"children missing", "\"Node\",\"K\",2,0\n\"Node\",\"C\",0,0\n", false, 0},
        {"lower-case tag", "\"node\",\"K\",0,0\n", false, 0},
        {"huge counts at the end of the file", "\"Node\",\"K\",2000000000,2000000000\n", false, 0},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteFileBytes(file, c.text);
        auto tree = Tree();
        EXPECT_EQ(c.ok, tree->Load()) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(c.values, tree->GetValueCount(L"")) << c.name;
        }
    }

    // A child whose body fails is removed again.
    testsupport::WriteFileBytes(file, "\"Node\",\"K\",1,0\n\"Node\",\"Bad\",0,1\n\"Value\",\"V\",3,\"0x1\"\n");
    auto tree = Tree();
    EXPECT_FALSE(tree->Load());
    EXPECT_FALSE(tree->HasNode(L"Bad"));

    // A missing file leaves the tree as it was.
    fs::remove(file);
    ASSERT_TRUE(tree->FindOrCreateNode(L"Kept"));
    EXPECT_FALSE(tree->Load());
    EXPECT_TRUE(tree->HasNode(L"Kept"));
}

TEST(RegistryTree, SettersKeepTheRegistryTypeRules)
{
    CRegistryEx::CRegistryNode node(L"Root");
    ASSERT_TRUE(node.SetStringValue(L"S", L"text"));
    EXPECT_FALSE(node.SetIntValue(L"S", 5)); // unchanged, and said so
    std::wstring text;
    EXPECT_TRUE(node.FindValue(L"S")->GetString(text));
    EXPECT_EQ(L"text", text);

    ASSERT_TRUE(node.SetIntValue(L"I", 5));
    EXPECT_FALSE(node.SetStringValue(L"I", L"x"));
    EXPECT_TRUE(node.FindValue(L"I")->SetBool(true)); // words, bytes and bools replace one another
    EXPECT_TRUE(node.FindValue(L"I")->SetUInt32(9));

    const uint8_t bytes[] = {1, 2};
    EXPECT_TRUE(node.SetBinaryValue(L"S", bytes, 2)); // binary replaces any type
    EXPECT_EQ(DataFieldBinary, node.FindValue(L"S")->GetType());
    EXPECT_TRUE(node.FindValue(L"S")->SetInt32(3)); // and a binary value takes any type
    EXPECT_TRUE(node.SetBinaryValue(L"S", nullptr, 0)); // size 0 leaves it as it is
    EXPECT_EQ(DataFieldInt32, node.FindValue(L"S")->GetType());

    EXPECT_EQ(nullptr, node.FindNode(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(&node, node.FindNode(L""));
    EXPECT_TRUE(node.FindOrCreateNode(L"a\\b\\c"));
    EXPECT_TRUE(node.FindNode(L"a\\b"));
    EXPECT_EQ(nullptr, node.FindNode(L"a\\\\b"));
    EXPECT_EQ(nullptr, node.FindNode(L"A"));
    EXPECT_TRUE(node.RemoveChild(L"a"));
    EXPECT_FALSE(node.RemoveChild(L"a"));

    CRegistryEx noTree(L"", L"K", platform::kKeyRead, platform::kHkeyCurrentUser);
    EXPECT_FALSE(noTree.HasNode(L""));
    EXPECT_EQ(nullptr, noTree.FindOrCreateNode(L"x"));
    EXPECT_FALSE(noTree.SetBinaryValue(L"v", L"", bytes, 2));
    EXPECT_EQ(0u, noTree.GetValueCount(L""));
}

TEST(RegistryTree, SavesToTheRegistryAndLoadsBack)
{
    testsupport::FakeRegistry registry;
    CRegistryEx tree(L"", L"Software\\Zentry8\\Keys", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    EXPECT_FALSE(tree.Load()); // no such key yet: an empty tree
    ASSERT_TRUE(tree.GetRoot());
    EXPECT_EQ(L"", tree.GetKeyPath());
    CRegistryEx::CRegistryNode* shortcuts = tree.FindOrCreateNode(L"Shortcuts");
    ASSERT_TRUE(shortcuts->SetStringValue(L"Open", L"Ctrl+O"));
    ASSERT_TRUE(shortcuts->FindOrAddValue(L"Flag").SetBool(true));
    ASSERT_TRUE(shortcuts->FindOrAddValue(L"flag").SetByte(7)); // differs only in case
    const uint8_t bytes[] = {5, 6, 7};
    ASSERT_TRUE(tree.SetBinaryValue(L"Blob", L"", bytes, 3));
    ASSERT_TRUE(tree.SetExpandStringValue(L"Path", L"", L"%HOME%\\x"));
    ASSERT_TRUE(tree.Save());
    // Bytes and bools are words now.
    EXPECT_EQ(DataFieldHexWord, tree.FindValue(L"Flag", L"Shortcuts")->GetType());
    EXPECT_EQ(4u, tree.FindValue(L"Flag", L"Shortcuts")->GetSize());

    CRegistryEx back(L"", L"software\\zentry8\\keys", platform::kKeyRead, platform::kHkeyCurrentUser);
    ASSERT_TRUE(back.Load());
    std::wstring text;
    ASSERT_TRUE(back.FindValue(L"Open", L"Shortcuts")->GetString(text));
    EXPECT_EQ(L"Ctrl+O", text);
    ASSERT_TRUE(back.FindValue(L"Path", L"")->GetString(text)); // read back as a plain string
    EXPECT_EQ(L"%HOME%\\x", text);
    EXPECT_EQ(2u, back.GetValueCount(L"Shortcuts")); // one registry value for Flag and flag
    uint32_t word = 0;
    const CRegistryEx::CRegDataField* flag = back.FindValue(L"Flag", L"Shortcuts");
    ASSERT_TRUE(flag);
    ASSERT_TRUE(flag->GetHexWord(word));
    EXPECT_EQ(7u, word); // the later write won
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    ASSERT_TRUE(back.GetBinaryValue(L"Blob", L"", size, data));
    EXPECT_EQ(3u, size);

    // Reload merges what the registry holds into the tree.
    ASSERT_TRUE(back.FindOrCreateNode(L"Local"));
    ASSERT_TRUE(back.Reload());
    EXPECT_TRUE(back.HasNode(L"Local"));
    EXPECT_TRUE(back.HasNode(L"Shortcuts"));
}

TEST(RegistryTree, StopsAtTheFirstFailedWriteAndRefusesRemoteMachines)
{
    testsupport::FakeRegistry registry;
    CRegistryEx tree(L"", L"Software\\Fail", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    tree.CreateRoot();
    for (const wchar_t* name : {L"A", L"B", L"C"})
        ASSERT_TRUE(tree.FindOrCreateNode(L"")->SetIntValue(name, 1));
    registry.failSetValueAfter = 1;
    EXPECT_FALSE(tree.Save());
    EXPECT_EQ(1, registry.setValueCalls); // C was not tried after B failed

    CRegistryEx remote(L"\\\\desk-2", L"Software\\Zentry8", platform::kKeyRead, platform::kHkeyCurrentUser);
    EXPECT_FALSE(remote.Load());
    EXPECT_EQ(platform::kRegistryNotSupported, remote.GetLastStatus());
    EXPECT_NE(std::wstring::npos, remote.GetLastErrorText().find(L"Remote registry access is refused"));
    EXPECT_FALSE(remote.Save());
}

TEST(RegistryTree, DataFieldsCarryTreesAsSerialisedObjects)
{
    CRegistryEx tree(L"", L"K", 0, platform::kHkeyCurrentUser);
    tree.CreateRoot();
    ASSERT_TRUE(tree.FindOrCreateNode(L"Child")->SetStringValue(L"S", L"x"));
    ASSERT_TRUE(tree.FindOrCreateNode(L"")->SetIntValue(L"I", 4));
    CDataField field;
    ASSERT_TRUE(field.SetSerialisedObject(tree));
    EXPECT_EQ(DataFieldSerialisedObject, field.GetType());
    std::wstring text = L"unchanged";
    EXPECT_TRUE(field.ToString(text));
    EXPECT_EQ(L"unchanged", text); // the text form is empty

    CRegistryEx back(L"", L"", 0, platform::kHkeyCurrentUser);
    ASSERT_TRUE(field.GetSerialisedObject(back));
    EXPECT_EQ(L"K", back.GetRoot()->GetName());
    ASSERT_TRUE(back.FindValue(L"S", L"Child")->GetString(text));
    EXPECT_EQ(L"x", text);
    EXPECT_FALSE(tree < back);
    EXPECT_FALSE(back < tree);

    CRegistryEx larger(L"", L"K", 0, platform::kHkeyCurrentUser);
    larger.CreateRoot();
    ASSERT_TRUE(larger.FindOrCreateNode(L"")->SetIntValue(L"I", 5));
    CDataField other;
    ASSERT_TRUE(other.SetSerialisedObject(larger));
    EXPECT_TRUE(field < other); // value I: 4 < 5
    EXPECT_FALSE(other < field);
    EXPECT_TRUE(field == field);

    CDataField plain;
    EXPECT_FALSE(plain.GetSerialisedObject(back));
}

TEST(RegistryTree, SetTextReplacesAValueOfAnyTypeWithAString)
{
    CRegistryEx tree(L"", L"Software\\Zentry8", platform::kKeyRead, platform::kHkeyCurrentUser);
    ASSERT_TRUE(tree.CreateRoot());
    CRegistryEx::CRegistryNode& root = *tree.GetRoot();
    ASSERT_TRUE(root.SetIntValue(L"", 7));
    ASSERT_TRUE(root.SetText(L"", L"Zentry")); // SetStringValue would refuse the word
    EXPECT_EQ(DataFieldString, root.FindValue(L"")->GetType());
    std::wstring text;
    EXPECT_TRUE(root.FindValue(L"")->GetString(text));
    EXPECT_EQ(L"Zentry", text);

    ASSERT_TRUE(tree.FindOrCreateNode(L"Event\\.current"));
    EXPECT_TRUE(tree.SetTextAt(L"", L"Event\\.current", L"/sounds/a.wav"));
    EXPECT_TRUE(tree.GetRoot()->FindNode(L"Event\\.current")->FindValue(L"")->GetString(text));
    EXPECT_EQ(L"/sounds/a.wav", text);
    EXPECT_FALSE(tree.SetTextAt(L"", L"Other", L"x")); // no node, none made
    EXPECT_EQ(nullptr, tree.GetRoot()->FindNode(L"Other"));
}

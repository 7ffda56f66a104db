#include "tests/app/AccountsFixture.h"

#include "platform/files/XdgFolders.h"
#include "records/RegistryEx.h"
#include "settings/FileReader.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace accountstest
{
namespace
{
const std::string kTypeId = Bytes({0, 0, 0, 0, 0, 0, 0, 0}) + "QUINTREL";

// An endpoint written with version 3.
std::string Endpoint(uint32_t serviceKind, const std::string& host, uint32_t connectionType = 0)
{
    return Bytes({3}) + Word(serviceKind) + Text(host) + Word(0) + Word(240) + Word(30) + Text("") + Bytes({1}) +
           Word(connectionType);
}
// The stored form of an empty key directory.
const std::string kEmptyKeys = Block(Tag("KxKeyFile") + Bytes({1}) + Word(0));

QuintrelServers::CKxAccount* Kx(Accounts::CAccount* account)
{
    return dynamic_cast<QuintrelServers::CKxAccount*>(account);
}

std::unique_ptr<Accounts::CAccount> Load(AccountsWorld& world, const std::string& record)
{
    kx::CBitBucket bucket = BucketOf(record);
    return world.type->LoadAccount(bucket, nullptr);
}

std::vector<std::wstring> Names(const Accounts::CAccountList::AccountMap& accounts)
{
    std::vector<std::wstring> names;
    for (const auto& [key, account] : accounts)
        names.push_back(std::to_wstring(key) + L":" + account->GetName());
    return names;
}
}

TEST(AccountRecord, IsWrittenByteForByte)
{
    AccountsWorld world;
    auto account = world.MakeAccount(L"Main", L"srv", L"ann");
    const std::vector<uint8_t> favourite = {1, 2};
    kx::CBitBucket block(favourite.data(), favourite.data() + favourite.size());
    account->SetNamedData(L"Fav", &block);
    kx::CBitBucket written;
    ASSERT_TRUE(account->Write(written, 31));
    const std::string expected = Tag("Ru8.Account.v4") + Bytes({6}) + Word(31) + Text("Main") +
                                 // Login settings: the remembered user, password saving allowed.
                                 Bytes({3}) + Word(9) + Text("ann") +
                                 Endpoint(1, "srv") + Endpoint(8, "srv") + kEmptyKeys +
                                 // Auto-connect, chat, open the start-up workbook, its path.
                                 Bytes({1, 0, 1}) + Text("") +
                                 // Named data, then the extra flag.
                                 Word(1) + Text("Fav") + Word(2) + Bytes({1, 2}) + Bytes({0});
    EXPECT_EQ(BytesOf(written), expected);

    // Read back, the account is the same; a record starts with auto-connect off
    // only when it does not carry the flag.
    auto read = Load(world, expected);
    ASSERT_NE(read, nullptr);
    auto* loaded = Kx(read.get());
    EXPECT_EQ(loaded->GetName(), L"Main");
    EXPECT_TRUE(loaded->IsSameAs(*account));
    EXPECT_TRUE(loaded->GetAutoConnect());
    kx::CBitBucket named;
    ASSERT_TRUE(loaded->GetNamedData(L"Fav", named));
    EXPECT_EQ(named.GetBytes(), favourite);
    kx::CBitBucket rewritten;
    ASSERT_TRUE(loaded->Write(rewritten, 31));
    EXPECT_EQ(BytesOf(rewritten), expected);
}

TEST(AccountRecord, OlderFormsAndRejectedRecords)
{
    AccountsWorld world;
    // Version 4: ANSI texts, a version 2 endpoint without connection type, a
    // version 1 chat endpoint, an empty key directory block, no extra flag.
    const std::string v4 = Tag("Ru8.Account.v4") + Bytes({4}) + Word(8) + Ansi("Caf\xE9") + Bytes({1}) + Word(1) +
                           Ansi("bob") +
                           Bytes({2}) + Word(1) + Ansi("old.host") + Word(0) + Word(120) + Word(60) + Ansi("") +
                           Bytes({0}) +
                           Bytes({1}) + Word(8) + Ansi("chat") + Word(0) + Word(240) + Word(30) + Ansi("") +
                           Word(0) + Bytes({1, 1, 0}) + Ansi("");
    auto four = Load(world, v4);
    ASSERT_NE(four, nullptr);
    auto* old = Kx(four.get());
    EXPECT_EQ(old->GetName(), L"Caf\u00E9");
    std::wstring user;
    ASSERT_TRUE(old->GetRememberedUserName(user));
    EXPECT_EQ(user, L"bob");
    EXPECT_EQ(old->GetMainEndpoint().host, L"old.host");
    EXPECT_EQ(old->GetMainEndpoint().reconnectInterval, 60);
    EXPECT_EQ(old->GetMainEndpoint().useSystemTcpProvider, 0);
    EXPECT_EQ(old->GetChatEndpoint().host, L"chat");
    EXPECT_TRUE(old->GetAutoConnect());
    EXPECT_TRUE(old->GetChatEnabled());
    std::wstring workbook;
    EXPECT_FALSE(old->GetStartupWorkbook(workbook));
    EXPECT_FALSE(old->GetExtraFlag());

    // Version 3: after the key directory a block with an ignored byte, the
    // WPAD flag and the proxy script address of the login settings' options
    // (ANSI like every text before version 5); no extra flag.
    const std::string v3Block = Tag("Ru8.Account.v4") + Bytes({3}) + Word(0) + Ansi("Scripted") +
                                // Login settings version 1, no flags.
                                Bytes({1}) + Word(0) +
                                Bytes({2}) + Word(1) + Ansi("h") + Word(0) + Word(240) + Word(30) + Ansi("") +
                                Bytes({1}) +
                                Bytes({2}) + Word(8) + Ansi("h") + Word(0) + Word(240) + Word(30) + Ansi("") +
                                Bytes({1}) + kEmptyKeys + Block(Bytes({7, 1}) + Ansi("http://cfg/proxy.pac"));
    auto scripted = Load(world, v3Block);
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->GetName(), L"Scripted");
    EXPECT_TRUE(Kx(scripted.get())->GetLoginSettings().Proxy().UseWpad);
    EXPECT_EQ(Kx(scripted.get())->GetLoginSettings().Proxy().PacScriptUrl, L"http://cfg/proxy.pac");
    // The same record without its block, or with a cut one, is refused.
    EXPECT_EQ(Load(world, v3Block.substr(0, v3Block.size() - (4 + 2 + 4 + 20))), nullptr);
    EXPECT_EQ(Load(world, v3Block.substr(0, v3Block.size() - 3)), nullptr);

    // The older tag: no version byte, no key directory; without save flag 8
    // auto-connect, chat and the start-up workbook stay off.
    const std::string v3 = Tag("Ru8.Account.v3") + Word(0) + Ansi("Three") + Bytes({1}) + Word(0) + Bytes({1}) +
                           Word(1) + Ansi("h") + Word(0) + Word(240) + Word(30) + Ansi("") + Bytes({1}) + Word(8) +
                           Ansi("h") + Word(0) + Word(240) + Word(30) + Ansi("");
    auto three = Load(world, v3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetName(), L"Three");
    EXPECT_FALSE(Kx(three.get())->GetAutoConnect());
    EXPECT_FALSE(Kx(three.get())->GetChatEnabled());

    // Rejected: the tag before, a version 0, a connection type above 2, a
    // cut record; a parent sees message 288.
    const std::string good = Tag("Ru8.Account.v4") + Bytes({6}) + Word(0) + Text("X") + Bytes({3}) + Word(8) +
                             Endpoint(1, "h") + Endpoint(8, "h") + kEmptyKeys;
    ASSERT_NE(Load(world, good), nullptr);
    const std::string rejected[] = {
        "Ru8.Account.v2" + good.substr(18),
        Tag("Ru8.Account.v2") + good.substr(18),
        Tag("Ru8.Account.v4") + Bytes({0}) + good.substr(19),
        Tag("Ru8.Account.v4") + Bytes({6}) + Word(0) + Text("X") + Bytes({3}) + Word(8) + Endpoint(1, "h", 3) +
            Endpoint(8, "h") + kEmptyKeys,
        good.substr(0, good.size() - 1),
    };
    for (const std::string& record : rejected)
        EXPECT_EQ(Load(world, record), nullptr) << record.size();
    kx::CBitBucket bucket = BucketOf(rejected[1]);
    int parent = 0;
    EXPECT_EQ(world.type->LoadAccount(bucket, &parent), nullptr);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
}

TEST(AccountRecord, PasswordsStayWithTheirUserAndMachine)
{
    AccountsWorld here(L"machine-A|alice");
    auto account = here.MakeAccount(L"Main", L"srv", L"ann");
    account->SetPassword(L"pw");
    account->SetFlags(CAccountLoginDetails::kPasswordRemembered);
    kx::CBitBucket written;
    ASSERT_TRUE(account->Write(written, 31));
    const std::string record = BytesOf(written);

    auto same = Load(here, record);
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(Kx(same.get())->GetLoginSettings().HasRememberedPassword());

    // Another user of the machine: the account loads without its password.
    AccountsWorld other(L"machine-A|bob");
    auto elsewhere = Load(other, record);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(Kx(elsewhere.get())->GetLoginSettings().GetFlags(), 0x9u);
    std::wstring user;
    ASSERT_TRUE(Kx(elsewhere.get())->GetRememberedUserName(user));
    EXPECT_EQ(user, L"ann");

    // Without a key text a remembered password cannot be stored: the record
    // is not written (the account list keeps its file as it was).
    AccountsWorld keyless;
    QuintrelServers::CKxAccountServices& services = keyless.type->GetServices();
    services.keyText = [](std::wstring&) { return false; };
    auto unsealed = keyless.MakeAccount(L"Main", L"srv", L"ann");
    unsealed->SetPassword(L"pw");
    unsealed->SetFlags(CAccountLoginDetails::kPasswordRemembered);
    kx::CBitBucket withoutPassword;
    EXPECT_FALSE(unsealed->Write(withoutPassword, 31));
    // Without the password to keep, it is written.
    kx::CBitBucket keptLogin;
    EXPECT_TRUE(unsealed->Write(keptLogin, 31 & ~Accounts::CAccountList::kSavePassword));
}

TEST(AccountList, ValueRoundTripsWithKeysFromOne)
{
    const CGeneralSettings multi = MultiAccounts(true);
    AccountsWorld world(L"k", &multi);
    world.type->GetDefaults().defaultServerName = L"default.host";
    world.type->GetDefaults().hasCommonOptions = true;
    world.type->GetDefaults().options.Proxy().ProxyType = 2;
    for (const wchar_t* name : {L"B", L"A", L"C"})
        world.list.Insert(world.MakeAccount(name, L"srv", L""));
    world.list.Remove(2);
    world.list.Insert(world.MakeAccount(L"D", L"srv", L""));
    kx::CBitBucket value;
    ASSERT_TRUE(world.list.WriteValue(value));

    AccountsWorld reader(L"k", &multi);
    ASSERT_TRUE(reader.list.LoadValue(value, nullptr));
    EXPECT_EQ(Names(reader.list.GetAccountMap()), (std::vector<std::wstring>{L"1:B", L"2:C", L"3:D"}));
    for (const auto& [key, account] : reader.list.GetAccountMap())
        EXPECT_EQ(account->key, key);
    EXPECT_EQ(reader.type->GetDefaults().defaultServerName, L"default.host");
    EXPECT_TRUE(reader.type->GetDefaults().hasCommonOptions);
    EXPECT_EQ(reader.type->GetDefaults().options.Proxy().ProxyType, 2);
    EXPECT_TRUE(reader.prompter.asked.empty());
}

TEST(AccountList, SingleAccountModeRetainsTheOthers)
{
    const CGeneralSettings single = MultiAccounts(false);
    const CGeneralSettings multi = MultiAccounts(true);
    AccountsWorld writer(L"k", &multi);
    for (const wchar_t* name : {L"First", L"Second", L"Third", L"First"})
        writer.list.Insert(writer.MakeAccount(name, L"srv", L""));
    kx::CBitBucket value;
    ASSERT_TRUE(writer.list.WriteValue(value));

    AccountsWorld reader(L"k", &single);
    ASSERT_TRUE(reader.list.LoadValue(value, nullptr));
    EXPECT_EQ(Names(reader.list.GetAccountMap()), (std::vector<std::wstring>{L"1:First"}));
    EXPECT_EQ(Names(reader.list.GetRetainedAccounts()),
              (std::vector<std::wstring>{L"2:Second", L"3:Third", L"4:First"}));
    ASSERT_EQ(reader.prompter.asked.size(), 1u);
    EXPECT_EQ(reader.prompter.asked[0].text,
              L"Zentry is in Single Account mode, but multiple accounts were found in your ServerAccounts.csv file. "
              L"Zentry will only be using the 'First' account, so any workbooks that rely on other accounts may not "
              L"work as expected.");
    EXPECT_EQ(reader.prompter.asked[0].caption, L"Multiple Accounts Warning");
    EXPECT_EQ(reader.prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);

    // Saved again: all three, the retained account named like the active one
    // once.
    kx::CBitBucket again;
    ASSERT_TRUE(reader.list.WriteValue(again));
    AccountsWorld check(L"k", &multi);
    ASSERT_TRUE(check.list.LoadValue(again, nullptr));
    EXPECT_EQ(Names(check.list.GetAccountMap()), (std::vector<std::wstring>{L"1:First", L"2:Second", L"3:Third"}));
}

TEST(AccountList, EntriesOfUnknownTypesAndShortIdentifiers)
{
    const CGeneralSettings multi = MultiAccounts(true);
    AccountsWorld world(L"k", &multi);
    kx::CBitBucket record;
    ASSERT_TRUE(world.MakeAccount(L"Known", L"srv", L"")->Write(record, 31));
    const std::string known = Block(kTypeId + BytesOf(record));
    const std::string unknown = Block(Bytes({0, 0, 0, 0, 0, 0, 0, 0}) + "ELSEWHER" + "whatever");
    const std::string rejected = Block(kTypeId + "garbage");

    kx::CBitBucket section = BucketOf(unknown + known + rejected + known);
    int parent = 0;
    world.list.Load(section, &parent);
    EXPECT_EQ(Names(world.list.GetAccountMap()), (std::vector<std::wstring>{L"1:Known", L"2:Known"}));
    // The rejected record's message, then the unknown type's warning.
    ASSERT_EQ(world.prompter.asked.size(), 2u);
    EXPECT_EQ(world.prompter.asked[1].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);

    // An identifier cut short stops the reading with a warning.
    world.prompter.asked.clear();
    kx::CBitBucket cut = BucketOf(known + Block("QUINT") + known);
    world.list.Load(cut, &parent);
    EXPECT_EQ(Names(world.list.GetAccountMap()), (std::vector<std::wstring>{L"1:Known"}));
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
}

class AccountFiles : public ::testing::Test
{
protected:
    AccountFiles()
    {
        folder = std::filesystem::temp_directory_path() / ("accounts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~AccountFiles() override { std::filesystem::remove_all(folder); }
    std::wstring Folder() const { return folder.wstring(); }

    std::filesystem::path folder;
    const CGeneralSettings multi = MultiAccounts(true);
};

TEST_F(AccountFiles, SavedOwnerOnlyKeepingTheFilesOtherValues)
{
    const std::wstring root = L"Software\\Quintrel\\Zentry8";
    const std::wstring path = MakeFilePath(Folder(), L"ServerAccounts.csv", L".cfg");
    {
        CRegistryEx other(L"", root, platform::kKeyRead, platform::kHkeyCurrentUser, path);
        other.CreateRoot();
        ASSERT_TRUE(other.SetBinaryValue(L"Other", L"Kept", "xy", 2));
        ASSERT_TRUE(other.Save());
    }
    AccountsWorld world(L"k", &multi);
    world.list.Insert(world.MakeAccount(L"Saved", L"srv", L"ann"));
    ASSERT_TRUE(world.list.Save(root, Folder()));
    struct stat info;
    ASSERT_EQ(::stat((folder / "ServerAccounts.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CRegistryEx saved(L"", root, platform::kKeyRead, platform::kHkeyCurrentUser, path);
    ASSERT_TRUE(saved.Load());
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    EXPECT_TRUE(saved.GetBinaryValue(L"Other", L"Kept", size, data));

    AccountsWorld reader(L"k", &multi);
    ASSERT_TRUE(reader.list.LoadAtStartUp(root, Folder(), nullptr));
    EXPECT_EQ(Names(reader.list.GetAccountMap()), (std::vector<std::wstring>{L"1:Saved"}));
}

TEST_F(AccountFiles, APasswordThatCannotBeSealedKeepsTheFileAndTellsTheUser)
{
    // Saved once with a key text; later the key text cannot be made.
    const std::wstring root = L"Software\\Quintrel\\Zentry8";
    AccountsWorld world(L"k", &multi);
    world.list.Insert(world.MakeAccount(L"Saved", L"srv", L"ann"));
    auto remembering = world.MakeAccount(L"Remembering", L"srv", L"bob");
    remembering->SetPassword(L"pw");
    remembering->SetFlags(CAccountLoginDetails::kPasswordRemembered);
    world.list.Insert(std::move(remembering));
    ASSERT_TRUE(world.list.Save(root, Folder()));
    const auto before = testsupport::ReadFileBytes(folder / "ServerAccounts.cfg");
    world.type->GetServices().keyText = [](std::wstring&) { return false; };
    world.list.Insert(world.MakeAccount(L"Added", L"srv", L""));

    EXPECT_FALSE(world.list.Save(root, Folder()));
    EXPECT_EQ(testsupport::ReadFileBytes(folder / "ServerAccounts.cfg"), before);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_NE(world.prompter.asked[0].text.find(L"'Remembering'"), std::wstring::npos);
    EXPECT_NE(world.prompter.asked[0].text.find(L"could not be saved"), std::wstring::npos);

    // So does a common proxy password of the type's settings.
    world.list.Remove(2);
    world.type->GetDefaults().hasCommonOptions = true;
    world.type->GetDefaults().options.Proxy().HTTPProxyPassword = L"secret";
    EXPECT_FALSE(world.list.Save(root, Folder()));
    EXPECT_EQ(testsupport::ReadFileBytes(folder / "ServerAccounts.cfg"), before);
    ASSERT_EQ(world.prompter.asked.size(), 2u);
    EXPECT_NE(world.prompter.asked[1].text.find(world.type->GetName()), std::wstring::npos);

    // Without secrets to seal the list is saved.
    world.type->GetDefaults().options.Proxy().HTTPProxyPassword.clear();
    EXPECT_TRUE(world.list.Save(root, Folder()));
    AccountsWorld reader(L"k", &multi);
    ASSERT_TRUE(reader.list.LoadAtStartUp(root, Folder(), nullptr));
    EXPECT_EQ(Names(reader.list.GetAccountMap()), (std::vector<std::wstring>{L"1:Saved", L"2:Added"}));
}

TEST_F(AccountFiles, LegacyFileWhenThereIsNoValue)
{
    kx::CBitBucket record;
    AccountsWorld world(L"k", &multi);
    ASSERT_TRUE(world.MakeAccount(L"Legacy", L"srv", L"")->Write(record, 31));
    const std::string bucket = Text("legacy.host") + Block(kTypeId + BytesOf(record));
    std::ofstream(folder / "Default.cfg", std::ios::binary) << Block(bucket);

    std::wstring defaultServer;
    ASSERT_TRUE(world.list.LoadAtStartUp(L"Software\\Z", Folder(),
                                         [&](const std::wstring& name) { defaultServer = name; }));
    EXPECT_EQ(defaultServer, L"legacy.host");
    EXPECT_EQ(Names(world.list.GetAccountMap()), (std::vector<std::wstring>{L"1:Legacy"}));

    // A legacy file that ends early shows message 52.
    std::ofstream(folder / "Default.cfg", std::ios::binary | std::ios::trunc) << Word(40) + "short";
    AccountsWorld broken(L"k", &multi);
    EXPECT_FALSE(broken.list.LoadAtStartUp(L"Software\\Z", Folder(), nullptr));
    EXPECT_TRUE(broken.list.GetAccountMap().empty());
    ASSERT_EQ(broken.prompter.asked.size(), 1u);
    EXPECT_EQ(broken.prompter.asked[0].caption, L"Error!");

    // Neither file: an empty list.
    std::filesystem::remove(folder / "Default.cfg");
    AccountsWorld none(L"k", &multi);
    EXPECT_FALSE(none.list.LoadAtStartUp(L"Software\\Z", Folder(), nullptr));
    EXPECT_TRUE(none.prompter.asked.empty());
}
}

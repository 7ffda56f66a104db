#pragma once
// The accounts as the tests drive them: the maker's account type with fixed
// key texts, its registrar and account list, a recording user interface and
// the answering prompter, and the byte helpers of stored records.

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "app/accounts/VRXAccounts.h"
#include "foundation/BitBucket.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace accountstest
{
using testsupport::AsciiUtf16LE;
using testsupport::Bytes;

inline std::string Word(uint32_t value)
{
    return Bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)});
}
// A stored text in UTF-16: its byte count, then the bytes.
inline std::string Text(const std::string& ascii)
{
    return Word(static_cast<uint32_t>(ascii.size() * 2)) + AsciiUtf16LE(ascii);
}
// A stored text in the ANSI code page.
inline std::string Ansi(const std::string& bytes)
{
    return Word(static_cast<uint32_t>(bytes.size())) + bytes;
}
inline std::string Tag(const std::string& tag)
{
    return Word(static_cast<uint32_t>(tag.size())) + tag;
}
inline std::string Block(const std::string& bytes)
{
    return Word(static_cast<uint32_t>(bytes.size())) + bytes;
}
inline kx::CBitBucket BucketOf(const std::string& bytes)
{
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    return kx::CBitBucket(first, first + bytes.size());
}
inline std::string BytesOf(const kx::CBitBucket& bucket)
{
    return std::string(bucket.GetBytes().begin(), bucket.GetBytes().end());
}
inline CAccountLoginDetails::KeyTextSource KeyText(const std::wstring& key)
{
    return [key](std::wstring& text) {
        text = key;
        return true;
    };
}
inline CGeneralSettings MultiAccounts(bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(L"Multi-Accounts", on ? L"true" : L"false");
    CGeneralSettings settings;
    settings.Load(details);
    return settings;
}

// The dialogs answer as the test scripts them and record what was asked.
class FakeAccountUserInterface : public Accounts::IAccountUserInterface
{
public:
    bool RunAccountDialog(Accounts::CAccountList*, QuintrelServers::CKxAccount&, CConnectionSettings*,
                          QuintrelServers::CKxAccountEdit& edit, void*) override
    {
        journal.push_back(L"account dialog");
        if (!editAccount)
            return false;
        editAccount(edit);
        return true;
    }
    Accounts::CAccountType* ChooseAccountType(const Accounts::CAccountTypeRegistrar&, void*) override
    {
        journal.push_back(L"type chooser");
        return chosenType;
    }
    FindAnswer FindAccount(Accounts::CAccountList&, const Accounts::CAccount&, void*,
                           Accounts::CAccount*& chosen) override
    {
        journal.push_back(L"find dialog");
        chosen = foundAccount;
        return findAnswer;
    }
    bool RunLoginDialog(Accounts::CAccount&, CConnectionSettings& settings, uint32_t options, void*) override
    {
        journal.push_back(L"login dialog " + std::to_wstring(options));
        if (loginAnswers.empty())
            return false;
        const auto [user, password] = loginAnswers.front();
        loginAnswers.erase(loginAnswers.begin());
        if (user.empty())
            return false;
        settings.PreviousLogin = user;
        CPasswordHash hash;
        hash.Compute(password);
        settings.PreviousLoginData = hash.GetBytes();
        return true;
    }
    bool RunConnectionSettingsDialog(CConnectionSettings& settings, void*, bool autoConfigure) override
    {
        journal.push_back(std::wstring(L"settings dialog") + (autoConfigure ? L" auto" : L""));
        if (settingsAnswer)
            settingsAnswer(settings);
        return acceptSettings;
    }
    void RunChangePasswordDialog(void*, CClientPasswordChange&, const std::wstring& oldPassword, bool) override
    {
        journal.push_back(L"change password [" + oldPassword + L"]");
    }
    class Wait : public Accounts::IWaitWindow
    {
    public:
        explicit Wait(FakeAccountUserInterface& owner) : m_owner(owner) {}
        ~Wait() override { m_owner.journal.push_back(L"wait window gone"); }
        void SetMessage(const std::wstring& message) override { m_owner.waitMessages.push_back(message); }
        void* GetWindow() const override { return m_destroyed ? nullptr : const_cast<Wait*>(this); }
        void DestroyWindow() override { m_destroyed = true; }

    private:
        FakeAccountUserInterface& m_owner;
        bool m_destroyed = false;
    };
    std::unique_ptr<Accounts::IWaitWindow> CreateWaitWindow(const std::wstring& message, const std::wstring&,
                                                            uint32_t, uint32_t, void*) override
    {
        journal.push_back(L"wait window");
        waitMessages.push_back(message);
        return std::make_unique<Wait>(*this);
    }
    void EnsureDealWindows(Accounts::CAccount& account) override
    {
        journal.push_back(L"deal windows for " + account.GetName());
    }
    void DestroyDealWindows(Accounts::CAccount& account) override
    {
        journal.push_back(L"deal windows gone for " + account.GetName());
    }
    void RestoreFocus(void*) override {}
    void RunAddUpstreamAccountDialog(void*, Accounts::CAddUpstreamAccountModel& model) override
    {
        journal.push_back(L"add upstream account");
        if (addUpstream)
            addUpstream(model);
    }

    std::vector<std::wstring> journal;
    std::vector<std::wstring> waitMessages;
    std::function<void(QuintrelServers::CKxAccountEdit&)> editAccount;
    Accounts::CAccountType* chosenType = nullptr;
    Accounts::CAccount* foundAccount = nullptr;
    FindAnswer findAnswer = FindAnswer::Cancelled;
    // User name and password of each login round; an empty name cancels.
    std::vector<std::pair<std::wstring, std::wstring>> loginAnswers;
    std::function<void(CConnectionSettings&)> settingsAnswer;
    bool acceptSettings = true;
    std::function<void(Accounts::CAddUpstreamAccountModel&)> addUpstream;
};

// The type, the registrar and the list, with fixed key texts.
struct AccountsWorld
{
    explicit AccountsWorld(const std::wstring& key = L"machine-A|user-secret", const CGeneralSettings* general = nullptr)
        : registrar(&ui), list(registrar, general)
    {
        QuintrelServers::CKxAccountServices services;
        services.userInterface = &ui;
        services.accountList = &list;
        services.keyText = KeyText(key);
        services.machineKeyText = KeyText(L"machine-A");
        auto made = std::make_unique<QuintrelServers::CKxAccountType>(std::move(services));
        type = made.get();
        registrar.Register(std::move(made));
    }

    std::unique_ptr<QuintrelServers::CKxAccount> MakeAccount(const std::wstring& name, const std::wstring& server,
                                                             const std::wstring& user)
    {
        return std::make_unique<QuintrelServers::CKxAccount>(*type, name, server, user);
    }

    testsupport::AnsweringPrompter prompter;
    FakeAccountUserInterface ui;
    Accounts::CAccountTypeRegistrar registrar;
    Accounts::CAccountList list;
    QuintrelServers::CKxAccountType* type = nullptr;
};
}

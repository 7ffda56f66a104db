#include "grid/workbook/ServerWorkbookAccess.h"

#include <boost/format.hpp>

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "grid/workbook/ZqUrl.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "platform/files/ResourcePackage.h"

Accounts::CAccount* CAccountServerWorkbookAccess::FindAccountForLink(const CZqUrl& link) const
{
    if (link.host.empty())
        return nullptr;
    const std::wstring& accountName = link.GetAccountName();
    Accounts::CAccount* byName = nullptr;
    Accounts::CAccount* byUser = nullptr;
    Accounts::CAccount* first = nullptr;
    for (const auto& [key, held] : m_accounts.GetAccountMap())
    {
        const auto* account = dynamic_cast<const QuintrelServers::IKxAccount*>(held.get());
        if (!account || !platform::EqualIgnoringCase(account->GetServerName(), link.host))
            continue;
        if (!first)
            first = held.get();
        if (!byName && platform::EqualIgnoringCase(account->GetName(), accountName))
            byName = held.get();
        if (!byUser && !link.user.empty() && platform::EqualIgnoringCase(account->GetStoredUserName(), link.user))
            byUser = held.get();
    }
    return byName ? byName : byUser ? byUser : first;
}

Accounts::CAccount* CAccountServerWorkbookAccess::AddAccountForLink(const CZqUrl& link, void* owner)
{
    const std::wstring question = (boost::wformat(kUnknownServerQuestion) % link.linkText % link.host %
                                   (link.user.empty() ? std::wstring(L"(no user name)") : link.user))
                                      .str();
    if (platform::MessageBox(question, platform::GetApplicationTitle(),
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
                             owner) != platform::IDYES)
        return nullptr;
    auto* type = dynamic_cast<QuintrelServers::CKxAccountType*>(
        m_accounts.GetRegistrar().Find(QuintrelServers::CKxAccountType::kTypeId));
    if (!type)
        return nullptr;
    auto account = std::make_unique<QuintrelServers::CKxAccount>(*type, link.GetAccountName(), link.host, link.user);
    // The user sees the new account's settings before it joins the list.
    if (!account->Edit(owner))
        return nullptr;
    return &m_accounts.Insert(std::move(account));
}

Accounts::CAccount* CAccountServerWorkbookAccess::ConnectForLink(const CZqUrl& link, Accounts::CAccount* connection,
                                                                 void* owner)
{
    Accounts::CAccount* account = connection;
    if (!account)
        account = FindAccountForLink(link);
    if (!account)
        account = AddAccountForLink(link, owner);
    if (!account)
        return nullptr;
    if (!account->IsConnected() && !account->Connect(owner, false))
        return nullptr;
    return account->IsConnected() ? account : nullptr;
}

bool CAccountServerWorkbookAccess::FetchWorkbook(Accounts::CAccount& account, const std::wstring& path,
                                                 platform::MemoryStream& file, std::wstring& error)
{
    auto* own = dynamic_cast<QuintrelServers::CKxAccount*>(&account);
    Zentry::ServerConnection::COrdoSession* session = own ? own->GetSession() : nullptr;
    if (!session)
    {
        error = L"The account \"" + account.GetName() + L"\" has no connection to its server.";
        return false;
    }
    return session->GetServerWorkbook(path, file, error);
}

int32_t CAccountServerWorkbookAccess::GetAccountId(const Accounts::CAccount& account) const
{
    for (const auto& [key, held] : m_accounts.GetAccountMap())
        if (held.get() == &account)
            return key;
    return -1;
}

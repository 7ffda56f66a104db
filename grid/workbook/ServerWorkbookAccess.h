#pragma once
// The template's way to the trading server of a server workbook, over the
// user's accounts: the account whose server the link names (preferring the
// account and user the link names), connected for the fetch. A link naming
// a server that none of the accounts uses is never connected unasked: the
// user is asked, naming the server and the user, and may add the account.

#include <cstdint>
#include <string>

#include "grid/workbook/ZentryDocTemplate.h"

namespace Accounts
{
class CAccountList;
}

class CAccountServerWorkbookAccess : public IServerWorkbookAccess
{
public:
    static constexpr const wchar_t* kUnknownServerQuestion =
        L"The workbook link \"%1%\" names the server %2% and the user %3%, which none of your accounts uses.\n\n"
        L"Do you want to connect to this server?";

    explicit CAccountServerWorkbookAccess(Accounts::CAccountList& accounts) : m_accounts(accounts) {}

    Accounts::CAccount* ConnectForLink(const CZqUrl& link, Accounts::CAccount* connection, void* owner) override;
    // Through the account's trading session: the home page for an empty
    // path, else the named workbook.
    bool FetchWorkbook(Accounts::CAccount& account, const std::wstring& path, platform::MemoryStream& file,
                       std::wstring& error) override;
    // The account's key in the list; -1 when it is not in it.
    int32_t GetAccountId(const Accounts::CAccount& account) const override;

    // The user's account on the link's server, or null.
    Accounts::CAccount* FindAccountForLink(const CZqUrl& link) const;

private:
    Accounts::CAccount* AddAccountForLink(const CZqUrl& link, void* owner);

    Accounts::CAccountList& m_accounts;
};

#pragma once
// Which of the user's accounts stands for an account stored elsewhere (a
// workbook names the account its sheets use): the only account, an account
// of the same kind and exactly the same name, the one best match by server,
// user and name, or, when that does not decide, the user's choice.

#include <functional>
#include <memory>

namespace Accounts
{
class CAccount;
class CAccountList;
class IAccountUserInterface;

struct CFoundAccount
{
    // The account that stands for the stored one; null for none.
    CAccount* account = nullptr;
    // The answer came from the user.
    bool chosenByUser = false;
};

// Asked before a stored account that matches none of the user's becomes a
// new one; false keeps it out.
using ConfirmNewAccount = std::function<bool(const CAccount& stored, void* parent)>;

// The stored account is destroyed unless the user makes it a new account,
// when it is inserted into the list and is the answer. With confirmNew, that
// question decides (in place of the plain question an empty list asks).
CFoundAccount FindAccountForStored(CAccountList& list, std::unique_ptr<CAccount> stored,
                                   IAccountUserInterface* userInterface, void* parent,
                                   const ConfirmNewAccount& confirmNew = nullptr);
}

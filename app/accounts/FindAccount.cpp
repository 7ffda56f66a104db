#include "app/accounts/FindAccount.h"

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTexts.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/KxAccount.h"
#include "platform/windowing/Prompter.h"

#include <typeinfo>

namespace Accounts
{
namespace
{
constexpr uint32_t kNoAccountsText = 297;
}

CFoundAccount FindAccountForStored(CAccountList& list, std::unique_ptr<CAccount> stored,
                                   IAccountUserInterface* userInterface, void* parent,
                                   const ConfirmNewAccount& confirmNew)
{
    CFoundAccount found;
    if (!stored)
        return found;
    const auto& accounts = list.GetAccountMap();
    if (accounts.size() == 1)
    {
        found.account = accounts.begin()->second.get();
        return found;
    }
    const auto& storedAccount = *stored;
    if (dynamic_cast<const QuintrelServers::CKxAccount*>(stored.get()))
        for (const auto& [key, account] : accounts)
            if (const auto& candidate = *account; typeid(candidate) == typeid(storedAccount) &&
                                                  account->GetName() == stored->GetName())
            {
                found.account = account.get();
                return found;
            }
    CAccount* best = nullptr;
    bool tie = false;
    for (const auto& [key, account] : accounts)
    {
        const int score = account->Compare(*stored, best);
        if (score > 0)
        {
            best = account.get();
            tie = false;
        }
        else if (score == 0)
            tie = true;
    }
    if (best && !tie)
    {
        found.account = best;
        return found;
    }

    found.chosenByUser = true;
    bool newAccount = false;
    if (!accounts.empty())
    {
        CAccount* chosen = nullptr;
        const IAccountUserInterface::FindAnswer answer =
            userInterface ? userInterface->FindAccount(list, *stored, parent, chosen)
                          : IAccountUserInterface::FindAnswer::Cancelled;
        if (answer == IAccountUserInterface::FindAnswer::Chosen)
            found.account = chosen;
        newAccount = answer == IAccountUserInterface::FindAnswer::NewAccount &&
                     (!confirmNew || confirmNew(*stored, parent));
    }
    else if (confirmNew)
        newAccount = confirmNew(*stored, parent);
    else
    {
        newAccount = platform::MessageBox(LoadAccountText(kNoAccountsText), stored->GetName(),
                                          platform::MB_YESNO | platform::MB_ICONQUESTION, parent) == platform::IDYES;
    }
    if (newAccount && stored->Edit(parent))
        found.account = &list.Insert(std::move(stored));
    return found;
}
}

#pragma once
// The process-wide services every trading object reaches: the accounts, the
// sessions by account id, the chat sessions, the interest registry, the
// link registry, the delayed action manager and the top-of-book registry.
// The core module makes one at start-up; interests keep an account id and
// ask the context for the session when they need it. Every lookup answers
// null for an account without a session. Window thread only.

#include <cstdint>

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"

class CInstLocator;
class CInstPriceList;
class CInterestReg;
class CTopOfBookRegistry;
class CZQRecordReg;
class CDynamicInstLinkRegistry;
namespace nsChat
{
class IChatCollection;
}
namespace Accounts
{
class CAccountList;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

struct CInterestContext
{
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    CInterestContext(Accounts::CAccountList* accounts, Zentry::ServerConnection::COrdoCollection* sessions,
                     nsChat::IChatCollection* chatSessions, CInterestReg* interestReg,
                     CDynamicInstLinkRegistry* dynamicInstLinks, CDelayedActionMgr* delayedActions,
                     CTopOfBookRegistry* topOfBook) noexcept
        : Accounts(accounts), Sessions(sessions), ChatSessions(chatSessions), InterestReg(interestReg),
          DynamicInstLinks(dynamicInstLinks), DelayedActions(delayedActions), TopOfBook(topOfBook)
    {
    }

    Zentry::ServerConnection::COrdoSession* FindSession(int32_t accountId) const;
    // The session of the smallest account id.
    Zentry::ServerConnection::COrdoSession* GetFirstSession() const;
    CInstPriceList* FindInstPriceList(int32_t accountId, const CInstLocator& locator) const;
    CZQRecordReg* GetRecordReg(int32_t accountId) const;

    // The context the core module made at start-up, or null.
    static CInterestContext* GetProcessWide() noexcept;
    static void SetProcessWide(CInterestContext* context) noexcept;

    Accounts::CAccountList* Accounts;
    Zentry::ServerConnection::COrdoCollection* Sessions;
    nsChat::IChatCollection* ChatSessions;
    CInterestReg* InterestReg;
    CDynamicInstLinkRegistry* DynamicInstLinks;
    CDelayedActionMgr* DelayedActions;
    CTopOfBookRegistry* TopOfBook;
};

#include "grid/interests/InterestContext.h"

#include "prices/registry/ZQRecordReg.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
CInterestContext*& ProcessWideContext() noexcept
{
    static CInterestContext* context = nullptr;
    return context;
}
}

CInterestContext* CInterestContext::GetProcessWide() noexcept
{
    return ProcessWideContext();
}

void CInterestContext::SetProcessWide(CInterestContext* context) noexcept
{
    ProcessWideContext() = context;
}

COrdoSession* CInterestContext::FindSession(int32_t accountId) const
{
    if (!Sessions)
        return nullptr;
    const auto& sessions = Sessions->GetSessions();
    const auto found = sessions.find(accountId);
    return found == sessions.end() ? nullptr : found->second;
}

COrdoSession* CInterestContext::GetFirstSession() const
{
    if (!Sessions || Sessions->GetSessions().empty())
        return nullptr;
    return Sessions->GetSessions().begin()->second;
}

CInstPriceList* CInterestContext::FindInstPriceList(int32_t accountId, const CInstLocator& locator) const
{
    const CZQRecordReg* registry = GetRecordReg(accountId);
    return registry ? registry->FindInstPriceList(locator) : nullptr;
}

CZQRecordReg* CInterestContext::GetRecordReg(int32_t accountId) const
{
    COrdoSession* session = FindSession(accountId);
    return session ? dynamic_cast<CZQRecordReg*>(&session->GetRecordReg()) : nullptr;
}

#include "session/ReplyAllowance.h"

#include "packages/NetPackage.h"

bool CReplyAllowance::Take(const CorePackageTypes::CPackage& reply)
{
    const auto* net = dynamic_cast<const CorePackageTypes::CNetPackage*>(&reply);
    const uint64_t bytes = net ? net->GetSerialisedSize() : 0;
    if (m_replies >= kMaxReplies || bytes > kMaxBytes - m_bytes)
        return false;
    ++m_replies;
    m_bytes += bytes;
    return true;
}

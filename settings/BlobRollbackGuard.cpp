#include "settings/BlobRollbackGuard.h"

#include "foundation/BitBucket.h"

CBlobRollbackGuard::CBlobRollbackGuard(kx::CBitBucket& bucket)
    : m_bucket(bucket), m_size(bucket.GetSize()), m_readPosition(bucket.GetReadPosition())
{
}

CBlobRollbackGuard::~CBlobRollbackGuard()
{
    if (m_dismissed)
        return;
    if (m_bucket.GetSize() == m_size)
        m_bucket.SetReadPosition(m_readPosition);
    else
        m_bucket.Resize(m_size);
}

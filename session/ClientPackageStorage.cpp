#include "session/ClientPackageStorage.h"

#include "foundation/Locker.h"

using CorePackageTypes::CPackagePtr;

CClientPackageStorage::~CClientPackageStorage()
{
    // Released outside the lock: a package's destructor may store again.
    std::list<CPackagePtr> remaining;
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_queueLock);
        remaining.swap(m_queue);
    }
}

void CClientPackageStorage::Store(CPackagePtr package)
{
    Append(std::move(package));
}

void CClientPackageStorage::StorePackage(const CPackagePtr& package)
{
    Append(CPackagePtr(package));
}

void CClientPackageStorage::Append(CPackagePtr package)
{
    // The reference moves into the queue before the consumer wakes: a
    // package stored by a thread that keeps no reference of its own is then
    // the queue's alone when the window thread takes it.
    {
        Locking::CLocker<Locking::CCriticalSection> locker(m_queueLock);
        m_queue.push_back(std::move(package));
    }
    SignalConsumer();
}

bool CClientPackageStorage::TakeNextPackage(CPackagePtr& out)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_queueLock);
    if (m_queue.empty())
        return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void CClientPackageStorage::SetConsumerWindow(platform::IMessageWindow* window, uint32_t message)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_consumerLock);
    m_consumer = window;
    m_message = message;
}

std::size_t CClientPackageStorage::GetQueuedCount() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_queueLock);
    return m_queue.size();
}

void CClientPackageStorage::SignalConsumer()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_consumerLock);
    if (m_consumer)
        m_consumer->PostMessage(m_message);
}

#pragma once
// The package store: a locked queue that any thread appends packages to and
// only the window thread takes them from, oldest first. Every append wakes
// the consumer window with its notification message; the window coalesces
// repeated posts, so one pass of the window thread drains everything queued.
// Packages stored before a consumer is set wait, and the first append after
// it wakes the window for all of them.
//
// The queue lock is held for one append or one removal only, never while a
// package is handled or a message is posted. The consumer is guarded by a
// lock of its own, so that clearing it (before the window goes away) waits
// for a post in progress and no later post reaches the old window.

#include "foundation/CriticalSection.h"
#include "platform/threads/MessageWindow.h"
#include "session/StorePackages.h"

#include <cstddef>
#include <cstdint>
#include <list>

class CClientPackageStorage : public IStorePackages
{
public:
    CClientPackageStorage() = default;
    ~CClientPackageStorage() override;
    CClientPackageStorage(const CClientPackageStorage&) = delete;
    CClientPackageStorage& operator=(const CClientPackageStorage&) = delete;

    void Store(CorePackageTypes::CPackagePtr package) override;
    // Any thread: appends one more reference to package, then wakes the
    // consumer.
    void StorePackage(const CorePackageTypes::CPackagePtr& package);
    // Window thread: moves the oldest package into out; false when the queue
    // is empty.
    bool TakeNextPackage(CorePackageTypes::CPackagePtr& out);
    // The window that drains the store and the message that wakes it; a null
    // window stops the posts (packages then wait until one is set again).
    void SetConsumerWindow(platform::IMessageWindow* window, uint32_t message);

    std::size_t GetQueuedCount() const;

private:
    void Append(CorePackageTypes::CPackagePtr package);
    void SignalConsumer();

    mutable Locking::CCriticalSection m_queueLock;
    std::list<CorePackageTypes::CPackagePtr> m_queue;
    Locking::CCriticalSection m_consumerLock;
    platform::IMessageWindow* m_consumer = nullptr;
    uint32_t m_message = 0;
};

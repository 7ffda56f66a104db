#pragma once
// The holding list of sessions that went: when an account disconnects, its
// sessions are retired at once and kept here, with what they own and what
// they refer to (the chat session's account copy, an account deleted
// meanwhile), until no nested loop of the window thread runs. A frame that
// held a session across a dialog, a message box or a menu then finds it
// retired but whole: it reads stale data, never freed memory, and every send
// is refused. Qt's deferred deletion would not do: it frees once the loop
// level that asked for it returns, while frames further out still hold their
// pointers.
//
// The list is freed by work it queues on the program's loop, which frees only
// when no nested loop runs; the last nested loop to return queues it again.
// At exit it is freed at once (FreeAll), before the connection manager, the
// session collection and the chat registry go.
//
// Window thread only.

#include "platform/threads/NestedLoop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class IWindowThreadLoop;
}

namespace Zentry::ServerConnection
{
class CServerSession;

class CRetiredSessions : private platform::INestedLoopListener
{
public:
    CRetiredSessions();
    // Frees what it still holds.
    ~CRetiredSessions() override;
    CRetiredSessions(const CRetiredSessions&) = delete;
    CRetiredSessions& operator=(const CRetiredSessions&) = delete;

    // The loop whose work frees the list; null: only FreeIfIdle and FreeAll
    // free it. Not owned; it outlives the list or is taken back first.
    void SetLoop(platform::IWindowThreadLoop* loop);

    // Retires the session at once (nothing for none) and holds it for its
    // account.
    void Retire(std::unique_ptr<CServerSession> session);
    // Holds an object of the account's; it goes after what was held before
    // it.
    template <typename T> void Hold(int32_t account, std::unique_ptr<T> object)
    {
        if (object)
            Add(account, std::shared_ptr<void>(std::move(object)));
    }
    // Whether anything of the account's is held.
    bool Holds(int32_t account) const;
    bool IsEmpty() const noexcept { return m_held.empty(); }

    // Frees everything held, in the order it came, unless a nested loop runs;
    // true when nothing is held any more.
    bool FreeIfIdle();
    // Frees everything held now, nested loop or not: the program's exit.
    void FreeAll();

private:
    struct CHeld
    {
        int32_t account;
        std::shared_ptr<void> object;
    };

    void Add(int32_t account, std::shared_ptr<void> object);
    void OnNestedLoopsEnded() override;
    // Queues the free on the loop, once until it ran.
    void ScheduleFree();

    std::vector<CHeld> m_held;
    platform::IWindowThreadLoop* m_loop = nullptr;
    bool m_freeScheduled = false;
    // Work queued on the loop asks this before it touches the list.
    std::shared_ptr<CRetiredSessions*> m_alive;
};
}

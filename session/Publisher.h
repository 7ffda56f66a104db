#pragma once
// An ordered list of listeners and the calls to all of them. Listeners are
// not owned: each registers itself with its publisher and unregisters before
// it is destroyed. Window thread only; the list has no lock.
//
// A publish calls the listeners registered when it began, in registration
// order. Listeners may register and unregister during a publish (also from
// inside their own call): one that unregisters is not called after that, and
// one that registers is first called by the next publish. Removal during a
// publish leaves an empty slot that is dropped when the outermost publish
// ends, so a publish neither copies the list nor allocates.

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Zentry
{
template <typename Listener> class CPublisher
{
public:
    CPublisher() = default;
    CPublisher(const CPublisher&) = delete;
    CPublisher& operator=(const CPublisher&) = delete;
    // Never calls a listener.
    virtual ~CPublisher() = default;

    // Appends listener unless it is already registered.
    virtual void Subscribe(Listener* listener)
    {
        if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    }
    // Removes listener, keeping the order of the others; false when it was
    // not registered.
    virtual bool Unsubscribe(Listener* listener)
    {
        const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (!listener || found == m_listeners.end())
            return false;
        if (m_publishDepth > 0)
        {
            *found = nullptr;
            m_holes = true;
        }
        else
            m_listeners.erase(found);
        return true;
    }

    std::size_t GetListenerCount() const
    {
        return static_cast<std::size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                                      [](const Listener* listener) { return listener != nullptr; }));
    }

protected:
    // Calls operation on every listener with the same arguments. For a bool
    // operation every listener is called and the answer is the OR of theirs
    // (false with no listener). A listener that throws ends the publish and
    // the exception passes to the caller.
    template <typename Class, typename Result, typename... Params, typename... Args>
    Result Publish(Result (Class::*operation)(Params...), Args&&... args)
    {
        static_assert(std::is_base_of_v<Class, Listener>);
        CDepthGuard guard(*this);
        const std::size_t end = m_listeners.size();
        bool any = false;
        for (std::size_t i = 0; i < end; ++i)
        {
            Listener* listener = m_listeners[i];
            if (!listener)
                continue;
            if constexpr (std::is_same_v<Result, bool>)
                any = (listener->*operation)(args...) || any;
            else
                (listener->*operation)(args...);
        }
        if constexpr (std::is_same_v<Result, bool>)
            return any;
    }

private:
    class CDepthGuard
    {
    public:
        explicit CDepthGuard(CPublisher& publisher) : m_publisher(publisher) { ++m_publisher.m_publishDepth; }
        ~CDepthGuard()
        {
            if (--m_publisher.m_publishDepth == 0 && m_publisher.m_holes)
            {
                std::erase(m_publisher.m_listeners, nullptr);
                m_publisher.m_holes = false;
            }
        }

    private:
        CPublisher& m_publisher;
    };

    std::vector<Listener*> m_listeners;
    unsigned m_publishDepth = 0;
    bool m_holes = false;
};
}

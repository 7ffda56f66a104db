#pragma once
// Signals and slots of the hover toolbars, the keypad and window subclassing.
// A sender owns signals as members; a receiver derives from has_slots and
// attaches its member functions to them; firing a signal calls every attached
// member in the order of attachment. Either side may go first: the survivor
// forgets the other, so no connection outlives its receiver or its signal.
//
// Single-threaded: the only threading policy, single_threaded, does no
// locking, and every signal and receiver lives on the window thread.
//
// Firing is safe against slots that change the connections of the signal
// being fired: a slot may attach (the new connection is reached in the same
// firing), detach or destroy any receiver, itself included (its connections
// are skipped from then on and released when the outermost firing ends), and
// may destroy the signal's owner (the firing stops at once).

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <set>

namespace sigslot
{
// The threading policy: acquire and release bracket every change of a signal
// or a receiver's sender set. Nothing to lock on one thread.
class single_threaded
{
public:
    virtual void acquire() {}
    virtual void release() {}
};

// Holds a policy object's lock for a scope.
template <class mt_policy> class lock_block
{
public:
    explicit lock_block(mt_policy* object) : m_object(object) { m_object->acquire(); }
    ~lock_block() { m_object->release(); }
    lock_block(const lock_block&) = delete;
    lock_block& operator=(const lock_block&) = delete;

private:
    mt_policy* m_object;
};

template <class mt_policy> class has_slots;

// What a receiver knows of the signals it is attached to.
template <class mt_policy> class _signal_base : public mt_policy
{
public:
    // Drops every connection to the receiver; the receiver's sender set is
    // left to the caller.
    virtual void remove_receiver(has_slots<mt_policy>* receiver) = 0;
    // Appends, for every connection to the old receiver, the same member bound
    // to the new one.
    virtual void copy_receiver(const has_slots<mt_policy>* oldReceiver, has_slots<mt_policy>* newReceiver) = 0;
};

// The receiver base: remembers the signals it is attached to, so that its
// destruction removes its connections from them.
template <class mt_policy = single_threaded> class has_slots : public mt_policy
{
public:
    has_slots() = default;
    // The copy is attached, with the same members, to every signal the other
    // receiver is attached to.
    has_slots(const has_slots& other) : mt_policy()
    {
        lock_block<mt_policy> lock(this);
        for (_signal_base<mt_policy>* sender : other.m_senders)
        {
            sender->copy_receiver(&other, this);
            m_senders.insert(sender);
        }
    }
    has_slots& operator=(const has_slots&) = delete;
    virtual ~has_slots() { drop_all_senders(); }

    void add_sender(_signal_base<mt_policy>* sender)
    {
        lock_block<mt_policy> lock(this);
        m_senders.insert(sender);
    }
    void remove_sender(_signal_base<mt_policy>* sender)
    {
        lock_block<mt_policy> lock(this);
        m_senders.erase(sender);
    }
    // Removes this receiver's connections from every signal it is attached to.
    void drop_all_senders()
    {
        lock_block<mt_policy> lock(this);
        for (_signal_base<mt_policy>* sender : m_senders)
            sender->remove_receiver(this);
        m_senders.clear();
    }

private:
    // Ordered by address; one entry per signal however often it was attached.
    std::set<_signal_base<mt_policy>*> m_senders;
};

// A connection record: one receiver and one of its members.
template <class mt_policy, class... Args> class _connection_base
{
public:
    virtual ~_connection_base() = default;
    virtual has_slots<mt_policy>* target() const = 0;
    virtual void invoke(Args... args) = 0;
    virtual std::unique_ptr<_connection_base> clone() const = 0;
    virtual std::unique_ptr<_connection_base> rebind(has_slots<mt_policy>* receiver) const = 0;
};

template <class R, class mt_policy, class... Args> class _connection : public _connection_base<mt_policy, Args...>
{
public:
    using member_type = void (R::*)(Args...);

    _connection(R* receiver, member_type member) : m_receiver(receiver), m_member(member) {}

    has_slots<mt_policy>* target() const override { return m_receiver; }
    // The arguments go on as the signal received them: references stay
    // references.
    void invoke(Args... args) override { (static_cast<R*>(m_receiver)->*m_member)(args...); }
    std::unique_ptr<_connection_base<mt_policy, Args...>> clone() const override
    {
        return std::make_unique<_connection>(*this);
    }
    // The receiver is kept by its base and turned back into an R only when a
    // slot is called: a receiver being copied is no R yet while its base is
    // built.
    std::unique_ptr<_connection_base<mt_policy, Args...>> rebind(has_slots<mt_policy>* receiver) const override
    {
        return std::unique_ptr<_connection>(new _connection(receiver, m_member));
    }

private:
    _connection(has_slots<mt_policy>* receiver, member_type member) : m_receiver(receiver), m_member(member) {}

    has_slots<mt_policy>* m_receiver;
    member_type m_member;
};

// The connection list of a signal of one arity, in the order of attachment.
template <class mt_policy, class... Args> class _signal_base_n : public _signal_base<mt_policy>
{
public:
    using connection_type = _connection_base<mt_policy, Args...>;

    _signal_base_n() = default;
    // The copy reaches the same receivers, in the same order.
    _signal_base_n(const _signal_base_n& other) : _signal_base<mt_policy>()
    {
        lock_block<mt_policy> lock(this);
        for (const Entry& entry : other.m_connections)
        {
            if (entry.removed)
                continue;
            if (has_slots<mt_policy>* receiver = entry.connection->target())
                receiver->add_sender(this);
            m_connections.push_back(Entry{entry.connection->clone(), false});
        }
    }
    _signal_base_n& operator=(const _signal_base_n&) = delete;
    // Virtual: a window class may derive from a signal and be deleted as one.
    virtual ~_signal_base_n()
    {
        detach_all();
        if (m_destroyed)
            *m_destroyed = true;
    }

    // Forgets every connection, and every receiver forgets this signal.
    void detach_all()
    {
        lock_block<mt_policy> lock(this);
        for (Entry& entry : m_connections)
        {
            if (entry.removed)
                continue;
            if (has_slots<mt_policy>* receiver = entry.connection->target())
                receiver->remove_sender(this);
            entry.removed = true;
        }
        Purge();
    }

    // Drops every connection to the receiver and the receiver forgets this
    // signal.
    void detach(has_slots<mt_policy>* receiver)
    {
        lock_block<mt_policy> lock(this);
        remove_receiver(receiver);
        receiver->remove_sender(this);
    }

    void remove_receiver(has_slots<mt_policy>* receiver) override
    {
        lock_block<mt_policy> lock(this);
        for (Entry& entry : m_connections)
            if (!entry.removed && entry.connection->target() == receiver)
                entry.removed = true;
        Purge();
    }

    void copy_receiver(const has_slots<mt_policy>* oldReceiver, has_slots<mt_policy>* newReceiver) override
    {
        lock_block<mt_policy> lock(this);
        // Only the connections present now: the rebound ones go at the end.
        const std::size_t count = m_connections.size();
        auto it = m_connections.begin();
        for (std::size_t i = 0; i < count; ++i, ++it)
            if (!it->removed && it->connection->target() == oldReceiver)
                m_connections.push_back(Entry{it->connection->rebind(newReceiver), false});
    }

    // Connections that are still in force.
    std::size_t connection_count() const
    {
        std::size_t count = 0;
        for (const Entry& entry : m_connections)
            count += entry.removed ? 0 : 1;
        return count;
    }

protected:
    void append(std::unique_ptr<connection_type> connection, has_slots<mt_policy>* receiver)
    {
        lock_block<mt_policy> lock(this);
        m_connections.push_back(Entry{std::move(connection), false});
        if (receiver)
            receiver->add_sender(this);
    }

    void fire_connections(Args... args)
    {
        Firing firing(*this);
        // The successor is taken after the slot returned: records are only
        // marked while a firing runs, never unlinked, so the position stays
        // valid and connections appended by a slot are reached too.
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        {
            if (it->removed)
                continue;
            it->connection->invoke(args...);
            if (firing.destroyed)
                return; // a slot destroyed this signal: nothing of it may be touched
        }
    }

private:
    struct Entry
    {
        std::unique_ptr<connection_type> connection;
        bool removed;
    };

    // One firing of the signal, also when a slot throws: counts the nesting
    // and learns whether a slot destroyed the signal.
    struct Firing
    {
        explicit Firing(_signal_base_n& signal) : signal(signal), outerDestroyed(signal.m_destroyed)
        {
            signal.acquire();
            signal.m_destroyed = &destroyed;
            ++signal.m_firing;
        }
        ~Firing()
        {
            if (destroyed)
            {
                if (outerDestroyed)
                    *outerDestroyed = true;
                return;
            }
            --signal.m_firing;
            signal.m_destroyed = outerDestroyed;
            signal.Purge();
            signal.release();
        }
        Firing(const Firing&) = delete;
        Firing& operator=(const Firing&) = delete;

        _signal_base_n& signal;
        bool* const outerDestroyed;
        bool destroyed = false;
    };

    // Unlinks removed records unless a firing is walking the list.
    void Purge()
    {
        if (m_firing != 0)
            return;
        for (auto it = m_connections.begin(); it != m_connections.end();)
            it = it->removed ? m_connections.erase(it) : std::next(it);
    }

    std::list<Entry> m_connections;
    int m_firing = 0;
    // Set while a firing runs, so that destroying the signal from a slot
    // stops it.
    bool* m_destroyed = nullptr;
};

template <class mt_policy, class... Args> class signal_n : public _signal_base_n<mt_policy, Args...>
{
public:
    // Appends a connection of the receiver's member; the same receiver and
    // member may be attached more than once.
    template <class R> void attach(R* receiver, void (R::*member)(Args...))
    {
        this->append(std::make_unique<_connection<R, mt_policy, Args...>>(receiver, member), receiver);
    }
    // Calls every connection in the order of attachment.
    void fire(Args... args) { this->fire_connections(args...); }
    void operator()(Args... args) { this->fire_connections(args...); }
};

template <class mt_policy = single_threaded> using _signal_base0 = _signal_base_n<mt_policy>;
template <class A1, class mt_policy = single_threaded> using _signal_base1 = _signal_base_n<mt_policy, A1>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _signal_base6 = _signal_base_n<mt_policy, A1, A2, A3, A4, A5, A6>;

template <class mt_policy = single_threaded> using _connection_base0 = _connection_base<mt_policy>;
template <class A1, class mt_policy = single_threaded> using _connection_base1 = _connection_base<mt_policy, A1>;
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded>
using _connection_base6 = _connection_base<mt_policy, A1, A2, A3, A4, A5, A6>;

template <class mt_policy = single_threaded> class signal0 : public signal_n<mt_policy>
{
};
template <class A1, class mt_policy = single_threaded> class signal1 : public signal_n<mt_policy, A1>
{
};
template <class A1, class A2, class A3, class A4, class A5, class A6, class mt_policy = single_threaded> class signal6
    : public signal_n<mt_policy, A1, A2, A3, A4, A5, A6>
{
};
}

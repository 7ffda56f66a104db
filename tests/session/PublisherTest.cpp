#include "session/Publisher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

class Listener
{
public:
    Listener(Journal& journal, std::string name, bool answer = false)
        : m_journal(journal), m_name(std::move(name)), m_answer(answer)
    {
    }
    virtual ~Listener() = default;

    virtual bool OnEvent(int value)
    {
        m_journal.push_back(m_name + " " + std::to_string(value));
        return m_answer;
    }
    void OnPlain() { m_journal.push_back(m_name + " plain"); }

protected:
    Journal& m_journal;
    std::string m_name;
    bool m_answer;
};

class Publisher : public Zentry::CPublisher<Listener>
{
public:
    bool Event(int value) { return Publish(&Listener::OnEvent, value); }
    void Plain() { Publish(&Listener::OnPlain); }
};
}

TEST(Publisher, CallsEveryListenerOnceInRegistrationOrderAndOrsTheAnswers)
{
    Journal journal;
    Publisher publisher;
    Listener a(journal, "a", false), b(journal, "b", true), c(journal, "c", false);
    EXPECT_FALSE(publisher.Event(0)); // nobody listens

    publisher.Subscribe(&a);
    publisher.Subscribe(&b);
    publisher.Subscribe(&a); // twice: still one entry
    publisher.Subscribe(&c);
    EXPECT_EQ(publisher.GetListenerCount(), 3u);
    EXPECT_TRUE(publisher.Event(1));
    publisher.Plain();
    EXPECT_EQ(journal, (Journal{"a 1", "b 1", "c 1", "a plain", "b plain", "c plain"}));

    EXPECT_TRUE(publisher.Unsubscribe(&b));
    EXPECT_FALSE(publisher.Unsubscribe(&b));
    journal.clear();
    EXPECT_FALSE(publisher.Event(2));
    EXPECT_EQ(journal, (Journal{"a 2", "c 2"}));
}

namespace
{
// A listener that changes the list from inside its own call.
class Meddler : public Listener
{
public:
    Meddler(Journal& journal, Publisher& publisher) : Listener(journal, "meddler"), m_publisher(publisher) {}

    std::vector<Listener*> leave;
    std::vector<Listener*> join;
    bool throwOnce = false;

    bool OnEvent(int value) override
    {
        Listener::OnEvent(value);
        for (Listener* listener : leave)
            m_publisher.Unsubscribe(listener);
        for (Listener* listener : join)
            m_publisher.Subscribe(listener);
        leave.clear();
        join.clear();
        if (std::exchange(throwOnce, false))
            throw std::runtime_error("listener failed");
        return false;
    }

private:
    Publisher& m_publisher;
};
}

TEST(Publisher, ListenersLeavingAndJoiningDuringAPublishAreSafe)
{
    Journal journal;
    Publisher publisher;
    Listener before(journal, "before"), after(journal, "after"), late(journal, "late");
    Meddler meddler(journal, publisher);
    publisher.Subscribe(&before);
    publisher.Subscribe(&meddler);
    publisher.Subscribe(&after);

    // The meddler removes itself, the one before it and the one after it,
    // and brings in a new one: the one after is not called, the new one only
    // from the next publish on.
    meddler.leave = {&meddler, &before, &after};
    meddler.join = {&late, &before};
    publisher.Event(1);
    EXPECT_EQ(journal, (Journal{"before 1", "meddler 1"}));
    journal.clear();
    publisher.Event(2);
    EXPECT_EQ(journal, (Journal{"late 2", "before 2"}));
    EXPECT_EQ(publisher.GetListenerCount(), 2u);
}

TEST(Publisher, AListenerThatThrowsEndsThePublishAndLeavesTheListUsable)
{
    Journal journal;
    Publisher publisher;
    Listener after(journal, "after");
    Meddler meddler(journal, publisher);
    publisher.Subscribe(&meddler);
    publisher.Subscribe(&after);
    meddler.leave = {&meddler};
    meddler.throwOnce = true;
    EXPECT_THROW(publisher.Event(1), std::runtime_error);
    EXPECT_EQ(journal, Journal{"meddler 1"});
    journal.clear();
    publisher.Event(2);
    EXPECT_EQ(journal, Journal{"after 2"});
    EXPECT_EQ(publisher.GetListenerCount(), 1u);
}

#include "ui/hover/SigSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

struct Receiver : sigslot::has_slots<>
{
    Receiver(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void OnId(unsigned id) { log.push_back(name + ":" + std::to_string(id)); }
    void OnNothing() { log.push_back(name); }
    // Runs a test's action from inside a slot.
    void OnAct(unsigned id)
    {
        log.push_back(name + ":" + std::to_string(id));
        // A copy, so that a slot that destroys its own receiver does not
        // destroy the function that is running.
        if (auto act = action)
            act();
    }

    Log& log;
    std::string name;
    std::function<void()> action;
};

TEST(SigSlot, SignalWithoutConnectionsFiresAndDiesWithoutEffect)
{
    Log log;
    Receiver receiver(log, "r");
    {
        sigslot::signal1<unsigned> unused;
        unused.fire(1);
    }
    {
        sigslot::signal1<unsigned> other;
        other.attach(&receiver, &Receiver::OnId);
        other(7);
    }
    EXPECT_EQ((Log{"r:7"}), log);
}

TEST(SigSlot, FiresInAttachmentOrderAndDuplicatesTwice)
{
    Log log;
    Receiver a(log, "a"), b(log, "b");
    sigslot::signal1<unsigned> signal;
    signal.attach(&a, &Receiver::OnId);
    signal.attach(&b, &Receiver::OnId);
    signal.attach(&a, &Receiver::OnId);
    signal.fire(3);
    EXPECT_EQ((Log{"a:3", "b:3", "a:3"}), log);
}

TEST(SigSlot, DestroyingAReceiverRemovesAllItsConnectionsFromEverySignal)
{
    Log log;
    Receiver a(log, "a"), c(log, "c");
    sigslot::signal1<unsigned> first;
    sigslot::signal0<> second;
    auto b = std::make_unique<Receiver>(log, "b");
    first.attach(&a, &Receiver::OnId);
    first.attach(b.get(), &Receiver::OnId);
    first.attach(&c, &Receiver::OnId);
    first.attach(b.get(), &Receiver::OnId);
    second.attach(b.get(), &Receiver::OnNothing);
    second.attach(&c, &Receiver::OnNothing);
    b.reset();
    first.fire(1);
    second.fire();
    EXPECT_EQ((Log{"a:1", "c:1", "c"}), log);
    EXPECT_EQ(2u, first.connection_count());
}

TEST(SigSlot, ReceiverOutlivesItsSignalsInEitherOrder)
{
    Log log;
    auto receiver = std::make_unique<Receiver>(log, "r");
    auto signal = std::make_unique<sigslot::signal1<unsigned>>();
    signal->attach(receiver.get(), &Receiver::OnId);
    signal.reset();
    // The receiver forgot the destroyed signal: its destruction touches
    // nothing of it (the sanitizer would see a use after free).
    receiver.reset();

    Receiver other(log, "o");
    sigslot::signal1<unsigned> kept;
    kept.attach(&other, &Receiver::OnId);
    kept.detach_all();
    kept.fire(2);
    EXPECT_TRUE(log.empty());
}

TEST(SigSlot, CopiedSignalReachesTheSameReceiversIndependently)
{
    Log log;
    Receiver a(log, "a");
    auto b = std::make_unique<Receiver>(log, "b");
    auto source = std::make_unique<sigslot::signal1<unsigned>>();
    source->attach(&a, &Receiver::OnId);
    source->attach(b.get(), &Receiver::OnId);
    sigslot::signal1<unsigned> copy(*source);
    copy.fire(1);
    EXPECT_EQ((Log{"a:1", "b:1"}), log);

    log.clear();
    source.reset();
    copy.fire(2);
    EXPECT_EQ((Log{"a:2", "b:2"}), log);

    log.clear();
    b.reset();
    copy.fire(3);
    EXPECT_EQ((Log{"a:3"}), log);
}

TEST(SigSlot, CopiedReceiverIsAttachedWhereTheOriginalIs)
{
    Log log;
    Receiver original(log, "r");
    sigslot::signal1<unsigned> signal;
    signal.attach(&original, &Receiver::OnId);
    auto copy = std::make_unique<Receiver>(original);
    copy->name = "copy";
    signal.fire(4);
    EXPECT_EQ((Log{"r:4", "copy:4"}), log);
    copy.reset();
    EXPECT_EQ(1u, signal.connection_count());
}

struct MessageReceiver : sigslot::has_slots<>
{
    void OnMessage(void* window, unsigned message, unsigned wParam, long lParam, long& result, bool& handled)
    {
        seen.push_back(result);
        if (window == nullptr && message == 0x100 && wParam == 2 && lParam == -3)
        {
            result += 10;
            handled = true;
        }
    }
    std::vector<long> seen;
};

TEST(SigSlot, ReferenceArgumentsReachTheFirerAndLaterSlots)
{
    MessageReceiver first, second;
    sigslot::signal6<void*, unsigned, unsigned, long, long&, bool&> signal;
    signal.attach(&first, &MessageReceiver::OnMessage);
    signal.attach(&second, &MessageReceiver::OnMessage);
    long result = 1;
    bool handled = false;
    signal.fire(nullptr, 0x100, 2, -3, result, handled);
    EXPECT_EQ(21, result);
    EXPECT_TRUE(handled);
    EXPECT_EQ((std::vector<long>{1}), first.seen);
    EXPECT_EQ((std::vector<long>{11}), second.seen);
}

// A slot that changes the connections of the signal being fired.
TEST(SigSlot, FiringSurvivesSlotsThatChangeTheConnections)
{
    struct Case
    {
        const char* name;
        // Given the signal and the three receivers (which the case may destroy).
        std::function<void(sigslot::signal1<unsigned>&, std::unique_ptr<Receiver>*)> arrange;
        Log expected;
    };
    const Case cases[] = {
        {"detaches itself",
         [](auto& signal, std::unique_ptr<Receiver>* r) {
             r[0]->action = [&signal, self = r[0].get()] { signal.detach(self); };
         },
         {"a:1", "b:1", "c:1", "b:2", "c:2"}},
        {"destroys itself",
         [](auto&, std::unique_ptr<Receiver>* r) { r[1]->action = [r] { r[1].reset(); }; },
         {"a:1", "b:1", "c:1", "a:2", "c:2"}},
        {"destroys a later receiver",
         [](auto&, std::unique_ptr<Receiver>* r) { r[0]->action = [r] { r[2].reset(); }; },
         {"a:1", "b:1", "a:2", "b:2"}},
        {"destroys an earlier receiver",
         [](auto&, std::unique_ptr<Receiver>* r) { r[2]->action = [r] { r[0].reset(); }; },
         {"a:1", "b:1", "c:1", "b:2", "c:2"}},
        {"attaches another receiver",
         [](auto& signal, std::unique_ptr<Receiver>* r) {
             r[1]->action = [&signal, r] {
                 r[1]->action = nullptr;
                 signal.attach(r[0].get(), &Receiver::OnAct);
             };
         },
         {"a:1", "b:1", "c:1", "a:1", "a:2", "b:2", "c:2", "a:2"}},
        {"fires the signal again",
         [](auto& signal, std::unique_ptr<Receiver>* r) {
             r[0]->action = [&signal, r] {
                 r[0]->action = [r] { r[1].reset(); };
                 signal.fire(9);
             };
         },
         {"a:1", "a:9", "c:9", "c:1", "a:2", "c:2"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Log log;
        std::unique_ptr<Receiver> receivers[] = {std::make_unique<Receiver>(log, "a"),
                                                 std::make_unique<Receiver>(log, "b"),
                                                 std::make_unique<Receiver>(log, "c")};
        sigslot::signal1<unsigned> signal;
        for (auto& receiver : receivers)
            signal.attach(receiver.get(), &Receiver::OnAct);
        test.arrange(signal, receivers);
        signal.fire(1);
        signal.fire(2);
        EXPECT_EQ(test.expected, log);
    }
}

TEST(SigSlot, SlotMayDestroyTheSignalsOwner)
{
    struct Button
    {
        sigslot::signal1<unsigned> clicked;
    };
    Log log;
    Receiver first(log, "first"), second(log, "second");
    auto button = std::make_unique<Button>();
    button->clicked.attach(&first, &Receiver::OnAct);
    button->clicked.attach(&second, &Receiver::OnAct);
    first.action = [&button] { button.reset(); };
    button->clicked.fire(5);
    EXPECT_EQ((Log{"first:5"}), log);
    EXPECT_EQ(nullptr, button);
}
}

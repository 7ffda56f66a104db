#include "records/BinaryOperationTable.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicFactory.h"
#include "records/DynamicInstance.h"
#include "records/OperationTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace DynamicStructures;

namespace
{
enum class ETestMembers : int32_t
{
    Price = 2,
    Quantity = 3,
    Flag = 6,
};

struct CIntMember : CMember
{
    int value = 7;
};

using PriceSelector = CMemberSelector<ETestMembers::Price, CIntMember>;
using FlagSelector = CMemberSelector<ETestMembers::Flag, CIntMember>;

// Members 2 and 3 mandatory, 6 optional, in a finalised factory.
struct FinalisedFactory
{
    CFactory factory{L"CTestRecord"};
    FinalisedFactory()
    {
        CFactory::CBuilder builder;
        builder.RegisterMember<CIntMember>(6, Optional);
        builder.RegisterMember<CIntMember>(2, Mandatory);
        builder.RegisterMember<CIntMember>(3, Mandatory);
        factory.Finalise(builder);
    }
};

std::vector<MemberNumber>* g_visited = nullptr;

uint32_t RecordPresent(MemberNumber number, CMember&, void*)
{
    g_visited->push_back(number);
    return kContinueWalk;
}

uint32_t RecordAbsent(MemberNumber number, void*)
{
    g_visited->push_back(-number);
    return kContinueWalk;
}

uint32_t StopAtOnce(MemberNumber number, CMember&, void*)
{
    g_visited->push_back(number);
    return 0;
}

uint32_t AddValue(MemberNumber, CMember& member, void* argument)
{
    static_cast<CIntMember&>(member).value += *static_cast<int*>(argument);
    return kContinueWalk;
}

uint32_t CompareValues(MemberNumber, const CMember* first, const CMember* second, void* argument)
{
    const bool equal = (first == nullptr) == (second == nullptr) &&
                       (!first || static_cast<const CIntMember*>(first)->value ==
                                      static_cast<const CIntMember*>(second)->value);
    *static_cast<bool*>(argument) = equal;
    return equal ? kContinueWalk : 0;
}

template <typename E, typename F> std::wstring MessageOf(F&& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        return GetExceptionMessage(e);
    }
    return L"<no exception>";
}
}

TEST(DynamicStructures, ExceptionTextsAreExact)
{
    EXPECT_EQ(GetExceptionMessage(XMissingGenericOperation()), L"Finalised a generic operation with a missing handler");
    EXPECT_EQ(GetExceptionMessage(XOperationAlreadyFinalised()), L"Finalised an already finalised generic operation builder");
    EXPECT_EQ(GetExceptionMessage(XOperationNotFinalised()), L"Called operator() on an unfinalised generic operation builder");
    EXPECT_EQ(GetExceptionMessage(XInconsistentFactory()), L"Operation was finalised with a different factory to the Instance");
    EXPECT_EQ(GetExceptionMessage(XOperationBuilderAlreadyFinalised()), L"CBuilder has already been passed to Finalise");
    EXPECT_EQ(GetExceptionMessage(XAddRemoveMandatoryMember()), L"Add or Remove a Mandatory Dynamic Member");
    EXPECT_EQ(GetExceptionMessage(XMemberNotPresent()), L"Member Not Present");
    EXPECT_EQ(GetExceptionMessage(XFactoryAlreadyFinalised(L"F")), L"Factory has already been finalised: F");
    EXPECT_EQ(GetExceptionMessage(XBuilderAlreadyFinalised(L"F")), L"Builder has already been used for finalising a factory: F");
    EXPECT_EQ(GetExceptionMessage(XFactoryNotFinalised(L"F")), L"Factory has not yet been finalised: F");
}

TEST(DynamicStructures, InstanceOfUnfinalisedFactoryThrowsWithTheFactoryName)
{
    CFactory factory(L"CZQRecord");
    EXPECT_EQ(MessageOf<XFactoryNotFinalised>([&] { impl::CInstanceBase instance(factory); }),
              L"Factory has not yet been finalised: CZQRecord");
}

TEST(DynamicStructures, FactoryFinalisesOnceAndBuilderIsUsedOnce)
{
    CFactory first(L"First");
    CFactory second(L"Second");
    CFactory::CBuilder builder;
    builder.RegisterMember<CIntMember>(1, Mandatory);
    first.Finalise(builder);
    EXPECT_TRUE(first.IsFinalised());
    EXPECT_TRUE(builder.IsUsed());
    EXPECT_EQ(first.GetCount(), 1u);

    CFactory::CBuilder fresh;
    EXPECT_EQ(MessageOf<XFactoryAlreadyFinalised>([&] { first.Finalise(fresh); }),
              L"Factory has already been finalised: First");
    EXPECT_FALSE(fresh.IsUsed());
    // The used builder is reported first, even for a finalised factory.
    EXPECT_EQ(MessageOf<XBuilderAlreadyFinalised>([&] { first.Finalise(builder); }),
              L"Builder has already been used for finalising a factory: First");
    EXPECT_EQ(MessageOf<XBuilderAlreadyFinalised>([&] { second.Finalise(builder); }),
              L"Builder has already been used for finalising a factory: Second");
    EXPECT_FALSE(second.IsFinalised());
}

TEST(DynamicStructures, FactoryLookups)
{
    FinalisedFactory f;
    EXPECT_FALSE(f.factory.GetMemberInfo(2).IsOptional());
    EXPECT_TRUE(f.factory.GetOptionalMemberInfo(6).IsOptional());
    EXPECT_THROW(f.factory.GetMemberInfo(4), XMemberNotPresent);
    EXPECT_THROW(f.factory.GetOptionalMemberInfo(3), XAddRemoveMandatoryMember);
}

TEST(DynamicStructures, InstanceSlotsAddAndRemove)
{
    FinalisedFactory f;
    CInstance<ETestMembers> instance(f.factory);
    ASSERT_EQ(instance.size(), 3u);
    ASSERT_NE(instance.Get<PriceSelector>(), nullptr);
    EXPECT_EQ(instance.Get<PriceSelector>()->value, 7);
    EXPECT_EQ(instance.Find<FlagSelector>(), nullptr);
    EXPECT_EQ(instance.FindMember(4), nullptr);

    EXPECT_THROW(instance.AddMember(4), XMemberNotPresent);
    EXPECT_THROW(instance.AddMember(2), XAddRemoveMandatoryMember);
    EXPECT_THROW(instance.RemoveMember(3), XAddRemoveMandatoryMember);
    EXPECT_NE(instance.FindMember(3), nullptr);

    CIntMember value;
    value.value = 42;
    instance.AddMember(6, value);
    EXPECT_EQ(instance.Get<FlagSelector>()->value, 42);
    instance.AddMember(6); // replaces with a default member
    EXPECT_EQ(instance.Get<FlagSelector>()->value, 7);
    instance.RemoveMember(6);
    EXPECT_EQ(instance.FindMember(6), nullptr);

    std::vector<MemberNumber> numbers;
    std::vector<bool> present;
    for (const auto slot : instance)
    {
        numbers.push_back(slot.number);
        present.push_back(slot.member != nullptr);
        EXPECT_EQ(slot.info, &f.factory.GetMemberInfo(slot.number));
    }
    EXPECT_EQ(numbers, (std::vector<MemberNumber>{2, 3, 6}));
    EXPECT_EQ(present, (std::vector<bool>{true, true, false}));
}

TEST(DynamicStructures, CopiesAreDeepAndKeepAbsentMembersAbsent)
{
    FinalisedFactory f;
    CInstance<ETestMembers> source(f.factory);
    source.Get<PriceSelector>()->value = 11;
    CInstance<ETestMembers> copy(source);
    EXPECT_EQ(copy.Find<FlagSelector>(), nullptr);
    EXPECT_EQ(copy.Get<PriceSelector>()->value, 11);
    EXPECT_NE(copy.Get<PriceSelector>(), source.Get<PriceSelector>());
    copy.Get<PriceSelector>()->value = 12;
    EXPECT_EQ(source.Get<PriceSelector>()->value, 11);

    source.AddMember(6);
    copy = source;
    ASSERT_NE(copy.Find<FlagSelector>(), nullptr);
    EXPECT_NE(copy.Get<FlagSelector>(), source.Get<FlagSelector>());
    EXPECT_EQ(copy.Get<PriceSelector>()->value, 11);
}

TEST(DynamicStructures, OperationTableFinalisationRules)
{
    FinalisedFactory f;
    {
        // Only a default absent handler: every member needs its own present one.
        COperationTable table;
        COperationTable::CBuilder builder;
        builder.SetDefaultAbsentHandler(RecordAbsent);
        builder.SetHandler(2, RecordPresent);
        builder.SetHandler(3, RecordPresent);
        EXPECT_THROW(table.Finalise(builder, f.factory), XMissingGenericOperation);
        EXPECT_FALSE(builder.IsUsed());
        builder.SetHandler(6, RecordPresent);
        table.Finalise(builder, f.factory);
        EXPECT_TRUE(table.IsFinalised());
        EXPECT_THROW(builder.SetHandler(7, RecordPresent), XOperationBuilderAlreadyFinalised);
        EXPECT_THROW(builder.SetDefaultHandler(RecordPresent), XOperationBuilderAlreadyFinalised);
        EXPECT_THROW(builder.SetAbsentHandler(7, RecordAbsent), XOperationBuilderAlreadyFinalised);
        EXPECT_THROW(builder.SetDefaultAbsentHandler(RecordAbsent), XOperationBuilderAlreadyFinalised);
        COperationTable::CBuilder another;
        another.SetDefaultHandler(RecordPresent);
        EXPECT_THROW(table.Finalise(another, f.factory), XOperationAlreadyFinalised);
    }
    {
        // An optional member also needs an absent-member handler.
        COperationTable table;
        COperationTable::CBuilder builder;
        builder.SetDefaultHandler(RecordPresent);
        EXPECT_THROW(table.Finalise(builder, f.factory), XMissingGenericOperation);
    }
    {
        // Against an unfinalised factory the handler check passes and the
        // factory is refused.
        CFactory unfinalised(L"Later");
        COperationTable table;
        COperationTable::CBuilder builder;
        EXPECT_EQ(MessageOf<XFactoryNotFinalised>([&] { table.Finalise(builder, unfinalised); }),
                  L"Factory has not yet been finalised: Later");
        EXPECT_FALSE(table.IsFinalised());
        EXPECT_FALSE(builder.IsUsed());
    }
    {
        CBinaryOperationTable table;
        CBinaryOperationTable::CBuilder builder;
        builder.SetHandler(2, CompareValues);
        EXPECT_THROW(table.Finalise(builder, f.factory), XMissingGenericOperation);
        builder.SetDefaultHandler(CompareValues);
        table.Finalise(builder, f.factory);
        EXPECT_THROW(builder.SetHandler(3, CompareValues), XOperationBuilderAlreadyFinalised);
        CBinaryOperationTable::CBuilder another;
        EXPECT_THROW(table.Finalise(another, f.factory), XOperationAlreadyFinalised);
    }
}

TEST(DynamicStructures, UnaryWalkVisitsInOrderAndStops)
{
    FinalisedFactory f;
    CInstance<ETestMembers> instance(f.factory);
    std::vector<MemberNumber> visited;
    g_visited = &visited;

    COperationTable unfinalised;
    EXPECT_THROW(unfinalised(instance, nullptr), XOperationNotFinalised);

    COperationTable walk;
    COperationTable::CBuilder builder;
    builder.SetDefaultHandler(RecordPresent);
    builder.SetDefaultAbsentHandler(RecordAbsent);
    walk.Finalise(builder, f.factory);
    walk(instance, nullptr);
    EXPECT_EQ(visited, (std::vector<MemberNumber>{2, 3, -6}));

    visited.clear();
    COperationTable stop;
    COperationTable::CBuilder stopBuilder;
    stopBuilder.SetHandler(2, StopAtOnce);
    stopBuilder.SetDefaultHandler(RecordPresent);
    stopBuilder.SetDefaultAbsentHandler(RecordAbsent);
    stop.Finalise(stopBuilder, f.factory);
    stop(instance, nullptr);
    EXPECT_EQ(visited, (std::vector<MemberNumber>{2}));

    COperationTable add;
    COperationTable::CBuilder addBuilder;
    addBuilder.SetHandler(3, AddValue);
    addBuilder.SetDefaultHandler(RecordPresent);
    addBuilder.SetDefaultAbsentHandler(RecordAbsent);
    add.Finalise(addBuilder, f.factory);
    int amount = 5;
    add(instance, &amount);
    EXPECT_EQ(static_cast<const CIntMember*>(instance.FindMember(3))->value, 12);
    EXPECT_EQ(instance.Get<PriceSelector>()->value, 7);
    g_visited = nullptr;
}

TEST(DynamicStructures, BinaryWalkComparesPairs)
{
    FinalisedFactory f;
    CBinaryOperationTable equal;
    CBinaryOperationTable::CBuilder builder;
    builder.SetDefaultHandler(CompareValues);
    equal.Finalise(builder, f.factory);

    CInstance<ETestMembers> a(f.factory);
    CInstance<ETestMembers> b(f.factory);
    bool result = false;
    equal(a, b, &result);
    EXPECT_TRUE(result);
    b.AddMember(6);
    equal(a, b, &result);
    EXPECT_FALSE(result);
    a.AddMember(6);
    a.Get<PriceSelector>()->value = 1;
    equal(a, b, &result);
    EXPECT_FALSE(result);
}

namespace
{
// Counts its live objects, and can be made to fail its copies.
int g_liveTracked = 0;
bool g_failTrackedCopy = false;

struct CTracked : CMember
{
    CTracked() { ++g_liveTracked; }
    CTracked(const CTracked& other)
        : CMember(other), value(other.value), text(std::make_unique<std::wstring>(*other.text))
    {
        if (g_failTrackedCopy)
            throw std::runtime_error("copy failed");
        ++g_liveTracked;
    }
    CTracked(CTracked&& other) noexcept : CMember(other), value(other.value), text(std::move(other.text))
    {
        ++g_liveTracked;
    }
    CTracked& operator=(const CTracked&) = delete;
    ~CTracked() override { --g_liveTracked; }

    int value = 7;
    std::unique_ptr<std::wstring> text = std::make_unique<std::wstring>(); // a heap part of its own
};

// The same, but moving it may throw: kept out of the block.
struct CTrackedThrowingMove : CTracked
{
    CTrackedThrowingMove() = default;
    CTrackedThrowingMove(const CTrackedThrowingMove& other) : CTracked(other) {}
};

using TrackedSelector = CMemberSelector<ETestMembers::Price, CTracked>;

// Member 2 a tracked member, 6 optional; how the rest of the factory looks
// decides where the members live.
enum class ELayout
{
    Inline,   // the block inside the instance
    HeapBlock, // the block on the heap
    Separate, // members 3 and 6 their own heap objects
};

struct LayoutFactory
{
    CFactory factory{L"CLayoutRecord"};
    explicit LayoutFactory(ELayout layout)
    {
        CFactory::CBuilder builder;
        builder.RegisterMember<CTracked>(2, Mandatory);
        if (layout == ELayout::Inline)
            builder.RegisterMember<CTracked>(6, Optional);
        else if (layout == ELayout::HeapBlock)
        {
            builder.RegisterMember<CTracked>(3, Mandatory);
            builder.RegisterMember<CTracked>(6, Optional);
            builder.RegisterMember<CTracked>(8, Mandatory);
        }
        else
        {
            builder.RegisterMember<CTrackedThrowingMove>(3, Mandatory);
            builder.RegisterMember<CTrackedThrowingMove>(6, Optional);
        }
        factory.Finalise(builder);
    }
};

CTracked& Tracked(impl::CInstanceBase& instance, MemberNumber number)
{
    CMember* member = instance.GetMember(number);
    if (!member)
        throw std::logic_error("member absent");
    return static_cast<CTracked&>(*member);
}

// Member 2's value and text and, when present, member 6's value.
std::wstring Describe(const impl::CInstanceBase& instance)
{
    std::wstring text;
    for (const auto slot : instance)
    {
        text += std::to_wstring(slot.number) + L':';
        if (const auto* tracked = dynamic_cast<const CTracked*>(slot.member))
            text += std::to_wstring(tracked->value) + L'/' + *tracked->text;
        else
            text += slot.member ? L"?" : L"-";
        text += L' ';
    }
    return text;
}
}

TEST(DynamicStructures, MemberBlockKeepsEveryInstanceOperation)
{
    const std::wstring longText(40, L'x'); // beyond a string's own buffer
    for (const ELayout layout : {ELayout::Inline, ELayout::HeapBlock, ELayout::Separate})
    {
        SCOPED_TRACE(static_cast<int>(layout));
        {
            LayoutFactory f(layout);
            EXPECT_EQ(f.factory.IsBlockInline(), layout != ELayout::HeapBlock);
            CInstance<ETestMembers> a(f.factory);
            Tracked(a, 2).value = 1;
            *Tracked(a, 2).text = longText;
            a.AddMember(6);
            Tracked(a, 6).value = 6;
            const std::wstring original = Describe(a);

            // Copies are deep and equal.
            CInstance<ETestMembers> b(a);
            EXPECT_EQ(Describe(b), original);
            EXPECT_NE(b.GetMember(2), a.GetMember(2));
            Tracked(b, 2).value = 2;
            EXPECT_EQ(Describe(a), original);

            // A move takes the members and leaves none behind; the moved-from
            // one can be assigned again.
            CInstance<ETestMembers> c(std::move(b));
            EXPECT_EQ(b.size(), 0u);
            EXPECT_EQ(b.FindMember(2), nullptr);
            EXPECT_EQ(b.begin(), b.end());
            EXPECT_THROW(b.AddMember(6), XMemberNotPresent);
            EXPECT_EQ(Tracked(c, 2).value, 2);
            EXPECT_EQ(*Tracked(c, 2).text, longText);
            b = a;
            EXPECT_EQ(Describe(b), original);
            c = std::move(b);
            EXPECT_EQ(Describe(c), original);
            b = c;
            EXPECT_EQ(Describe(b), original);

            // Self-assignment and re-adding a member from itself keep it.
            const auto& self = c;
            c = self;
            EXPECT_EQ(Describe(c), original);
            c.AddMember(6, *c.GetMember(6));
            EXPECT_EQ(Describe(c), original);
            c.AddMember(6);
            EXPECT_EQ(Tracked(c, 6).value, 7);
            c.RemoveMember(6);
            EXPECT_EQ(c.FindMember(6), nullptr);
            CInstance<ETestMembers> d(c);
            EXPECT_EQ(d.FindMember(6), nullptr);
            d = a;
            EXPECT_EQ(Describe(d), original);

            // A failing copy leaves nothing behind, and the target as it was.
            g_failTrackedCopy = true;
            EXPECT_THROW(CInstance<ETestMembers> failed(a), std::runtime_error);
            EXPECT_THROW(c = a, std::runtime_error);
            EXPECT_THROW(c.AddMember(6, *a.GetMember(6)), std::runtime_error);
            g_failTrackedCopy = false;
            EXPECT_EQ(c.FindMember(6), nullptr);
            EXPECT_EQ(*Tracked(c, 2).text, longText);
        }
        EXPECT_EQ(g_liveTracked, 0);
    }
}

TEST(DynamicStructures, WalksAndComparisonsSeeTheBlockMembers)
{
    for (const ELayout layout : {ELayout::Inline, ELayout::HeapBlock, ELayout::Separate})
    {
        LayoutFactory f(layout);
        CInstance<ETestMembers> a(f.factory);
        CInstance<ETestMembers> b(a);
        a.AddMember(6);
        std::vector<MemberNumber> visited;
        g_visited = &visited;
        COperationTable walk;
        COperationTable::CBuilder builder;
        builder.SetDefaultHandler(RecordPresent);
        builder.SetDefaultAbsentHandler(RecordAbsent);
        walk.Finalise(builder, f.factory);
        walk(a, nullptr);
        walk(b, nullptr);
        g_visited = nullptr;
        const std::vector<MemberNumber> expected = layout == ELayout::Inline ? std::vector<MemberNumber>{2, 6, 2, -6}
                                                   : layout == ELayout::HeapBlock
                                                       ? std::vector<MemberNumber>{2, 3, 6, 8, 2, 3, -6, 8}
                                                       : std::vector<MemberNumber>{2, 3, 6, 2, 3, -6};
        EXPECT_EQ(visited, expected);
    }
    EXPECT_EQ(g_liveTracked, 0);
}

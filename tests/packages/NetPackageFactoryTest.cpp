#include "PackageTesting.h"

#include "packages/NetPackageFactory.h"
#include "packages/TSCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::Encode;

namespace
{
CPackagePtr Create(const INetPackageFactory& factory, PackageKey key, const Bytes& body)
{
    CSerializerContainer serializers;
    CPackagePtr out = AdoptPackage<CPackage>(new CTSCommand());
    factory.Create(out, key, body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    return out;
}

Bytes CommandBody(const std::wstring& text)
{
    CTSCommand command(text);
    CSerializerContainer serializers;
    return Encode(command, serializers);
}
}

TEST(NetPackageFactoryTest, RegisteredKindsAreMadeAndOthersYieldNothing)
{
    const Bytes body = CommandBody(L"GET USERS");
    struct Case
    {
        PackageKey key;
        bool made;
    };
    const Case cases[] = {
        {{3, 1}, true},    // named command
        {{3, 114}, false}, // deals query: sent only
        {{3, 106}, false}, // broker price-format association command: sent only
        {{3, 131}, false}, // what a remapped 3/106 becomes
        {{1, 1}, false},   // registered by the connection layer, not here
        {{6, 1}, false},   // internal
        {{9, 9}, false},
    };
    for (const Case& c : cases)
    {
        CPackagePtr made = Create(GetNetPackageFactory(), c.key, body);
        EXPECT_EQ(made != nullptr, c.made) << int(c.key.family) << "/" << int(c.key.typeId);
        if (made)
        {
            EXPECT_EQ(made->GetKey(), c.key);
            ASSERT_NE(dynamic_cast<CTSCommand*>(made.get()), nullptr);
            EXPECT_EQ(static_cast<CTSCommand&>(*made).Command, L"GET USERS");
            EXPECT_EQ(made->GetRefCount(), 1);
        }
    }
}

// Every base kind is registered when the factory is first used; kinds the
// client only sends, and the other layers' kinds, are not.
TEST(NetPackageFactoryTest, TheBaseKindsAreRegisteredAndNoOthers)
{
    const PackageKey base[] = {{2, 4},  {2, 5},   {3, 1},   {3, 3},   {3, 4},   {3, 9},  {3, 73}, {3, 27}, {3, 28},
                               {3, 29}, {3, 32},  {3, 38},  {3, 48},  {3, 49},  {3, 50}, {3, 87}, {3, 44}, {3, 35},
                               {3, 110}, {3, 74}, {3, 75},  {3, 98},  {3, 105}, {3, 108}, {3, 109}, {3, 115},
                               {3, 34}, {3, 36},  {3, 45},  {3, 54},  {3, 67},  {3, 99}, {3, 41}};
    for (const PackageKey& key : base)
        EXPECT_TRUE(GetNetPackageFactory().IsRegistered(key)) << int(key.family) << "/" << int(key.typeId);
    const PackageKey others[] = {{2, 1},   {2, 7},  {2, 8},   {1, 1},   {1, 51},  {1, 200}, {3, 40},
                                 {3, 57},  {3, 65}, {3, 71},  {3, 72},  {3, 100}, {3, 101}, {3, 103},
                                 {3, 106}, {3, 114}, {3, 120}, {3, 131}, {5, 1},  {6, 1}};
    for (const PackageKey& key : others)
        EXPECT_FALSE(GetNetPackageFactory().IsRegistered(key)) << int(key.family) << "/" << int(key.typeId);
}

TEST(NetPackageFactoryTest, ASecondRegistrationReplacesTheFirst)
{
    INetPackageFactory factory;
    int calls = 0;
    RegisterPackageKind<CTSCommand>(factory);
    factory.Register(PackageKey(3, 1),
                     [&calls](CPackagePtr& out, const uint8_t*, uint32_t, CSerializerContainer&, const int32_t&)
                     {
                         ++calls;
                         out = AdoptPackage<CPackage>(new CTSCommand(L"REPLACED"));
                     });
    CPackagePtr made = Create(factory, PackageKey(3, 1), CommandBody(L"X"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<CTSCommand&>(*made).Command, L"REPLACED");

    factory.Register(PackageKey(3, 1), nullptr);
    EXPECT_EQ(Create(factory, PackageKey(3, 1), CommandBody(L"X")), nullptr);
}

TEST(NetPackageFactoryTest, UnreadableBodiesLeaveNothingAndTheFailurePassesOut)
{
    CSerializerContainer serializers;
    const Bytes body{5, 0, 0, 0, 1};
    CPackagePtr out = AdoptPackage<CPackage>(new CTSCommand());
    EXPECT_THROW(GetNetPackageFactory().Create(out, PackageKey(3, 1), body.data(), 5, serializers, 3),
                 CPackage::XBadPackageData);
    EXPECT_EQ(out, nullptr);
}

TEST(NetPackageFactoryTest, InternalKindsCannotBeRegistered)
{
    INetPackageFactory factory;
    EXPECT_THROW(factory.Register(PackageKey(6, 254), &CreateNetPackage<CTSCommand>), std::logic_error);
    EXPECT_FALSE(factory.IsRegistered(PackageKey(6, 254)));
}

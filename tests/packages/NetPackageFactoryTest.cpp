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

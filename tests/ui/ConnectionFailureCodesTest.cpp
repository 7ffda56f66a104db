#include "NetUtils/ConnectionProxy.h"
#include "ui/ConnectionFailureCodes.h"

#include <gtest/gtest.h>

namespace failurecodestest
{
namespace
{
// A proxy in a given state, with an optional first discovered proxy.
class StateProxy : public CConnectionProxy
{
public:
    StateProxy(int32_t kind, int32_t status, int32_t discoveredKind = -1) : CConnectionProxy(kind, 1)
    {
        m_status = status;
        if (discoveredKind >= 0)
            m_discovered = ProxyEntry{discoveredKind, L"found", 3128};
    }
    std::unique_ptr<CConnectionProxy> Clone() const override { return std::make_unique<StateProxy>(*this); }
    bool Connect(CLowLevelConnection&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override { return false; }
    bool Negotiate(CEndPoint&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override { return false; }
    std::wstring Describe() const override { return L"state proxy"; }
    ProxyEntry GetDiscoveredProxy() const override { return m_discovered; }

private:
    ProxyEntry m_discovered;
};
}

TEST(ConnectionFailureCodes, TableOfStatesAndKinds)
{
    // Columns: HTTP proxy, discovery with an HTTP proxy first, discovery with
    // a SOCKS proxy first, discovery with none found, SOCKS4, the gateway
    // proxy.
    struct Row
    {
        int32_t state;
        int32_t codes[6];
    };
    const Row rows[] = {
        {0, {1, 1, 1, 1, 1, 1}},  {1, {4, 4, 5, 5, 0, 0}}, {2, {3, 3, 0, 0, 0, 0}},
        {3, {2, 2, 2, 2, 2, 2}},  {4, {0, 5, 5, 5, 0, 0}}, {5, {0, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        const StateProxy proxies[] = {
            StateProxy(1, row.state),    StateProxy(6, row.state, 1), StateProxy(6, row.state, 2),
            StateProxy(6, row.state),    StateProxy(2, row.state),    StateProxy(4, row.state),
        };
        for (size_t column = 0; column < 6; ++column)
            EXPECT_EQ(ClassifyConnectionFailure(&proxies[column]), row.codes[column])
                << "state " << row.state << " column " << column;
    }
    EXPECT_EQ(ClassifyConnectionFailure(nullptr), 0);
    EXPECT_EQ(ClassifyTestedProxy(CTestedProxy{}), 0);
    const StateProxy refused(1, 1);
    EXPECT_EQ(ClassifyTestedProxy(CTestedProxy{0, &refused}), 4);

    // Only a proxy found by discovery describes a discovered proxy.
    EXPECT_EQ(GetDiscoveredProxy(StateProxy(6, 0, 1)).host, L"found");
    EXPECT_EQ(GetDiscoveredProxy(StateProxy(1, 0, 1)).kind, 0);
    EXPECT_EQ(GetDiscoveredProxy(StateProxy(6, 0)).host, L"");
}
}

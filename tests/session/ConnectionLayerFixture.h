#pragma once
// A connection manager with one connector to a scripted trading server on
// 127.0.0.1, a package store that records what the connection threads hand
// it, and a progress receiver that also writes down each report's text.

#include "NetUtils/PackageBufferSettings.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerContainer.h"
#include "session/ClientConnectionMgr.h"
#include "session/ComsProgressFunctor.h"
#include "session/ComsProgressPackage.h"
#include "session/PureORDOQuery.h"
#include "session/QueryObject.h"
#include "session/StorePackages.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <string>
#include <vector>

namespace connectiontest
{
using CorePackageTypes::CPackagePtr;
using namespace std::chrono_literals;

// A pushed kind the client knows, and one it does not.
constexpr uint8_t kKnownPush = 200;
constexpr uint8_t kUnknownPush = 201;

// The server's answer: these replies, then the completion (none: silence).
inline testsupport::ScriptedAnswer Answer(std::vector<CPackagePtr> replies,
                                          std::optional<testsupport::HandshakeAnswer> completion =
                                              testsupport::HandshakeAnswer{})
{
    testsupport::ScriptedAnswer answer;
    answer.replies = std::move(replies);
    answer.completion = completion;
    return answer;
}

// A named command that expects nothing but its handshake.
class CCommandQuery : public CPureORDOQuery
{
public:
    explicit CCommandQuery(const std::wstring& name, uint32_t timeoutMs = 30000)
        : CPureORDOQuery(timeoutMs), m_command(CQueryObject::MakeCommand(name))
    {
        SetPackage(m_command.get());
    }

private:
    CQueryObject::CommandPtr m_command;
};

class CRecordingStore : public IStorePackages
{
public:
    void Store(CPackagePtr package) override
    {
        if (package->GetFamily() != 6 && onServerPackage)
            onServerPackage();
        std::lock_guard<std::mutex> guard(m_mutex);
        m_packages.push_back(std::move(package));
        m_changed.notify_all();
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_packages.clear();
    }

    std::vector<CPackagePtr> Packages() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_packages;
    }

    // The progress codes stored so far, in order.
    std::vector<int32_t> Progress() const
    {
        std::vector<int32_t> codes;
        for (const CPackagePtr& package : Packages())
            if (const auto* progress = dynamic_cast<const CComsProgressPackage*>(package.get()))
                codes.push_back(progress->GetProgressCode());
        return codes;
    }

    // The server packages stored so far.
    std::vector<CPackagePtr> Pushed() const
    {
        std::vector<CPackagePtr> pushed;
        for (const CPackagePtr& package : Packages())
            if (package->GetFamily() != 6)
                pushed.push_back(package);
        return pushed;
    }

    // Waits until the progress codes include code (count times).
    bool WaitForProgress(int32_t code, size_t count = 1, std::chrono::milliseconds limit = 10s) const
    {
        return WaitUntil(
            [&] {
                const std::vector<int32_t> codes = Progress();
                return static_cast<size_t>(std::count(codes.begin(), codes.end(), code)) >= count;
            },
            limit);
    }

    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait_for(lock, 20ms);
        }
        return true;
    }

    // Called on the connection thread before a server package is stored;
    // set before the package it concerns is pushed.
    std::function<void()> onServerPackage;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<CPackagePtr> m_packages;
};

// The client core's receiver, writing down each report's text as well.
class CRecordingProgress : public CComsProgressFunctor
{
public:
    using CComsProgressFunctor::CComsProgressFunctor;

    void OnLoginFailed(Manager& m, CSessionLocator id, const std::wstring& text) override
    {
        Note(5, text);
        CComsProgressFunctor::OnLoginFailed(m, id, text);
    }
    void OnConnectionLost(Manager& m, CSessionLocator id, const std::wstring& text) override
    {
        Note(6, text);
        CComsProgressFunctor::OnConnectionLost(m, id, text);
    }
    void OnUnknownPackage(Manager&, CSessionLocator) override { ++unknownPackages; }

    // The text of the last report of the code.
    std::wstring TextOf(int32_t code) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto entry = m_texts.rbegin(); entry != m_texts.rend(); ++entry)
            if (entry->first == code)
                return entry->second;
        return {};
    }

    std::atomic<int> unknownPackages{0};

private:
    void Note(int32_t code, const std::wstring& text)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_texts.emplace_back(code, text);
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<int32_t, std::wstring>> m_texts;
};

// The connection log, kept.
class CRecordingLog : public IConnectionLog
{
public:
    void Write(CSessionLocator, const std::wstring& line) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back(line);
    }
    bool Contains(const std::wstring& part) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const std::wstring& line : m_lines)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_lines;
};

class ConnectionLayer : public ::testing::Test
{
protected:
    static constexpr int32_t kConnector = 7;

    explicit ConnectionLayer(testsupport::ServerOptions options = {}) : server(std::move(options))
    {
        factory.Register(CorePackageTypes::PackageKey(3, kKnownPush),
                         [](CPackagePtr& out, const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding) {
                             auto package = CorePackageTypes::AdoptPackage(
                                 new testsupport::CRawServerPackage(3, kKnownPush));
                             package->Deserialise(body, length, serializers, encoding);
                             out = std::move(package);
                         });
        EXPECT_TRUE(server.Start());
    }

    void MakeManager(platform::IMonotonicClock* clock = nullptr)
    {
        manager = std::make_unique<CClientConnectionMgr>(
            L"Zentry", 3, store, factory, CClientConnectionParams::kClientVersion, manifests,
            [this](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                ++negotiations;
                if (negotiationFailure)
                    negotiationFailure();
                return std::make_shared<CSerializerContainer>();
            },
            clock);
        manager->SetReceiveFunctor(&progress);
        manager->SetConnectionLog(&log);
    }

    // The scripted server has no key file: the connector allows a server it
    // cannot authenticate, as an account can.
    void AddConnector(int32_t connectionType = 0)
    {
        manager->AddConnector(Id(), 1, L"127.0.0.1", server.Port(), connectionType);
        manager->AllowUnauthenticatedServer(Id(), true);
        manager->SetPassword(Id(), L"ann", L"secret");
    }

    // Makes the manager and a connector, and connects it.
    void ConnectNow()
    {
        MakeManager();
        AddConnector();
        ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    }

    int32_t Connect()
    {
        error.clear();
        return manager->Connect(Id(), sessionFlags, error, &response);
    }

    static CSessionLocator Id() { return CSessionLocator(kConnector); }

    testsupport::ScriptedTradingServer server;
    CorePackageTypes::INetPackageFactory factory;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    CRecordingStore store;
    CRecordingProgress progress{store};
    CRecordingLog log;
    // For managers whose waits run on a clock the test moves (it outlives
    // the manager's threads).
    testsupport::FakeMonotonicClock clock;
    std::atomic<int> negotiations{0};
    // Called by the capability callback when set.
    std::function<void()> negotiationFailure;
    std::unique_ptr<CClientConnectionMgr> manager;
    uint32_t sessionFlags = 0;
    std::wstring error;
    CServerLoginResponsePtr response;
};
}

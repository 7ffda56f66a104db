#pragma once
// A querier of static data that records every query it is asked and answers
// from a queue of scripted replies: result packages with "executed ok", a
// handshake of another id, or a failure without a handshake. Once the queue
// is empty every query times out.

#include "packages/TSCommand.h"
#include "session/ClientConnectionMgr.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{
class CRecordingStaticDataQuerier : public IStaticDataQuerier
{
public:
    struct CQuery
    {
        // The command text of a named command; empty for other requests.
        std::wstring command;
        int32_t firstInteger;
        CorePackageTypes::PackageKey requestKind;
        CorePackageTypes::PackageKey resultKind;
        uint32_t timeoutMs;
        EResults results;
        // The double slots of a named command.
        std::array<double, CorePackageTypes::CTSCommand::kDoubleSlots> doubles{};
    };

    static constexpr const wchar_t* kNoResultText =
        L"The server did not send a result in response to a query that demands one.";

    // "Executed ok" with these results (none, one or many).
    void Answer(CorePackageTypes::CPackagePtr result) { Answer(std::vector<CorePackageTypes::CPackagePtr>{result}); }
    void Answer(std::vector<CorePackageTypes::CPackagePtr> results)
    {
        CStaticDataReply reply;
        reply.ran = true;
        reply.hasHandshake = true;
        reply.handshakeId = CStaticDataReply::kExecutedOk;
        reply.results = std::move(results);
        replies.push_back(std::move(reply));
    }
    // A handshake of the id and text and no result.
    void Handshake(uint8_t id, std::wstring text = {})
    {
        CStaticDataReply reply;
        reply.ran = true;
        reply.hasHandshake = true;
        reply.handshakeId = id;
        reply.handshakeText = std::move(text);
        replies.push_back(std::move(reply));
    }
    // No handshake: the query failed with the text.
    void Fail(std::wstring failure)
    {
        CStaticDataReply reply;
        reply.failure = std::move(failure);
        replies.push_back(std::move(reply));
    }

    void Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind, uint32_t timeoutMs,
               EResults results, CStaticDataReply& reply) override
    {
        const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(&request);
        queries.push_back({command ? command->Command : std::wstring(), command ? command->IntegerArgs[0] : 0,
                           CorePackageTypes::PackageKey(request.GetFamily(), request.GetTypeId()), resultKind,
                           timeoutMs, results, command ? command->DoubleArgs : decltype(CQuery::doubles){}});
        reply = CStaticDataReply();
        if (responder)
        {
            responder(queries.back(), reply);
            Keep(resultKind, results, reply);
            return;
        }
        if (replies.empty())
        {
            reply.failure = L"Client timeout during query.";
            return;
        }
        reply = std::move(replies.front());
        replies.pop_front();
        Keep(resultKind, results, reply);
    }

    // What a query keeps of a reply: only packages of the expected kind, the
    // first one for a query of one; the failure texts of the connection
    // layer.
    static void Keep(CorePackageTypes::PackageKey resultKind, EResults results, CStaticDataReply& reply)
    {
        std::vector<CorePackageTypes::CPackagePtr> kept;
        for (auto& package : reply.results)
            if (package && CorePackageTypes::PackageKey(package->GetFamily(), package->GetTypeId()) == resultKind &&
                (results == EResults::Many || kept.empty()))
                kept.push_back(std::move(package));
        reply.results = std::move(kept);
        if (reply.hasHandshake && reply.handshakeId != CStaticDataReply::kExecutedOk && reply.failure.empty())
            reply.failure = reply.handshakeText;
        else if (reply.ExecutedOk() && results == EResults::One && reply.results.empty())
            reply.failure = kNoResultText;
    }

    bool GetLoginServerVersion(CVersionTriple& version) override
    {
        if (unknownConnector)
            throw ClientConnection::XBadConnector();
        if (!loginVersion)
            return false;
        version = *loginVersion;
        return true;
    }

    // The commands asked, in order.
    std::vector<std::wstring> Commands() const
    {
        std::vector<std::wstring> texts;
        for (const CQuery& query : queries)
            texts.push_back(query.command.empty() ? L"<" + std::to_wstring(query.requestKind.family) + L"/" +
                                                        std::to_wstring(query.requestKind.typeId) + L">"
                                                  : query.command);
        return texts;
    }

    std::vector<CQuery> queries;
    std::deque<CStaticDataReply> replies;
    // When set, answers every query in place of the queue.
    std::function<void(const CQuery&, CStaticDataReply&)> responder;
    // The login response's version; none when the connection has none.
    std::optional<CVersionTriple> loginVersion;
    bool unknownConnector = false;
};
}

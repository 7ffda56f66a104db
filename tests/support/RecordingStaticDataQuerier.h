#pragma once
// A querier of static data that records every query it is asked and answers
// from a queue of scripted replies (a result package, or a failure text).

#include "packages/TSCommand.h"
#include "staticdata/StaticDataQuerier.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport
{
class CRecordingStaticDataQuerier : public IStaticDataQuerier
{
public:
    struct CQuery
    {
        std::wstring command;
        int32_t firstInteger;
        CorePackageTypes::PackageKey resultKind;
        uint32_t timeoutMs;
    };
    struct CReply
    {
        CorePackageTypes::CPackagePtr result; // null: the query fails
        std::wstring failure;
    };

    void Answer(CorePackageTypes::CPackagePtr result) { replies.push_back({std::move(result), std::wstring()}); }
    void Fail(std::wstring failure) { replies.push_back({nullptr, std::move(failure)}); }

    bool QuerySingle(const CorePackageTypes::CTSCommand& command, CorePackageTypes::PackageKey resultKind,
                     uint32_t timeoutMs, CorePackageTypes::CPackagePtr& result, std::wstring& failure) override
    {
        queries.push_back({command.Command, command.IntegerArgs[0], resultKind, timeoutMs});
        if (replies.empty())
        {
            failure = L"Client timeout during query.";
            return false;
        }
        CReply reply = std::move(replies.front());
        replies.pop_front();
        result = std::move(reply.result);
        failure = std::move(reply.failure);
        return result != nullptr;
    }

    std::vector<CQuery> queries;
    std::deque<CReply> replies;
};
}

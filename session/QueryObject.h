#pragma once
// A named command with the query that runs it and what came of it: whether
// it was issued, whether the server answered "executed ok", the server's
// reply text, and a description of the outcome for messages. The sessions'
// query templates are built on it.

#include "packages/TSCommand.h"
#include "session/PureORDOQuery.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class CQueryObject
{
public:
    using CommandPtr = boost::intrusive_ptr<CorePackageTypes::CTSCommand>;
    // Runs the query on a connector: in practice the manager's Query bound
    // to one connector id.
    using Issuer = std::function<bool(CClientConnectionFunctor&)>;

    explicit CQueryObject(CommandPtr command);
    ~CQueryObject();
    CQueryObject(const CQueryObject&) = delete;
    CQueryObject& operator=(const CQueryObject&) = delete;

    // A command of the upper-case name with its first number and first text
    // parameters.
    static CommandPtr MakeCommand(const std::wstring& name, int32_t firstNumber = 0,
                                  const std::wstring& firstText = {});

    // Holds the query (replacing the one held), gives it the command and
    // issues it.
    void SetQuery(std::unique_ptr<CPureORDOQuery> query, const Issuer& issuer);
    // The held query's outcome; false without one.
    bool Succeeded() const;
    bool IsIssued() const noexcept { return m_issued; }
    // The handshake's text, or "<no additional information received from
    // server>".
    std::wstring GetServerReply() const;

    CorePackageTypes::CTSCommand& GetCommand() noexcept { return *m_command; }
    CPureORDOQuery* GetQuery() const noexcept { return m_query.get(); }

private:
    CommandPtr m_command;
    std::unique_ptr<CPureORDOQuery> m_query;
    bool m_issued = false;
};

// The outcome in words: "Failed to communicate with server", "Query completed
// successfully", or what the handshake said.
void DescribeQueryResult(const CQueryObject& query, std::wostream& out);

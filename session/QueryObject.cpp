#include "session/QueryObject.h"

#include "NetUtils/HandShakePackage.h"

CQueryObject::CQueryObject(CommandPtr command) : m_command(std::move(command)) {}

CQueryObject::~CQueryObject() = default;

CQueryObject::CommandPtr CQueryObject::MakeCommand(const std::wstring& name, int32_t firstNumber,
                                                   const std::wstring& firstText)
{
    CommandPtr command = CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(name));
    command->IntegerArgs[0] = firstNumber;
    command->StringArgs[0] = firstText;
    return command;
}

void CQueryObject::SetQuery(std::unique_ptr<CPureORDOQuery> query, const Issuer& issuer)
{
    m_query = std::move(query);
    m_issued = false;
    if (!m_query)
        return;
    m_query->SetPackage(m_command.get());
    m_issued = issuer && issuer(*m_query);
}

bool CQueryObject::Succeeded() const
{
    return m_query && m_query->Succeeded();
}

std::wstring CQueryObject::GetServerReply() const
{
    const TransportPackages::CHandShakePackage* handshake = m_query ? m_query->GetHandshake() : nullptr;
    if (handshake && !handshake->GetReplyText().empty())
        return handshake->GetReplyText();
    return L"<no additional information received from server>";
}

void DescribeQueryResult(const CQueryObject& query, std::wostream& out)
{
    if (!query.IsIssued())
    {
        out << L"Failed to communicate with server";
        return;
    }
    if (query.Succeeded())
    {
        out << L"Query completed successfully";
        return;
    }
    const TransportPackages::CHandShakePackage* handshake =
        query.GetQuery() ? query.GetQuery()->GetHandshake() : nullptr;
    if (!handshake)
    {
        out << L"Failed to receive a handshake from the server";
        return;
    }
    if (handshake->IsExecutedOk())
    {
        out << L"Query completed with a handshake of \"executed ok\"";
        return;
    }
    out << L"Received a handshake of type " << static_cast<unsigned>(handshake->GetTypeId()) << L": "
        << (handshake->GetReplyText().empty() ? std::wstring(L"<empty server reply message>")
                                              : handshake->GetReplyText());
}

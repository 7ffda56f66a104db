// A trading-server session's multi-action packages: conditioned, held back
// where an auction in progress obstructs them, sent in the envelope the
// server reads, and answered with one result per action.

#include "session/OrdoSession.h"

#include "NetUtils/HandShakePackage.h"
#include "actions/FailedActionResult.h"
#include "actions/MultiActionConditioner.h"
#include "actions/MultiActionRecord.h"
#include "session/AuctionObstructionCheck.h"
#include "session/ClientConnectionMgr.h"
#include "session/InstrumentsInvolvedCollector.h"
#include "session/SessionTradingDB.h"
#include "session/SingleQueryTemplate.h"
#include "session/UserInterfaceHooks.h"

#include <vector>

namespace Zentry::ServerConnection
{
namespace
{
constexpr const wchar_t* kNoServerText = L"Failed to execute the action. Could not communicate with the server.";
constexpr const wchar_t* kTooFewResultsText = L"The server returned fewer results than actions.";
constexpr const wchar_t* kObstructedSuffix = L" failed due to an auction in progress.";

bool IsFailure(const CMultiActionResult& result)
{
    return dynamic_cast<const CFailedActionResult*>(result.GetData()) != nullptr;
}

CMultiActionResult FailedResult(const std::wstring& text)
{
    CMultiActionResult result;
    result.SetData(std::make_unique<CFailedActionResult>(text));
    return result;
}
}

bool COrdoSession::ExecuteActions(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package,
                                  std::wstring& text, boost::intrusive_ptr<CMultiActionResults>& results,
                                  int32_t& status)
{
    if (IsRetired())
    {
        // Nothing goes to the server of a session whose account went.
        status = ExecutionServerError;
        text = kDisconnectedText;
        return false;
    }
    CWaitCursor cursor(GetUserInterface());
    if (!package)
        package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    if (m_conditioner)
        m_conditioner->Condition(*package);
    status = ExecutionServerError;

    CSingleQueryTemplate<CMultiActionResults> query(kCommandTimeout);

    // The actions an auction in progress holds back: each one when the
    // actions are independent, else all of them once one is.
    auto& actions = package->GetActions();
    std::vector<bool> obstructed(actions.size(), false);
    bool anyObstructed = false;
    {
        CAuctionObstructionCheck check(
            std::make_shared<CInstrumentsInvolvedCollector::CZQRecordRegPriceToInstrumentMapper>(GetRecordReg()),
            &GetSessionTradingDB().GetInstrumentStates());
        const bool independent = package->HasOptions(CoreActionTypes::IndependentActions);
        for (size_t index = 0; index < actions.size(); ++index)
        {
            if (!actions[index] || !check.IsActionObstructedByAuction(*actions[index]))
                continue;
            anyObstructed = true;
            if (!independent)
            {
                obstructed.assign(actions.size(), true);
                break;
            }
            obstructed[index] = true;
        }
    }

    // What goes to the server: the package's header with the actions not
    // held back.
    auto sent = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(package->GetLabel()));
    sent->SetOptions(package->GetOptions());
    sent->SetFlags(package->GetFlags());
    sent->SetOwnerWord(package->GetOwnerWord());
    for (size_t index = 0; index < actions.size(); ++index)
        if (!obstructed[index] && actions[index])
            sent->AddAction(actions[index]->Clone());
    sent->SetLegacyEnvelope(GetSessionTradingDB().GetServerVersionWord() < kCurrentEnvelopeVersion);
    const size_t sentCount = sent->GetActions().size();

    bool reached = true;
    std::wstring reply;
    boost::intrusive_ptr<CMultiActionResults> serverResults;
    if (sentCount > 0)
    {
        query.SetPackage(sent.get());
        try
        {
            GetQuerier().Query(GetConnectorId(), query);
        }
        catch (const ClientConnection::XBadConnector&)
        {
            // No connector: nothing ran.
        }
        if (const TransportPackages::CHandShakePackage* handshake = query.GetHandshake())
        {
            switch (handshake->GetTypeId())
            {
            case 3:
                status = ExecutionSucceeded;
                break;
            case 5:
            case 11:
                status = ExecutionFailed;
                break;
            default:
                break;
            }
            reply = handshake->GetReplyText();
        }
        else
        {
            reply = kNoServerText;
            reached = false;
        }
        serverResults = query.TakeResult();

        // An execution the server answered with fewer results than actions
        // sent did not succeed: the actions without a result failed.
        const size_t received = serverResults ? serverResults->GetRecords().size() : 0;
        if (status == ExecutionSucceeded && received < sentCount)
        {
            status = ExecutionServerError;
            const std::wstring missing =
                received == 0 && !query.GetErrorText().empty() ? query.GetErrorText() : kTooFewResultsText;
            reply = reply.empty() ? missing : reply + L"\n" + missing;
            if (!serverResults)
                serverResults = CorePackageTypes::AdoptPackage(new CMultiActionResults());
            auto& entries = serverResults->GetRecords();
            while (entries.size() < sentCount)
                entries.push_back(FailedResult(missing));
        }
    }

    if (anyObstructed)
    {
        if (!results)
            results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        auto& entries = results->GetRecords();
        entries.resize(actions.size());
        size_t next = 0;
        std::wstring obstruction;
        for (size_t index = 0; index < actions.size(); ++index)
        {
            if (obstructed[index])
            {
                const std::wstring line = std::wstring(actions[index] ? actions[index]->GetName() : L"") + kObstructedSuffix;
                if (!IsFailure(entries[index]))
                    entries[index].SetData(std::make_unique<CFailedActionResult>(line));
                if (!obstruction.empty())
                    obstruction += L"\n";
                obstruction += line;
                status = ExecutionObstructedByAuction;
            }
            else if (serverResults && next < serverResults->GetRecords().size())
                entries[index] = serverResults->GetRecords()[next++];
        }
        text = reply;
        if (!text.empty())
            text += L"\n";
        text += obstruction;
    }
    else
    {
        results = serverResults;
        text = reply;
    }
    return reached;
}

bool COrdoSession::TryExecuteActions(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package,
                                     std::wstring& text)
{
    int32_t status = ExecutionServerError;
    boost::intrusive_ptr<CMultiActionResults> results;
    const bool reached = ExecuteActions(std::move(package), text, results, status);
    return reached && status == ExecutionSucceeded && results &&
           CMultiActionResult::AllSucceeded(results->GetRecords(), results->GetRecords().size());
}
}

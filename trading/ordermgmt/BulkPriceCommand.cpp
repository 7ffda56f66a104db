#include "trading/ordermgmt/BulkPriceCommand.h"

#include "actions/FailedActionResult.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "session/ZQRecordReg.h"
#include "settings/PersistableDispatch.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/dialogs/MultiError.h"

#include <QWidget>
#include "records/ZQRecord.h"

using Zentry::ServerConnection::COrdoSession;

namespace BulkPriceCommand
{
namespace
{
constexpr uint32_t kCaptionStringId = 2033;
// The instrument aliases that name the two sides.
constexpr int32_t kBidSideAlias = 0;
constexpr int32_t kAskSideAlias = 1;
}

boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> MakePackage()
{
    return CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kPackageLabel));
}

COutcome Send(COrdoSession& session, boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package,
              boost::intrusive_ptr<CMultiActionResults>& results, bool keepCopy)
{
    COutcome outcome;
    outcome.actionCount = package->GetActions().size();
    if (keepCopy)
        outcome.sent = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(*package));
    package->SetOptions(package->GetOptions() | CoreActionTypes::IndependentActions);
    outcome.executed = session.ExecuteActions(std::move(package), outcome.text, results, outcome.status);
    return outcome;
}

bool NeedsReport(const COutcome& outcome, const CMultiActionResults* results)
{
    if (outcome.status != COrdoSession::ExecutionSucceeded || !results)
        return true;
    return !CMultiActionResult::AllSucceeded(results->GetRecords(), outcome.actionCount);
}

std::wstring DescribePrice(COrdoSession& session, const CZQRecord& record)
{
    std::wstring text;
    const CClientTradingDB& database = session.GetTradingDB();
    database.GetInstCollection().GetLocatorDisplayName(record.GetInstLocator(), session.GetServerTime(), text);
    const int32_t alias = record.GetSide() == kBidSide ? kBidSideAlias : kAskSideAlias;
    return text + L" (" + database.GetAliasForInstrument(record.GetInstLocator().GetInstrumentId(), alias) + L")";
}

std::wstring DescribeAction(COrdoSession& session, const CoreActionTypes::CBaseAction& action)
{
    const CZQRecord* record = nullptr;
    if (const auto* insert = dynamic_cast<const CPriceInsAction*>(&action))
        record = insert->GetRecord();
    else if (const auto* update = dynamic_cast<const CPriceUpdAction*>(&action))
        record = update->GetNewRecord();
    else if (const auto* erase = dynamic_cast<const CPriceDelAction*>(&action))
        record = std::as_const(session).GetRecordReg().Find(erase->GetPriceLocator());
    return record ? DescribePrice(session, *record) : std::wstring();
}

std::vector<std::wstring> FailureLines(COrdoSession& session, const CoreActionTypes::CMultiActionRecord* package,
                                       const CMultiActionResults& results, const std::vector<std::wstring>& heldBack)
{
    std::vector<std::wstring> lines = heldBack;
    const size_t actions = package ? package->GetActions().size() : 0;
    const auto& records = results.GetRecords();
    // One result per action in the package's order; results beyond the
    // actions have nothing to describe.
    for (size_t i = 0; i < records.size() && i < actions; ++i)
        if (const auto* failed = dynamic_cast<const CFailedActionResult*>(records[i].GetData()))
            lines.push_back(DescribeAction(session, *package->GetActions()[i]) + L": " + failed->GetErrorMessage());
    if (lines.empty())
        lines.push_back(std::wstring(actions == 0 ? L"All" : L"Some") + L" update actions failed.");
    return lines;
}

void ShowError(const std::wstring& text, void* owner)
{
    if (!owner)
        return;
    std::wstring caption;
    TryLoadStringResource(kCaptionStringId, caption);
    platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR, owner);
}

void ShowFailureList(const std::vector<std::wstring>& lines, void* owner)
{
    CMultiError dialog(L"Update Action Failed", 0, lines, static_cast<QWidget*>(owner));
    dialog.DoModal();
}

void ReportFailures(COrdoSession& session, const CoreActionTypes::CMultiActionRecord* package,
                    const CMultiActionResults* results, const std::vector<std::wstring>& heldBack, void* owner)
{
    if (!results)
    {
        ShowError(L"An error has occurred. The command result is unknown.", owner);
        if (!heldBack.empty())
            ShowFailureList(heldBack, owner);
        return;
    }
    ShowFailureList(FailureLines(session, package, *results, heldBack), owner);
}
}

#pragma once
// What the bulk price commands share: sending their one "Zentry: Order Book"
// package and reporting what failed in the "Update Action Failed" list.
// Window thread only.

#include "actions/MultiActionResults.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <string>
#include <vector>

class CZQRecord;
namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace BulkPriceCommand
{
inline constexpr const wchar_t* kPackageLabel = L"Zentry: Order Book";

struct COutcome
{
    // The server answered the command.
    bool executed = false;
    // 0 success, 1 and 2 failures, 3 held back by an auction in progress.
    int32_t status = 0;
    std::wstring text;
    // How many actions the package held.
    size_t actionCount = 0;
    // The package as sent, kept for the report (only when asked for).
    boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> sent;
};

// An empty package with the commands' label.
boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> MakePackage();

// Sends the package (independent actions) through the session and waits for
// the answer; keepCopy keeps a copy of it in the outcome for the report.
COutcome Send(Zentry::ServerConnection::COrdoSession& session,
              boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package,
              boost::intrusive_ptr<CMultiActionResults>& results, bool keepCopy);

// Whether an executed command calls for the report: a failing status, no
// results, or a result that failed.
bool NeedsReport(const COutcome& outcome, const CMultiActionResults* results);

// "Instrument (Side)" for a price: the instrument's name at the session's
// server time and the instrument's own name of the price's side.
std::wstring DescribePrice(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record);
// The description of a price action: of the new record of an insert or
// update, of the live record a delete removes; empty otherwise.
std::wstring DescribeAction(Zentry::ServerConnection::COrdoSession& session, const CoreActionTypes::CBaseAction& action);

// The lines of the report: first the lines of what was held back before
// sending, then one line per failed result ("description: message"); when
// neither gave a line the package's failure as a whole ("All update actions
// failed." for an empty package, else "Some update actions failed.").
std::vector<std::wstring> FailureLines(Zentry::ServerConnection::COrdoSession& session,
                                       const CoreActionTypes::CMultiActionRecord* package,
                                       const CMultiActionResults& results, const std::vector<std::wstring>& heldBack);

// The failure report. Without results an error box over the owner window
// ("An error has occurred. The command result is unknown.", nothing without
// an owner), followed by the held-back lines when there are any; otherwise
// the error list of FailureLines. Returns when the list is closed.
void ReportFailures(Zentry::ServerConnection::COrdoSession& session,
                    const CoreActionTypes::CMultiActionRecord* package, const CMultiActionResults* results,
                    const std::vector<std::wstring>& heldBack, void* owner);
// The error list alone, titled "Update Action Failed".
void ShowFailureList(const std::vector<std::wstring>& lines, void* owner);
// An error box over the owner window with the program's caption; nothing
// without an owner.
void ShowError(const std::wstring& text, void* owner);
}

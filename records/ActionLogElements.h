#pragma once
// Small log elements shared by every action and record that describes itself
// in the action log, and the names of the bid/ask side values they print.

#include "foundation/XMLDataFormat.h"

#include <cstdint>
#include <memory>

class CActionTarget;
class CInstLocator;
class CIDAndLocatorResolutionDB;

// "<Undefined Bid/Ask Value>" for 0, "Bid" for 1, "Ask" for 2, "Bid|Ask" for 3,
// "<Unknown Bid/Ask Value>" otherwise.
const wchar_t* GetBidAskName(int32_t side) noexcept;

// "INSTRUCTEDBY" with the signed attributes "BrokerCompanyID", "CompanyID",
// "UserID", "AccountID" (only for an account id above 0) and
// "PerformedByUserID".
std::unique_ptr<CXMLDataFormat::CXMLTag> CreateInstructedByElement(const CActionTarget& target);

// "INSTRUMENT" with the unsigned attributes "ID", "FirstSeqID",
// "FirstSeqItemID", "SecondSeqID", "SecondSeqItemID" (the locator's flags are
// not logged) and the instrument's display name as its text.
std::unique_ptr<CXMLDataFormat::CXMLTag> CreateInstrumentElement(const CInstLocator& instrument,
                                                                 const CIDAndLocatorResolutionDB& resolver);

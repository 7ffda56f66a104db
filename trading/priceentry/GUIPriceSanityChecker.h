#pragma once
// The interactive sanity check of an order about to be sent: runs the price
// model's sanity check on the working record, words the failing check's code
// in the instrument's own vocabulary, refuses hard failures with an error
// box, lets the user overrule the two warnings (outside the sane range, off
// the market), and asks before an order that crosses the market or whose
// hidden price delta takes it out of the instrument's range.
// Window thread only; one checker per record, on the stack.

#include "prices/registry/PriceSanityChecker.h"
#include "records/InstrumentPropertiesRecord.h"

#include <string>

class CClientTradingDB;
class CGeneralSettings;
class CInstCollection;
class CSortAwareRecordReg;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CGUIPriceSanityChecker
{
public:
    // matchingEngine: the record's engine matches automatically (engine type
    // 3 or 6); the spread rule then looks at the own company's prices only.
    // The record, session, settings and parent window must outlive the
    // checker; parent may be null.
    CGUIPriceSanityChecker(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                           bool matchingEngine, const CGeneralSettings& settings, void* parent);
    // The same against another registry than the session's (a bulk
    // command's copies of the live prices); it must outlive the checker.
    CGUIPriceSanityChecker(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                           const CSortAwareRecordReg& registry, bool matchingEngine, const CGeneralSettings& settings,
                           void* parent);
    virtual ~CGUIPriceSanityChecker();

    // The price model's check: true with 0, or false with the first failing
    // check's code.
    bool Check(int32_t& code);
    // The code's message (an empty text for 0); false, the text untouched,
    // for a code that has none.
    bool FormatFailure(int32_t code, std::wstring& text) const;
    // Shows the code's message; true only when the user accepts a warning.
    bool ReportFailure(int32_t code) const;
    // Asks before a firm order that crosses the best opposite price, when the
    // user wants that warning; true to go on.
    bool CheckCrossesMarket() const;
    // Asks before a hidden-quantity order whose worsened price leaves the
    // instrument's range; true to go on.
    bool ConfirmHiddenPriceWorsening() const;

    // The whole interactive check of one record in the order the price
    // object runs it: the check and its report, then both confirmations.
    // True when the record may be sent.
    static bool Run(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session, bool matchingEngine,
                    const CGeneralSettings& settings, void* parent);

private:
    std::wstring Alias(int32_t field) const;
    std::wstring Price(const CZQRecord::CPrice& price) const;
    std::wstring Quantity(const CZQRecord::CQuantity& quantity) const;
    std::wstring PriceLimitText(const std::wstring& label, const CZQRecord::CPrice& value) const;

    const CZQRecord& m_record;
    const CClientTradingDB& m_database;
    const CInstCollection& m_instruments;
    const CGeneralSettings& m_settings;
    void* m_parent;
    bool m_matchingEngine;
    // The resolved properties of the record's instrument from its broker's
    // tree: what the checks apply and what the messages quote.
    InstrumentProperties::CRecord m_properties;
    CPriceSanityChecker m_checker;
};

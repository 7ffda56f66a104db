#pragma once
// Small functions that the trading objects of the grid (instrument group,
// instrument details, order book) share with the price-cell menu and the
// manual deal code: the keypad commands that stand for typing on a price
// cell, the text of one attribute of an instrument, the name of its current
// trading session, and the filling of an instrument group row's
// price-summary and deal-summary cells. None keeps
// state of its own. Window thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gridmodel/GXGridCore.h"

class CBaseInterest;
class CClientTradingDB;
class CInstLocator;
struct CInterestContext;
namespace gridmodel
{
class CGXStyle;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// The commands that type a digit (0 to 9), a minus sign or a decimal point
// on a grid cell.
inline constexpr uint32_t kFirstKeypadCommand = 65562;
inline constexpr uint32_t kKeypadMinusCommand = 65572;
inline constexpr uint32_t kKeypadPointCommand = 65573;

bool IsKeypadCommand(uint32_t commandId) noexcept;
// '0' to '9', '-' or '.' for a keypad command; 0 for any other id.
wchar_t GetKeypadCharacter(uint32_t commandId) noexcept;

// The text of the attribute at the index of the instrument's price format:
// the value the server pushed for the instrument when the session holds one,
// else the format's default; empty when the format has no such attribute.
std::wstring GetInstrumentAttributeText(const Zentry::ServerConnection::COrdoSession& session,
                                        const CInstLocator& locator, size_t index);
// The name of the trading session the locator's series of sessions is in
// now; empty when the instrument has no series or the database does not
// hold it.
std::wstring GetCurrentSessionName(const CClientTradingDB& database, const CInstLocator& locator);

// What the instrument group and instrument details objects hand their
// attribute columns; it owns nothing.
struct CGridDisplayContext
{
    CInterestContext* context = nullptr;
    CBaseInterest* object = nullptr;
    bool flag = false;
};

// A summary row's figures: the values of its price summaries (plain or
// implied) and of its deal summaries of a side, and the display decimals
// (pair 0 for quantities, pair 1 for prices).
class ISummaryRowProvider
{
public:
    virtual ~ISummaryRowProvider() = default;
    // kind: 0 quantity, 1 value; side 0 bid, 1 ask; selector 1 to 3.
    virtual bool GetPriceSummaryValue(int32_t kind, int32_t side, int32_t selector, bool implied,
                                      double& value) const = 0;
    // kind: 0 quantity, 1 value, 2 count.
    virtual bool GetDealSummaryValue(int32_t kind, int32_t side, int32_t selector, double& value) const = 0;
    virtual void GetDisplayDecimals(int pair, uint8_t& minimum, uint8_t& maximum) const = 0;
};

// The object whose row is filled: its field list, the implied flag of a
// column and the styling of a cell.
class ISummaryRowObject
{
public:
    virtual ~ISummaryRowObject() = default;
    virtual size_t GetSummaryColumnCount() const = 0;
    // False for a column the list cannot give.
    virtual bool GetSummaryColumnField(size_t column, int32_t& fieldId, int32_t& extra) const = 0;
    virtual bool IsSummaryColumnImplied(size_t column) const = 0;
    virtual void SetSummaryCellStyle(gridmodel::ROWCOL row, size_t column, const gridmodel::CGXStyle& style) = 0;
};

// How a summary field reads: the value kind, the side, the selector and
// whether it is a deal-summary field. False for an id that names no summary
// figure, or that takes its selector from an extra value of 0.
struct CSummaryFieldClass
{
    int32_t kind = 0;
    int32_t side = 0;
    int32_t selector = 0;
    bool deal = false;
};
bool ClassifySummaryField(int32_t fieldId, int32_t extra, CSummaryFieldClass& result) noexcept;

// Whether numbers are right-justified (the general setting RightJustifyNumbers).
bool RightJustifiesNumbers();

// Fills the row's summary cells, one per column of the object's field list:
// the number with its decimals (right-justified when rightJustify), or an
// empty cell without a value; the font marks a session that is not
// connected.
void FillSummaryCells(const Zentry::ServerConnection::COrdoSession& session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row, bool rightJustify);
// The same with the general setting RightJustifyNumbers.
void FillSummaryCells(const Zentry::ServerConnection::COrdoSession& session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row);
// The same for an object that may have lost its session: without one its
// cells show as those of a session that is not connected.
void FillSummaryCells(const Zentry::ServerConnection::COrdoSession* session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row);

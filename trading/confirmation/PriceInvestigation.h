#pragma once
// The investigation of an ordinary price: a pair list window of the price's
// fields as they are at that moment (identity, instrument, state, price,
// quantities, parties, times, validity, attributes, account, free text),
// with a buy or sell picture. Rows whose value is empty are left out.
// Window thread only.

#include "ui/dialogs/PairListDlg.h"

#include <string>

class CMwiMarshaller;
class CZQRecord;
class QWidget;
namespace Zentry::ServerConnection
{
class ISessionTradingDB;
}

// Window texts of the investigations.
namespace PriceInvestigation
{
inline constexpr uint32_t kIconId = 99;
// The alias field that names a price of the instrument ("Order").
inline constexpr int32_t kOrderAlias = 28;

// "Investigate " and the instrument's alias for an order.
std::wstring MakeTitle(const Zentry::ServerConnection::ISessionTradingDB& database, const CZQRecord& price);
// The rows, in order, without those whose value is empty. The settlement
// price is listed only with the flag.
CPairListDlg::Pairs BuildRows(Zentry::ServerConnection::ISessionTradingDB& database, const CZQRecord& price,
                              bool withSettlement);
}

// Opens the window over the owner and answers it. Throws the pair list's
// window exceptions when it cannot be made.
CPairListDlg* ShowPriceInvestigation(CMwiMarshaller* marshaller, Zentry::ServerConnection::ISessionTradingDB& database,
                                     const CZQRecord& price, bool withSettlement, QWidget* owner);

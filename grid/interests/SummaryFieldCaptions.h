#pragma once
// The two summary field families several trading objects offer: price
// summary fields (2000 to 2048: the best and total values of an
// instrument's live prices) and deal summary fields (1000 to 1118: the
// instrument's trading today and its last trades), their captions in the
// catalogues, and how their ids classify.

#include <cstdint>

class CInterestFieldList;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// Appends the 16 either-side price summary fields; unless eitherOnly their
// captions end in "(Either)" and the bid fields, then the ask fields follow.
void AddPriceSummaryFieldCaptions(CInterestFieldList& list, bool eitherOnly);
// Appends the deal summary fields, each followed by its (PS) field; the
// paid and given fields unless eitherOnly. "Last Traded Broker" needs a
// session whose server supplies the broker (trading database flag 4), the
// best and worst traded prices a session of a server of version 8.2 or
// later; session is null for an account that has none.
void AddDealSummaryFieldCaptions(const Zentry::ServerConnection::COrdoSession* session, CInterestFieldList& list,
                                 bool eitherOnly);

bool IsPriceSummaryField(int32_t fieldId) noexcept;
bool IsDealSummaryField(int32_t fieldId) noexcept;
// 1 bid, 2 ask, 3 either for a price summary id.
int32_t GetPriceSummaryFieldSide(int32_t fieldId) noexcept;
// 1 paid, 2 given, 3 any other for a deal summary id.
int32_t GetDealSummaryFieldSide(int32_t fieldId) noexcept;
// 2 for the (PS) fields (the deal summary's second value set), else 1.
int32_t GetDealSummaryFieldKind(int32_t fieldId) noexcept;
// Totals of quantity or of value rather than values of one price.
bool IsPriceSummaryQuantityTotal(int32_t fieldId) noexcept;
bool IsPriceSummaryValueTotal(int32_t fieldId) noexcept;
// The trader's best price and quantity on either side.
bool IsTradersBestField(int32_t fieldId) noexcept;

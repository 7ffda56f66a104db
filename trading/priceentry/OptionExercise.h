#pragma once
// Exercising an option instrument and its product information: whether the
// user may exercise it now, the quantity rules of the exercise dialog, the
// one option exercise action sent to the server, and the instrument's
// product page text. Window thread only.

#include "foundation/TolerantDouble.h"
#include "records/InstrumentPropertiesRecord.h"

#include <cstdint>
#include <string>

class CClientTradingDB;
class CInstLocator;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

enum EOptionExerciseCheck : int32_t
{
    OptionExerciseNotOffered = 0,
    OptionExerciseAllowed = 1,
    OptionExerciseNotAllowedNow = 2,
};

// The first failing rule decides, its reason in the text (emptied when the
// exercise is allowed). A Trader Read Only enters no orders and exercises
// nothing.
EOptionExerciseCheck CheckOptionExercise(const CInstLocator& instrument, const CClientTradingDB& database,
                                         std::wstring& text);
// The state of the price menu's exercise item: the check's answer (1
// enabled, 2 greyed, 0 the item keeps its default state).
int32_t GetOptionExerciseAccess(const Zentry::ServerConnection::COrdoSession& session,
                                const CInstLocator& instrument);

// The quantity rules of an exercise: the manual-deal block's where the
// instrument has one, else the normal block's; and the quantity display
// format.
struct COptionExerciseQuantityRules
{
    double minimum = 0;
    double maximum = 0;
    double increment = 0;
    double defaultQuantity = 0;
    InstrumentProperties::CDisplayFormat format;
};
COptionExerciseQuantityRules GetOptionExerciseQuantityRules(const CClientTradingDB& database,
                                                            const CInstLocator& instrument);
// The value within the limits (at the format's decimals) and a multiple of
// the increment within 1e-7 (a step that is not above zero takes only 0);
// false with the user's message.
bool ValidateExerciseQuantity(const COptionExerciseQuantityRules& rules, double value, std::wstring& text);

// Whom the exercise is for; the ids go to the server as they stand.
struct COptionExerciseParties
{
    int32_t brokerId = 0;
    int32_t companyId = 0;
    int32_t userId = 0;
    int32_t traderId = 0;
    int32_t accountId = 0;
    bool ignoreSession = false;
};
// One option exercise action in a multi-action package labelled
// "Zentry: Option Exercise", waited for; false with the failure text. The
// tag of the quantity is its number of decimal places.
bool SendOptionExercise(Zentry::ServerConnection::COrdoSession& session, std::wstring& failure,
                        const CInstLocator& instrument, const CTolerantDouble& quantity,
                        const COptionExerciseParties& parties);

// The instrument's definition text in the session's own properties: the
// product page, optionally after a placement.
std::wstring GetProductInformation(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument);
bool HasProductInformation(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument);

#include "grid/objects/PriceStateChangeScan.h"

#include "grid/objects/FrontEndPrice.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/ZQRecordReg.h"
#include "session/SessionTradingDB.h"

using Zentry::ServerConnection::ISessionTradingDB;

using Zentry::ServerConnection::COrdoSession;

CPriceStateChanges PriceStateChangeScan(const COrdoSession& session, const std::vector<CPriceLocator>& locators)
{
    CPriceStateChanges changes;
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    for (const CPriceLocator& locator : locators)
    {
        const CZQRecord* record = session.GetRecordReg().Find(locator);
        if (!record)
            continue;
        const CInstLocator& instrument = record->GetInstLocator();
        const auto permits = [&](uint32_t state) {
            return database.HasExtendedPropertyFlags(instrument, record->GetBrokerCompanyId(), state);
        };
        switch (record->GetState())
        {
        case ZQS_FIRM:
            changes.mayBeWithheld = changes.mayBeWithheld || permits(ZQS_WITHHELD);
            changes.mayBecomeIndicative = changes.mayBecomeIndicative || permits(ZQS_INDICATIVE);
            break;
        case ZQS_INDICATIVE:
            changes.mayBecomeFirm = changes.mayBecomeFirm || permits(ZQS_FIRM);
            changes.mayBeWithheld = changes.mayBeWithheld || permits(ZQS_WITHHELD);
            break;
        case ZQS_WITHHELD:
            changes.mayBecomeFirm = changes.mayBecomeFirm || permits(ZQS_FIRM);
            changes.mayBecomeIndicative = changes.mayBecomeIndicative || permits(ZQS_INDICATIVE);
            break;
        case ZQS_STOP_ORDER:
        case ZQS_TAKE_PROFIT_ORDER:
            changes.mayBeWithheld = changes.mayBeWithheld || permits(ZQS_WITHHELD);
            changes.mayBecomeFirm = false;
            changes.mayBecomeIndicative = false;
            break;
        default:
            break;
        }
        if (!database.InstrumentStateAllows(instrument, StateAllowOrderEntry))
            changes.mayBecomeFirm = false;
    }
    return changes;
}

#include "features/watchlist/WatchListSheetServices.h"

#include "grid/interests/InterestContext.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "prices/registry/TopOfBookRegistry.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/InterestFieldList.h"

namespace
{
constexpr uint32_t kNoWatchListColumnsFlag = 0x1;

int AttributeKind(uint32_t type)
{
    switch (type)
    {
    case DataTypeInteger:
    case DataTypeDouble:
    case DataTypeMultiDouble:
        return 1;
    case DataTypeDateTime:
    case DataTypeMultiDateTime:
        return 2;
    default:
        return 0;
    }
}
}

Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>* CWatchListSheetServices::GetEventPublisher()
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    return context ? context->Sessions : nullptr;
}

void CWatchListSheetServices::AddTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator)
{
    if (CInterestContext* context = CInterestContext::GetProcessWide(); context && context->TopOfBook)
        context->TopOfBook->AddRequest(static_cast<int32_t>(accountKey), locator);
}

void CWatchListSheetServices::RemoveTopOfBookRequest(uint32_t accountKey, const CInstLocator& locator)
{
    if (CInterestContext* context = CInterestContext::GetProcessWide(); context && context->TopOfBook)
        context->TopOfBook->RemoveRequest(static_cast<int32_t>(accountKey), locator);
}

std::vector<CWatchListColumns::CAttribute> CWatchListSheetServices::CollectAttributeColumns(
    const CClientTradingDB& database)
{
    std::vector<CWatchListColumns::CAttribute> attributes;
    const std::set<int32_t> used = database.GetInstCollection().CollectUsedPriceFormats(database.GetBPFAssociations());
    for (const auto& [formatId, record] : database.GetPriceFormats())
    {
        if (!record || (record->GetValue() & kNoWatchListColumnsFlag) != 0 || used.count(record->GetFormatId()) == 0)
            continue;
        const CDataTypeDefContainer& format = record->GetDefinition();
        for (size_t n = 0; n < format.GetDefinitionCount(); ++n)
            if (const CDataTypeDef* definition = format.GetDefinition(n);
                definition && definition->IsInstrumentPhase())
                attributes.emplace_back(definition->Label, AttributeKind(definition->GetType()));
    }
    return attributes;
}

std::vector<CWatchListColumns::CAttribute> CWatchListSheetServices::CollectAttributeColumns(uint32_t accountKey)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session =
        context ? context->FindSession(static_cast<int32_t>(accountKey)) : nullptr;
    if (!session)
        return {};
    return CollectAttributeColumns(session->GetTradingDB());
}

std::vector<CWatchListColumns::CField> CWatchListSheetServices::GetSummaryFields(uint32_t accountKey)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session =
        context ? context->FindSession(static_cast<int32_t>(accountKey)) : nullptr;
    CInterestFieldList list;
    AddDealSummaryFieldCaptions(session, list, true);
    std::vector<CWatchListColumns::CField> fields;
    for (const auto& field : list.GetFields())
        fields.emplace_back(field.first, field.second);
    return fields;
}

#include "features/watchlist/WatchListInterest.h"

#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/InterestSummaryDisplay.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/workbook/WatchListSheet.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using Zentry::ServerConnection::COrdoSession;

CWatchListInterest::CWatchListInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                       ROWCOL left, CWatchListSheet& sheet)
    : CBaseInterest(kWatchListInterestId, context, grid, top, left), m_sheet(sheet)
{
    Rebuild();
    Register();
}

CWatchListInterest::CWatchListInterest(const CWatchListInterest& other)
    : CBaseInterest(other), IWatchListInterest(), m_sheet(other.m_sheet), m_fields(other.m_fields),
      m_attributeNames(other.m_attributeNames), m_instruments(other.m_instruments)
{
    Register();
}

CWatchListInterest::~CWatchListInterest() { Unregister(); }

void CWatchListInterest::Register()
{
    if (GetContext() && GetContext()->InterestReg)
    {
        GetContext()->InterestReg->Register(static_cast<IWatchListInterest&>(*this));
        m_registered = true;
    }
}

void CWatchListInterest::Unregister()
{
    if (m_registered && GetContext() && GetContext()->InterestReg)
        GetContext()->InterestReg->Unregister(static_cast<IWatchListInterest&>(*this));
    m_registered = false;
}

int32_t CWatchListInterest::GetAccountId() const { return static_cast<int32_t>(m_sheet.GetSetAccount()); }

std::vector<const CWatchListColumn*> CWatchListInterest::GetVisibleColumns(CWatchListSheet& sheet)
{
    std::vector<const CWatchListColumn*> columns;
    for (const CWatchListColumnPtr& column : sheet.GetColumns().GetColumns())
        if (column && column->IsVisible())
            columns.push_back(column.get());
    return columns;
}

void CWatchListInterest::Rebuild()
{
    // The registry indexes the object by its account: it registers again
    // under the set's account.
    const bool registered = m_registered;
    if (registered)
        Unregister();
    m_fields.Clear();
    m_attributeNames.clear();
    for (const CWatchListColumn* column : GetVisibleColumns(m_sheet))
    {
        if (column->IsNative())
            m_fields.AddField(column->GetNativeId(), 0);
        else
        {
            m_fields.AddField(kAttributeFieldBase + static_cast<int32_t>(m_attributeNames.size()), 0);
            m_attributeNames.push_back(column->GetCaption());
        }
    }
    m_instruments = m_sheet.GetInstSet().GetInstruments();
    if (registered)
        Register();
}

void CWatchListInterest::WriteValues(const CInterestRefresh* refresh)
{
    COrdoSession* session = GetContext() ? GetContext()->FindSession(GetAccountId()) : nullptr;
    if (!session)
    {
        RefreshFields();
        return;
    }
    CInterestDealSummaryDisplay summaries(GetContext(), *this, false, CInterestDealSummaryDisplay::ArrowIndicators);
    for (uint32_t item = 0; item < m_instruments.size(); ++item)
    {
        summaries.WriteFields(*session, m_instruments[item], item, refresh);
        WriteAttributes(*session, m_instruments[item], item);
    }
}

void CWatchListInterest::WriteAttributes(COrdoSession& session, const CInstLocator& locator, uint32_t item)
{
    if (m_attributeNames.empty())
        return;
    const PrcFmt::CDataTypeDefCollection& formats =
        session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    const CDataTypeDefContainer* primary = formats.GetFormatCount() >= 2 ? &formats.GetPrimaryFormat() : nullptr;
    for (uint32_t position = 0; position < m_fields.GetCount(); ++position)
    {
        int32_t fieldId = 0;
        int32_t side = 0;
        m_fields.GetAt(position, fieldId, side);
        if (fieldId < kAttributeFieldBase)
            continue;
        const std::wstring& name = m_attributeNames[static_cast<size_t>(fieldId - kAttributeFieldBase)];
        std::wstring text;
        for (size_t index = 0; primary && index < primary->GetDefinitionCount(); ++index)
            if (const CDataTypeDef* definition = primary->GetDefinition(index);
                definition && definition->Label == name)
            {
                text = GetInstrumentAttributeText(session, locator, index);
                break;
            }
        gridmodel::CGXStyle style;
        style.SetValue(text);
        ApplyFieldStyle(item, position, style, gridmodel::modifyOverride);
    }
}

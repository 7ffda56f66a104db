#include "grid/objects/GridCellUtils.h"

#include "foundation/PrecisionDouble.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/GridCellText.h"
#include "records/AttribValueList.h"
#include "packages/TradingSession.h"
#include "records/BlobField.h"
#include "session/OrdoSession.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <initializer_list>
#include <vector>

namespace
{
// The side of both counterparties when an attribute's text is asked for.
constexpr int32_t kBothSides = 3;

bool IsSummaryIdAmong(int32_t id, std::initializer_list<int32_t> ids) noexcept
{
    for (const int32_t candidate : ids)
        if (candidate == id)
            return true;
    return false;
}

bool IsSummaryIdInRange(int32_t id, int32_t first, int32_t last) noexcept
{
    return id >= first && id <= last;
}

// Price-summary ids: kind, side and (0 when the column's extra value must
// give it) selector; false for any other id.
bool ClassifyPriceSummaryField(int32_t id, CSummaryFieldClass& result) noexcept
{
    if (IsSummaryIdAmong(id, {4, 6, 36, 38, 2040, 2042}) || IsSummaryIdInRange(id, 2008, 2011))
        result.kind = 0;
    else if (IsSummaryIdInRange(id, 2028, 2031) || id == 2041 || id == 2043)
        result.kind = 1;
    else
        return false;
    result.side = IsSummaryIdAmong(id, {2010, 2011, 2030, 2031, 2042, 2043}) ? 1 : 0;
    if (IsSummaryIdAmong(id, {2008, 2010, 2028, 2030}))
        result.selector = 1;
    else if (IsSummaryIdAmong(id, {2009, 2011, 2029, 2031}))
        result.selector = 2;
    else if (IsSummaryIdInRange(id, 2040, 2043))
        result.selector = 3;
    else
        result.selector = 0;
    result.deal = false;
    return true;
}

bool ClassifyDealSummaryField(int32_t id, CSummaryFieldClass& result) noexcept
{
    if (IsSummaryIdInRange(id, 1013, 1015) || IsSummaryIdInRange(id, 1044, 1046))
        result.kind = 0;
    else if (id == 1073 || id == 1074)
        result.kind = 2;
    else if (id == 1075 || id == 1076)
        result.kind = 1;
    else
        return false;
    result.side = IsSummaryIdInRange(id, 1044, 1046) || id == 1074 || id == 1076 ? 1 : 0;
    if (id == 1014 || id == 1045)
        result.selector = 1;
    else if (id == 1015 || id == 1046)
        result.selector = 2;
    else
        result.selector = 3;
    result.deal = true;
    return true;
}
}

bool IsKeypadCommand(uint32_t commandId) noexcept
{
    return commandId >= kFirstKeypadCommand && commandId <= kKeypadPointCommand;
}

wchar_t GetKeypadCharacter(uint32_t commandId) noexcept
{
    if (!IsKeypadCommand(commandId))
        return 0;
    if (commandId == kKeypadMinusCommand)
        return L'-';
    if (commandId == kKeypadPointCommand)
        return L'.';
    return static_cast<wchar_t>(L'0' + (commandId - kFirstKeypadCommand));
}

std::wstring GetInstrumentAttributeText(const Zentry::ServerConnection::COrdoSession& session,
                                        const CInstLocator& locator, size_t index)
{
    const PrcFmt::CDataTypeDefCollection& formats =
        session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    if (formats.GetFormatCount() < 2)
        return std::wstring();
    const CDataTypeDefContainer& format = formats.GetPrimaryFormat();
    const CDataTypeDef* definition = index < format.GetDefinitionCount() ? format.GetDefinition(index) : nullptr;
    if (!definition)
        return std::wstring();

    PrcFmt::CAttribValueList values;
    bool pushed = false;
    if (const std::vector<uint8_t>* block = session.FindInstrumentAttributes(locator))
    {
        // The server's values for the instrument; a block that does not read
        // as a value list counts as none.
        CBlobField blob(nullptr, 0);
        pushed = !block->empty() &&
                 blob.AssignCopy(block->data(), static_cast<uint32_t>(block->size()), 0) && values.Deserialise(blob) &&
                 index < values.GetCount();
    }
    if (!pushed)
    {
        values = PrcFmt::CAttribValueList();
        format.MakeAllDefaultList(values);
        if (index >= values.GetCount())
            return std::wstring();
        if (values.GetValue(index, PrcFmt::SideCommon) == nullptr && values.GetValue(index, PrcFmt::SideBuyer) == nullptr)
        {
            CDataField made;
            if (definition->MakeDefaultValue(made))
                values.GetWritableValue(index, definition->IsCommon() ? PrcFmt::SideCommon : PrcFmt::SideBuyer) = made;
        }
    }
    std::wstring text;
    int32_t textKind = 0;
    if (!definition->GetValueText(values, index, kBothSides, text, textKind))
        return std::wstring();
    return text;
}

std::wstring GetCurrentSessionName(const CClientTradingDB& database, const CInstLocator& locator)
{
    const int32_t series = database.GetInstCollection().GetSeriesOfSessionsId(locator);
    if (series < 1)
        return std::wstring();
    try
    {
        nsTradingSessions::CTradingSession current;
        database.GetCurrentSessionOfSeries(series, current);
        return current.GetName();
    }
    catch (const std::exception&)
    {
        // A series the database does not hold.
        return std::wstring();
    }
}

bool ClassifySummaryField(int32_t fieldId, int32_t extra, CSummaryFieldClass& result) noexcept
{
    CSummaryFieldClass found;
    if (!ClassifyPriceSummaryField(fieldId, found) && !ClassifyDealSummaryField(fieldId, found))
        return false;
    if (extra != 0)
        found.selector = extra;
    if (found.selector == 0)
        return false;
    result = found;
    return true;
}

namespace
{
void FillSummaryRow(bool connected, const ISummaryRowProvider& provider, ISummaryRowObject& object,
                    gridmodel::ROWCOL row, bool rightJustify)
{
    const size_t columns = object.GetSummaryColumnCount();
    for (size_t column = 0; column < columns; ++column)
    {
        int32_t fieldId = 0;
        int32_t extra = 0;
        CSummaryFieldClass field;
        if (!object.GetSummaryColumnField(column, fieldId, extra) || !ClassifySummaryField(fieldId, extra, field))
            continue;
        double value = 0;
        const bool present =
            field.deal ? provider.GetDealSummaryValue(field.kind, field.side, field.selector, value)
                       : provider.GetPriceSummaryValue(field.kind, field.side, field.selector,
                                                       object.IsSummaryColumnImplied(column), value);
        gridmodel::CGXStyle style;
        if (present)
        {
            uint8_t decimals = 0;
            if (field.kind != 2)
            {
                uint8_t minimum = 0;
                uint8_t maximum = 0;
                provider.GetDisplayDecimals(field.kind, minimum, maximum);
                decimals = Quintrel_Numeric::CountDecimalPlaces(value, minimum, maximum);
            }
            style.SetValue(value);
            style.SetFormat(kGridFormatFixed);
            style.SetPlaces(decimals);
            if (rightJustify)
                style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
        }
        else
            style.SetValue(std::wstring());
        gridmodel::CGXFont font;
        font.SetStrikeOut(!connected);
        style.SetFont(font);
        object.SetSummaryCellStyle(row, column, style);
    }
}
}

bool RightJustifiesNumbers()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetRightJustifyNumbers();
}

void FillSummaryCells(const Zentry::ServerConnection::COrdoSession& session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row, bool rightJustify)
{
    FillSummaryRow(session.IsConnected(), provider, object, row, rightJustify);
}

void FillSummaryCells(const Zentry::ServerConnection::COrdoSession& session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row)
{
    FillSummaryRow(session.IsConnected(), provider, object, row, RightJustifiesNumbers());
}

void FillSummaryCells(const Zentry::ServerConnection::COrdoSession* session, const ISummaryRowProvider& provider,
                      ISummaryRowObject& object, gridmodel::ROWCOL row)
{
    FillSummaryRow(session && session->IsConnected(), provider, object, row, RightJustifiesNumbers());
}

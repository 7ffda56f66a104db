#include "ui/dialogs/OptionStrategyTerms.h"

#include <array>

#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "records/AttribValueList.h"
#include "ui/dialogs/ScrollingAttributesPane.h"

namespace
{
struct CStrategy
{
    const wchar_t* name;
    int32_t strikes;
    int32_t dates;
};

constexpr std::array<CStrategy, 14> kStrategies{{
    {L"Call", 1, 1},
    {L"Put", 1, 1},
    {L"Straddle", 1, 1},
    {L"Strangle", 2, 1},
    {L"Butterfly", 3, 1},
    {L"PutSpread", 2, 1},
    {L"CallSpread", 2, 1},
    {L"RatioPutSpread", 2, 1},
    {L"RatioCallSpread", 2, 1},
    {L"CalPutSpread", 1, 2},
    {L"CalCallSpread", 1, 2},
    {L"R/R", 2, 1},
    {L"Condor", 4, 1},
    {L"Seagull", 3, 1},
}};
}

int32_t COptionStrategyTerms::StrategyFromName(const std::wstring& name)
{
    for (size_t i = 0; i < kStrategies.size(); ++i)
        if (name == kStrategies[i].name)
            return static_cast<int32_t>(i);
    return -1;
}

void COptionStrategyTerms::SetLegCounts(int32_t strategy)
{
    if (strategy < 0 || strategy >= static_cast<int32_t>(kStrategies.size()))
        return;
    const CStrategy& legs = kStrategies[static_cast<size_t>(strategy)];
    auto* strikes = dynamic_cast<CDataTypeDefMultiDouble*>(m_format.GetDefinition(1));
    if (!strikes)
        return;
    strikes->MinItems = strikes->MaxItems = legs.strikes;
    auto* dates = dynamic_cast<CDataTypeDefMultiDateTime*>(m_format.GetDefinition(2));
    if (!dates)
        return;
    dates->MinItems = dates->MaxItems = legs.dates;
}

bool COptionStrategyTerms::Read()
{
    if (CScrollingAttributesPane::CAttributeBase* row = m_pane.GetAttribute(0))
    {
        try
        {
            row->ReadFromControl();
        }
        catch (const CScrollingAttributesPane::XReadFromControlFailed&)
        {
            return false;
        }
        std::wstring name;
        const CDataField* value = m_values.GetValue(0, PrcFmt::SideCommon);
        if (value && value->GetString(name))
            SetLegCounts(StrategyFromName(name));
    }
    // Every row is read even when the strategy could not be told, so that
    // no edit is dropped.
    return m_pane.ReadAll();
}

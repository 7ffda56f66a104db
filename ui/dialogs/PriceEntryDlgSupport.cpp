#include "ui/dialogs/PriceEntryDlgSupport.h"

#include <array>

namespace
{
constexpr uint32_t kStopOrder = 16;
constexpr uint32_t kTakeProfit = 32;
constexpr uint32_t kWithheld = 8;

// The panes' windows and check boxes, in the order they join the section.
std::array<platform::IWindow*, 4> PaneControls(const IAttributesPane& first, const IAttributesPane& second)
{
    return {first.GetPaneWindow(), second.GetPaneWindow(), first.GetSaveAsDefaultsButton(),
            second.GetSaveAsDefaultsButton()};
}
}

bool CPriceEntryDlgSupport::AllowsActivationPrice(uint32_t priceState)
{
    return priceState == kStopOrder || priceState == (kStopOrder | kWithheld) || priceState == kTakeProfit ||
           priceState == (kTakeProfit | kWithheld);
}

CPriceEntryDlgSupport::CActivationPriceCheck CPriceEntryDlgSupport::CheckActivationPrice(uint32_t priceState,
                                                                                         bool activationPriceEmpty)
{
    const bool allowed = AllowsActivationPrice(priceState);
    if (activationPriceEmpty && allowed)
        return {false, kActivationMissing, true};
    if (!activationPriceEmpty && !allowed)
        return {false, kActivationRefused, false};
    return {};
}

void CPriceEntryDlgSupport::AddAttributeControlsToSection()
{
    for (size_t i = 0; i < m_attributeControls.size(); ++i)
        m_sections.AddControlToSection(m_attributeControls[i], kAttributeSection, kAttributeControlFlags[i]);
    for (platform::IWindow* window : PaneControls(m_firstSide, m_secondSide))
        if (window)
            m_sections.AddControlToSection(window, kAttributeSection, 0);
}

void CPriceEntryDlgSupport::RemoveAttributeControlsFromSection()
{
    for (const int control : m_attributeControls)
        m_sections.RemoveControlFromSection(control, kAttributeSection);
    for (platform::IWindow* window : PaneControls(m_firstSide, m_secondSide))
        if (window)
            m_sections.RemoveControlFromSection(window, kAttributeSection);
    m_firstSide.Destroy();
    m_secondSide.Destroy();
}

void CPriceEntryDlgSupport::OnKillFocusPriceEdit()
{
    if (m_settlementQuery.IsEnabled())
        m_settlementQuery.RunPending();
}

void CPriceEntryDlgSupport::OnChangeSettlementEdit()
{
    if (m_settlementQuery.IsEnabled())
        m_settlementQuery.ScheduleFromSettlement();
}

void CPriceEntryDlgSupport::OnKillFocusSettlementEdit()
{
    if (m_settlementQuery.IsEnabled())
        m_settlementQuery.RunBoth();
}

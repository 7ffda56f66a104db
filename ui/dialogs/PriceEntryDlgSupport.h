#pragma once
// Operations the price (order) entry dialog and its deal-volume form rest on:
// which price states admit an activation price and what the entry check says
// about the activation-price field; moving the order-attribute controls into
// and out of the dialog's collapsible attribute section; and the edit
// notifications that drive the dialog's settlement-price query.

#include "platform/windowing/Window.h"

#include <array>
#include <cstdint>

// An order-attribute pane of one side of an order, while it exists.
class IAttributesPane
{
public:
    virtual ~IAttributesPane() = default;
    // The pane's window; null when there is no pane.
    virtual platform::IWindow* GetPaneWindow() const = 0;
    // The pane's "Save As Defaults" check box; null when there is none.
    virtual platform::IWindow* GetSaveAsDefaultsButton() const = 0;
    // Deletes the pane; nothing when there is none.
    virtual void Destroy() = 0;
};

// The dialog's collapsible sections. Adding refuses (false) a missing
// section, a control id without a window and a window already in the
// section; removing refuses a window that is not in it.
class ICollapsibleSections
{
public:
    virtual ~ICollapsibleSections() = default;
    virtual bool AddControlToSection(int controlId, int section, uint32_t flag) = 0;
    virtual bool AddControlToSection(platform::IWindow* window, int section, uint32_t flag) = 0;
    virtual bool RemoveControlFromSection(int controlId, int section) = 0;
    virtual bool RemoveControlFromSection(platform::IWindow* window, int section) = 0;
};

// The dialog's conversion between a price edit and the settlement-price edit
// by a server query; each operation does nothing while it is disabled.
class ISettlementPriceQuery
{
public:
    virtual ~ISettlementPriceQuery() = default;
    virtual bool IsEnabled() const = 0;
    // Runs the pending conversion at once.
    virtual void RunPending() = 0;
    // Converts both ways at once.
    virtual void RunBoth() = 0;
    // Converts from the settlement-price edit after a pause.
    virtual void ScheduleFromSettlement() = 0;
};

class CPriceEntryDlgSupport
{
public:
    // The section of the order attributes and the controls it holds besides
    // the panes: a frame, a placeholder that is only measured, and the
    // label of an empty section (the ids of the dialog's template).
    static constexpr int kAttributeSection = 7;
    static constexpr std::array<int, 3> kAttributeControls = {1306, 1062, 1950};
    static constexpr uint32_t kAttributeControlFlags[3] = {0, 1, 0};
    // The entry check's warnings about the activation price.
    static constexpr const wchar_t* kActivationMissing = L"Please select an Activation Price";
    static constexpr const wchar_t* kActivationRefused = L"An activation price is permitted only if the order has a "
                                                         L"price status of Stop Order, Take Profit or Withheld.";

    // What the entry check says about the activation price: pass, or fail
    // with a warning (captioned "Warning", with the exclamation icon) and
    // perhaps the focus to move to the activation-price edit.
    struct CActivationPriceCheck
    {
        bool passed = true;
        const wchar_t* warning = nullptr;
        bool focusActivationPrice = false;
    };

    CPriceEntryDlgSupport(ICollapsibleSections& sections, IAttributesPane& firstSide, IAttributesPane& secondSide,
                          ISettlementPriceQuery& settlementQuery,
                          const std::array<int, 3>& attributeControls = kAttributeControls)
        : m_sections(sections), m_firstSide(firstSide), m_secondSide(secondSide), m_settlementQuery(settlementQuery),
          m_attributeControls(attributeControls)
    {
    }

    // Exactly a stop order or a take-profit order, withheld or not (16, 24,
    // 32, 40).
    static bool AllowsActivationPrice(uint32_t priceState);
    // An activation price is asked for exactly where it is allowed.
    static CActivationPriceCheck CheckActivationPrice(uint32_t priceState, bool activationPriceEmpty);

    // The attribute controls and the panes' windows and check boxes join the
    // attribute section (none twice).
    void AddAttributeControlsToSection();
    // They leave the section, and both panes are destroyed.
    void RemoveAttributeControlsFromSection();

    // Focus leaving a price edit (1053, 1890).
    void OnKillFocusPriceEdit();
    // The settlement-price edit (1407) changed or lost the focus.
    void OnChangeSettlementEdit();
    void OnKillFocusSettlementEdit();

private:
    ICollapsibleSections& m_sections;
    IAttributesPane& m_firstSide;
    IAttributesPane& m_secondSide;
    ISettlementPriceQuery& m_settlementQuery;
    std::array<int, 3> m_attributeControls;
};

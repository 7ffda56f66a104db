#pragma once
// The spin button beside a price field: each click moves the field's price
// one tick up or down by the instrument's tick rules, kept within the price
// range. The control's own position never moves (its range is 0 to
// 0x7FFFFFFF); its parent still hears every click as UDN_DELTAPOS.

#include <optional>

#include "platform/gui/SpinButtonCtrl.h"
#include "records/PriceStepping.h"

class CNumEdit;

class CPDTSSpinButtonCtrl : public gui::CSpinButtonCtrl
{
public:
    // Steps the buddy (not owned) by a copy of the rules, or by the default
    // tick 0.01 without rules.
    CPDTSSpinButtonCtrl(CNumEdit* buddy, const CPriceStepping* stepping, double minimum, double maximum,
                        QWidget* parent = nullptr);

    // Copies the rules, keeps the bounds and sets the control's range to
    // 0 .. 0x7FFFFFFF.
    void SetStepping(const CPriceStepping& stepping, double minimum, double maximum);
    // Keeps the buddy's selection across a click (the click would move it).
    void SetKeepSelection(bool keep) { m_keepSelection = keep; }
    // One tick up for a positive delta, down otherwise.
    void StepBuddy(int delta);

    const CPriceStepping& GetStepping() const { return m_stepping; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

protected:
    int OnDeltaPos(int position, int delta) override;
    void OnLButtonUp() override;

private:
    CPriceStepping m_stepping;
    double m_minimum;
    double m_maximum;
    bool m_keepSelection = false;
    CNumEdit* m_buddy;
};

#pragma once
// The spin button of a decimal field: each click steps the field's value by
// a fixed step between a minimum and a maximum, landing on multiples of the
// step (1.1 goes up to 1.25 and down to 1.0 in steps of 0.25). A value
// outside the bounds moves to the nearer bound. The control's own position
// never stops the stepping (its range is 0 to 2147483647).

#include "platform/gui/SpinButtonCtrl.h"

class CNumEdit;

class CKXSpinButtonCtrl : public gui::CSpinButtonCtrl
{
public:
    // Values within this distance count as equal.
    static constexpr double kTolerance = 1e-7;

    // The edit is not owned.
    CKXSpinButtonCtrl(CNumEdit* edit, double minimum, double maximum, double step, QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum, double step);
    // A click leaves the edit's text selection as it was.
    void SetKeepSelection(bool keep) { m_keepSelection = keep; }
    // The value a step from value goes to (up for a positive delta).
    double NextValue(double value, int delta) const;

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStep() const { return m_step; }

protected:
    int OnDeltaPos(int position, int delta) override;
    void OnLButtonUp() override;

private:
    CNumEdit* m_edit;
    double m_minimum;
    double m_maximum;
    double m_step;
    bool m_keepSelection = false;
};

#include "grid/workbook/KXSpinButtonCtrl.h"

#include <cmath>

#include "platform/windowing/EditControl.h"
#include "ui/edits/NumEdit.h"

CKXSpinButtonCtrl::CKXSpinButtonCtrl(CNumEdit* edit, double minimum, double maximum, double step, QWidget* parent)
    : gui::CSpinButtonCtrl(parent), m_edit(edit), m_minimum(minimum), m_maximum(maximum), m_step(step)
{
    SetRange32(0, 2147483647);
}

void CKXSpinButtonCtrl::SetRange(double minimum, double maximum, double step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    SetRange32(0, 2147483647);
}

double CKXSpinButtonCtrl::NextValue(double x, int delta) const
{
    if (delta == 0)
        return x;
    if (x < m_minimum)
        return m_minimum;
    if (x > m_maximum)
        return m_maximum;
    // A step of 0 (or no number) cannot move the value.
    if (!(m_step > 0))
        return x;
    // The distance above the multiple below x (for x below 0 too, so that
    // down always goes down).
    const double r = x - std::floor(x / m_step) * m_step;
    const bool multiple = std::fabs(r) < kTolerance || std::fabs(r - m_step) < kTolerance;
    if (delta < 0)
    {
        const double distance = multiple ? m_step : r;
        const bool atMinimum = std::fabs(x - m_minimum) < kTolerance;
        return !atMinimum && x - distance >= m_minimum - kTolerance ? x - distance : x;
    }
    const double distance = multiple ? m_step : m_step - r;
    const bool atMaximum = std::fabs(x - m_maximum) < kTolerance;
    return !atMaximum && x + distance <= m_maximum + kTolerance ? x + distance : x;
}

int CKXSpinButtonCtrl::OnDeltaPos(int, int delta)
{
    if (delta == 0 || !m_edit)
        return 0;
    const double x = m_edit->GetValue();
    const double next = NextValue(x, delta);
    if (std::fabs(next - x) < kTolerance)
        return 0;
    // Writing the value would move the selection the click is to keep.
    platform::KeepingSelection(m_keepSelection ? m_edit->GetControl() : nullptr, [&] { m_edit->SetValue(next); });
    return 0;
}

void CKXSpinButtonCtrl::OnLButtonUp()
{
    platform::IEditControl* control = m_edit ? m_edit->GetControl() : nullptr;
    if (!m_keepSelection || !control)
        return;
    platform::KeepingSelection(control, [this] { gui::CSpinButtonCtrl::OnLButtonUp(); });
}

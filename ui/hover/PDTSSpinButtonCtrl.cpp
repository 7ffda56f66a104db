#include "ui/hover/PDTSSpinButtonCtrl.h"

#include "foundation/DiscriminatedRational.h"
#include "platform/windowing/EditControl.h"
#include "ui/edits/NumEdit.h"

CPDTSSpinButtonCtrl::CPDTSSpinButtonCtrl(CNumEdit* buddy, const CPriceStepping* stepping, double minimum,
                                         double maximum, QWidget* parent)
    : gui::CSpinButtonCtrl(parent), m_stepping(stepping ? *stepping : CPriceStepping(0.01)), m_minimum(minimum), m_maximum(maximum),
      m_buddy(buddy)
{
}

void CPDTSSpinButtonCtrl::SetStepping(const CPriceStepping& stepping, double minimum, double maximum)
{
    m_stepping = stepping;
    m_minimum = minimum;
    m_maximum = maximum;
    SetRange32(0, 0x7FFFFFFF);
}

void CPDTSSpinButtonCtrl::StepBuddy(int delta)
{
    if (!m_buddy)
        return;
    auto price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(m_buddy->GetValue(), 7);
    m_stepping.MovePrice(price, delta > 0, 1, m_minimum, m_maximum);
    m_buddy->SetValue(price.ToDouble());
}

int CPDTSSpinButtonCtrl::OnDeltaPos(int, int delta)
{
    // The position stays; the buddy's price moves instead.
    if (delta != 0)
        StepBuddy(delta);
    return 1;
}

void CPDTSSpinButtonCtrl::OnLButtonUp()
{
    platform::IEditControl* control = m_buddy ? m_buddy->GetControl() : nullptr;
    if (!m_keepSelection || !control)
        return;
    platform::KeepingSelection(control, [this] { gui::CSpinButtonCtrl::OnLButtonUp(); });
}

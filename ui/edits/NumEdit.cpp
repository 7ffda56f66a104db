#include "ui/edits/NumEdit.h"

#include <cmath>

bool CNumEdit::IsInRange(double x) const
{
    constexpr double kTolerance = 1e-7;
    return (x >= m_minimum || std::fabs(x - m_minimum) < kTolerance) &&
           (x <= m_maximum || std::fabs(m_maximum - x) < kTolerance);
}

#pragma once
// Driving the deal editor as a user does.

#include "trading/dealentry/DealPropertiesDlg.h"

#include <QComboBox>

namespace dealstest
{
// Each party row still open takes its first entry, as a user picks one.
inline void PickFirstParties(CDealPropertiesDlg& dialog)
{
    for (int first : {CDealPropertiesDlg::kReportingFirstId, CDealPropertiesDlg::kCounterpartyFirstId})
        for (int row = 0; row < 5; ++row)
            if (auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(first + row));
                combo && combo->isEnabled() && combo->currentIndex() < 0 && combo->count() > 0)
            {
                combo->setCurrentIndex(0);
                emit combo->activated(0);
            }
}
}

#include "actions/BaseSummary.h"

CBaseSummary::CBaseSummary(const CInstLocator& instrument, const void* associated)
    : m_created(CSystemTime::Now()), m_instrument(instrument), m_associated(associated)
{
}

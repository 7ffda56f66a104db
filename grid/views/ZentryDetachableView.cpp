#include "grid/views/ZentryDetachableView.h"

#include <algorithm>

#include "app/shell/ZentryDoc.h"
#include "settings/PersistableDetails.h"

CZentryDetachableView::CZentryDetachableView() : m_uniqueId(platform::NewGuid())
{
    // A view that was never detached holds no placement: every byte of it,
    // the length included, is zero until a detached window stores one.
    m_placement.length = 0;
}

std::wstring CZentryDetachableView::GetPersistName() const
{
    return L"TempName";
}

void CZentryDetachableView::Load(const CPersistableDetails& details)
{
    // The typed getters copy a value only when it has exactly the type's
    // size, so a value of any other size leaves its field as it was.
    details.GetDWord(kMonitorKey, m_monitor);
    details.GetWindowPlacement(kPlacementKey, m_placement);
    details.GetBool(kDetachedKey, m_detached);
    details.GetBool(kPositionSetKey, m_positionSet);
    // A place in the workbook's tab order: from 0 to fewer than the bytes a
    // workbook's body may hold, so that moving it by a tab never overflows.
    if (int32_t position = m_logicalPosition; details.GetInt32(kLogicalPositionKey, position))
        m_logicalPosition = std::clamp<int32_t>(position, 0, static_cast<int32_t>(CZentryDoc::kMaxBodySize));
    details.GetGuid(kPrevWindowKey, m_prevWindowId);
    details.GetGuid(kUniqueIdKey, m_uniqueId);
}

void CZentryDetachableView::Save(CPersistableDetails& details)
{
    if (m_monitor != 0)
        details.SetDWord(kMonitorKey, m_monitor);
    details.SetWindowPlacement(kPlacementKey, m_placement);
    details.SetBool(kDetachedKey, m_detached);
    details.SetBool(kPositionSetKey, m_positionSet);
    details.SetInt32(kLogicalPositionKey, m_logicalPosition);
    details.SetGuid(kPrevWindowKey, m_prevWindowId);
    details.SetGuid(kUniqueIdKey, m_uniqueId);
}

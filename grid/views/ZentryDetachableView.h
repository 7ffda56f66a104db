#pragma once
// The persisted part of every sheet view that can leave its workbook's tab
// window: whether it is detached, where its detached window stood and on
// which screen, which window lay directly above it, and the view's logical
// place in the workbook's tab order. The views call Save and Load at the end
// of their own, so the details travel with the view's other settings.

#include <cstdint>
#include <string>

#include "platform/text/Guid.h"
#include "platform/windowing/WindowAccess.h"
#include "settings/PersistableObject.h"

class CZentryDetachableView : public IPersistableObject
{
public:
    // Detail keys, with the exact size each value is stored in.
    static constexpr const wchar_t* kUniqueIdKey = L"UniqueId";
    static constexpr const wchar_t* kDetachedKey = L"DetachedWnd";
    static constexpr const wchar_t* kPositionSetKey = L"WndPosDetailsSet";
    static constexpr const wchar_t* kLogicalPositionKey = L"LogicalTabPos";
    static constexpr const wchar_t* kPlacementKey = L"WindowPlacement";
    static constexpr const wchar_t* kMonitorKey = L"CurrentMonitor";
    static constexpr const wchar_t* kPrevWindowKey = L"PrevWindowGUID";

    // A fresh unique id; every other field starts at zero.
    CZentryDetachableView();
    ~CZentryDetachableView() override = default;

    std::wstring GetPersistName() const override;
    // Takes each value that is present with exactly its size; the others keep
    // their fields.
    void Load(const CPersistableDetails& details) override;
    // Writes "CurrentMonitor" (only when there is a monitor), then the
    // placement, the detached and position-set flags, the logical position,
    // the previous window's id and the unique id.
    void Save(CPersistableDetails& details) override;

    bool IsDetached() const noexcept { return m_detached; }
    void SetDetached(bool detached) noexcept { m_detached = detached; }
    int32_t GetLogicalPosition() const noexcept { return m_logicalPosition; }
    void SetLogicalPosition(int32_t position) noexcept { m_logicalPosition = position; }
    const GUID& GetUniqueId() const noexcept { return m_uniqueId; }
    bool IsPositionSet() const noexcept { return m_positionSet; }
    void SetPositionSet(bool set) noexcept { m_positionSet = set; }
    const platform::WINDOWPLACEMENT& GetWindowPlacement() const noexcept { return m_placement; }
    void SetWindowPlacement(const platform::WINDOWPLACEMENT& placement) noexcept { m_placement = placement; }
    // The screen the detached window was on, as the platform names it
    // (0: none). After a restart it may name no screen.
    uint32_t GetMonitor() const noexcept { return m_monitor; }
    void SetMonitor(uint32_t monitor) noexcept { m_monitor = monitor; }
    // The persisted id of the window directly above the detached window; all
    // zero when there was none.
    const GUID& GetPrevWindowId() const noexcept { return m_prevWindowId; }
    void SetPrevWindowId(const GUID& id) noexcept { m_prevWindowId = id; }

private:
    GUID m_uniqueId{};
    bool m_detached = false;
    bool m_positionSet = false;
    int32_t m_logicalPosition = 0;
    platform::WINDOWPLACEMENT m_placement;
    uint32_t m_monitor = 0;
    GUID m_prevWindowId{};
};

#pragma once
// The countdown object: one cell that shows the countdown withdraw's time
// left as hours, minutes and seconds in the countdown colours, swapping its
// flash colours at each tick during the last seconds of a running
// countdown, with a tip that tells the countdown's state and the
// countdown's own context menu. The countdown service keeps the state and
// the time and tells every registered object; the object only shows it.
// Its time control lets the user edit the countdown's duration. Window
// thread only.

#include <cstdint>
#include <string>

#include "grid/interests/BaseInterest.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "settings/CountdownWithdraw.h"
#include "settings/PriceColourKey.h"
#include "settings/ToolsOptionsManager.h"

class CCountdownWithdraw;

// The grid's countdown time control (the cell control of countdown cells),
// as the countdown object uses it; the control finds the object of its cell
// and calls SuspendCountdown and SetCountdownDuration.
class ICountdownTimeControl
{
public:
    virtual ~ICountdownTimeControl() = default;
    // The time text the cell shows now.
    virtual void SetCountdownText(const std::wstring& text) = 0;
    // The object of its cell leaves trading mode.
    virtual void OnCountdownObjectRemoved() = 0;
};

class CCountdownInterest : public CBaseInterest, public CToolsOptionsManager::COptionsListener, public ICountdownObject
{
public:
    // The cell control of the countdown cell, and of the design look.
    static constexpr uint32_t kTimeControlId = 3009;
    // The user attribute that gives the time control its time picture.
    static constexpr uint16_t kTimeFormatAttribute = 51039;
    static constexpr uint32_t kDefaultFlashThreshold = 10000;
    // The colour entry of countdown cells: class "Countdown", condition
    // "NonTradable".
    static constexpr PriceColourKey kColourKey{9, 1, 3, 2};
    static constexpr const wchar_t* kDescription = L"Countdown withdraw interest: Trader only feature.";

    // On a grid with its time control (either may be null); the control is
    // looked up in the grid on first use when none is given.
    CCountdownInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ICountdownTimeControl* control,
                       ROWCOL top, ROWCOL left);
    // For loading: no grid, no control.
    explicit CCountdownInterest(CInterestContext* context);
    // The base copied; a new object number.
    CCountdownInterest(const CCountdownInterest& other);
    ~CCountdownInterest() override;

    // CGridDispObj.
    ROWCOL GetRowCount() const override { return 1; }
    ROWCOL GetColCount() const override { return 1; }
    uint32_t GetTypeId() const override { return kCountdownInterestId; }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CCountdownInterest>(*this); }
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view) override;
    // Only the design look: the interest edit control, no value.
    void ApplyBaseStyle(bool live) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    // Asks the service to show this object the time left.
    void WriteValues(const CInterestRefresh* refresh) override;

    // Settings kinds 8 (countdown) and 0 (price colours).
    void OnOptionsChanged(int32_t kind) override;

    // The service's call: the time left, in milliseconds.
    void ShowTimeLeft(uint32_t ms) override { ShowRemaining(ms); }
    void ShowRemaining(uint32_t ms);
    // The time control's edit begins, and ends with a new duration.
    void SuspendCountdown();
    void SetCountdownDuration(uint32_t ms);

    uint32_t GetObjectNumber() const noexcept { return m_objectNumber; }
    bool IsRegistered() const noexcept { return m_registered; }

private:
    CCountdownWithdraw* GetService() const;
    int32_t GetServiceState() const;
    void AddOptionsListeners();
    void RemoveOptionsListeners();
    void SetCountdownColours(uint32_t ms, gridmodel::CGXStyle& style);
    ICountdownTimeControl* FindTimeControl();
    void Post(int32_t kind, uint32_t value, uint32_t objectId, int32_t command) const;
    void Register();
    void Unregister();

    CServerDetailsInterestFieldList m_fields;
    ICountdownTimeControl* m_control = nullptr;
    bool m_registered = false;
    uint32_t m_objectNumber;
    uint32_t m_flashThreshold = kDefaultFlashThreshold;
    COLORREF m_normalText = kInvalidColour;
    COLORREF m_normalBackground = kInvalidColour;
    COLORREF m_flashA = kInvalidColour;
    COLORREF m_flashB = kInvalidColour;
    COLORREF m_currentText = kInvalidColour;
    COLORREF m_currentBackground = kInvalidColour;
    bool m_flashOn = true;
};

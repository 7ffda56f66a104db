#pragma once
// The countdown page of the options sheet: whether the countdown withdraw is
// on, the warning dialog and flashing with their lead times in seconds, and
// whether a countdown starts from the last time set on a countdown object or
// from a fixed default time. The page is available only while the
// connections page withholds or removes prices when a connection drops.

#include "settings/OptionPropertyPage.h"

#include <cstdint>

#include "platform/time/WinTime.h"

class CCountdownSettings;
class CConnectionsPropertyPage;
class CIntEditWnd;
namespace gui
{
class CDateTimeCtrl;
}

// A time of day as whole milliseconds after midnight, rounded to the
// nearest second; and the time of day that many seconds after midnight.
uint32_t TimeOfDayToMilliseconds(const SYSTEMTIME& time);
SYSTEMTIME MillisecondsToTimeOfDay(uint32_t ms);

class CCountdownPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 221;
    static constexpr int kEnable = 1201;
    static constexpr int kWarningDialog = 1202;
    static constexpr int kWarningSeconds = 1203;
    static constexpr int kFlash = 1204;
    static constexpr int kFlashSeconds = 1205;
    static constexpr int kAlwaysUpdate = 1206;
    static constexpr int kUseDefault = 1207;
    static constexpr int kDefaultTime = 1210;
    static constexpr int kDisabledNote = 1217;
    static constexpr int kLabels[6] = {1208, 1209, 1211, 1212, 1213, 1214};
    static constexpr int32_t kMinimumSeconds = 1;
    static constexpr int32_t kMaximumSeconds = 86399;

    // The settings are the container's live object; the connections page
    // is the same sheet's (may be null: the page is then always available).
    CCountdownPropertyPage(CCountdownSettings& settings, const CConnectionsPropertyPage* connections);

    bool IsModified() const override { return m_modified; }
    void Commit() override { SaveToSettings(); }
    void SaveToSettings();
    // Enables the controls by the page's availability and its checks.
    void EnableControls();

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    bool IsAvailable() const;
    void MarkChanged();
    void CheckSecondsChanged(int id);

    CCountdownSettings& m_settings;
    const CConnectionsPropertyPage* m_connections;
    CIntEditWnd* m_warningSeconds = nullptr;
    CIntEditWnd* m_flashSeconds = nullptr;
    gui::CDateTimeCtrl* m_defaultTime = nullptr;
    bool m_modified = false;
    bool m_filling = false;
};

#pragma once
// The date-time picker over Qt's date-time edit: the platform's display
// pictures, a range whose ends may be open, the moment as wall-clock fields
// (the edit keeps no zone of its own, so no daylight-saving rule of the
// machine shifts what it shows). With the up-down style the fields are
// stepped by arrows; without it a calendar drops down. A change the user
// makes reaches OnDateTimeChange, which tells the dialog DTN_DATETIMECHANGE;
// changes the program makes are not reported. Digits are typed field by
// field, as into the platform's picker: the first digit typed into a field
// replaces the whole field, the next ones follow it, so "17" typed where
// the hour stands makes the hour 17 wherever the cursor was in it.

#include <QDateTimeEdit>

#include "platform/windowing/DateTimeControl.h"

namespace gui
{
inline constexpr int DTN_DATETIMECHANGE = -759;

// The picture of the platform's date-time letters in Qt's letters.
QString ToQtDateTimeFormat(const std::wstring& format);

class CDateTimeCtrl : public QDateTimeEdit, public platform::IDateTimeControl
{
public:
    explicit CDateTimeCtrl(QWidget* parent = nullptr, bool upDown = false);

    void SetFormat(const std::wstring& format) override;
    bool SetRange(const std::optional<SYSTEMTIME>& minimum, const std::optional<SYSTEMTIME>& maximum) override;
    bool SetTime(const SYSTEMTIME& time) override;
    bool GetTime(SYSTEMTIME& time) const override;

protected:
    virtual void OnDateTimeChange();
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Set while the program changes the moment or the range.
    bool m_setting = false;
    // Set once a digit went into the current field: the next one follows
    // it instead of replacing it.
    bool m_typingField = false;
};
}

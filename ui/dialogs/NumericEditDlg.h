#pragma once
// A small modal dialog asking for one number: a caption, a label, a decimal
// edit and an up-down control that steps the value. OK keeps the number the
// edit shows; Cancel leaves the initial value. The arrow that reports a
// change of -1 raises the value by one step, the one reporting +1 lowers it.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CDoubleEditWnd;

class CNumericEditDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 133;
    static constexpr int kLabelId = 1126;
    static constexpr int kEditId = 1237;
    static constexpr int kSpinId = 1735;

    // The two format integers (the edit's fewest and most decimals) and the
    // two bounds go to the edit unchanged.
    CNumericEditDlg(const std::wstring& caption, const std::wstring& label, double step, double initial,
                    int format1, int format2, double lowest, double highest);

    // The edit's accepted range from now on; called before the dialog runs.
    void SetSpinRange(double lowest, double highest);
    // The confirmed value after OK, else the initial value.
    double GetValue() const { return m_value; }

    // A change reported by the up-down control: the edit's value less the
    // change times the step.
    void OnDeltaPos(int delta);
    CDoubleEditWnd* GetEditWnd() const { return m_edit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::wstring m_caption;
    std::wstring m_label;
    double m_value;
    double m_step;
    int m_format1;
    int m_format2;
    double m_lowest;
    double m_highest;
    CDoubleEditWnd* m_edit = nullptr;
};

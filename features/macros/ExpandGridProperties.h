#pragma once
// The expand-grid step's editor: count, start or offset, rows or columns,
// absolute or relative, and the mark; the label beside the start shows the
// column's letters when columns are chosen.

#include "features/macros/ActionPropertiesDlgBase.h"
#include "features/macros/ExpandGrid.h"

class ZqMacroActions::CExpandGrid::CProperties : public ZqMacro::CActionPropertiesDlg_Base
{
public:
    static constexpr int kCountEdit = 1255, kCountSpin = 1249, kStartEdit = 1105, kStartSpin = 1254;
    static constexpr int kOffsetEdit = 1952, kOffsetSpin = 1953, kRowsRadio = 1250, kColumnsRadio = 1251;
    static constexpr int kAbsoluteRadio = 1253, kRelativeRadio = 1252, kMarkCheck = 1775;
    static constexpr int kUnitLabel = 1930, kColumnLabel = 1931;

    explicit CProperties(CAction& step);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void ApplyToAction() override;

private:
    void UpdateControls();
    void UpdateColumnLabel();

    CAction& m_step;
    int m_count, m_start, m_offset;
};

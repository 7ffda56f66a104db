#include "ui/lists/PersistableListControl.h"

CPersistableListControl::~CPersistableListControl() = default;

void CPersistableListControl::SaveColumns(IDetailsValues& details) const
{
    const int count = GetHeaderItemCount();
    std::vector<int> order;
    if (!GetColumnOrderArray(order, count))
        return;
    IColumnLayoutCodec::Layout layout;
    for (int index : order)
    {
        gui::LVCOLUMN column;
        if (!GetColumn(index, column))
            return;
        layout.emplace_back(column.text, GetColumnWidth(index));
    }
    std::vector<uint8_t> bytes;
    if (!m_codec.Write(layout, bytes))
        return;
    details.SetBytes(kColumnsKey, bytes);
}

void CPersistableListControl::LoadColumns(const IDetailsValues& details)
{
    std::vector<uint8_t> bytes;
    if (!details.GetBytes(kColumnsKey, bytes))
        return;
    const IColumnLayoutCodec::Layout layout = m_codec.Read(bytes);
    DeleteAllColumns();
    // The stored order is the order: places remembered from before the load
    // would move the columns added back.
    ClearRememberedLayout();
    for (const auto& [heading, width] : layout)
    {
        int index = FindColumn(heading);
        if (index < 0)
            index = AddColumn(heading, gui::LVCFMT_LEFT, -1, -1);
        // The list view's width message takes the low 16 bits.
        if (index >= 0)
            SetColumnWidth(index, static_cast<int16_t>(width & 0xFFFF));
    }
}

#pragma once
// The grid options of a price sheet: grid lines (bit 0), the row-header
// column (bit 1) and the column-header row (bit 2), all off by default; and
// three numbers kept with them (the preview's row height, column width and
// zoom), which a built sheet does not use.

#include <array>
#include <bitset>
#include <cstdint>

namespace platform
{
class Archive;
}
namespace gridmodel
{
class CGXGridCore;
}

namespace nsWorkbookWiz::nsDisplayOptions
{
class CGrid
{
public:
    enum EOption : size_t
    {
        kGridLines = 0,
        kRowHeaders = 1,
        kColumnHeaders = 2,
    };
    static constexpr size_t kOptionCount = 3;

    CGrid() = default;
    CGrid(const CGrid&) = default;
    CGrid& operator=(const CGrid&) = default;
    virtual ~CGrid() = default;

    // Bits 0 to 2; another bit throws std::out_of_range.
    void SetOption(size_t bit, bool on) { m_options.set(bit, on); }
    bool TestOption(size_t bit) const { return m_options.test(bit); }
    int32_t GetValue(size_t index) const { return m_values.at(index); }
    // Hides the column-header row (row 0) unless bit 2 is set and the
    // row-header column (column 0) unless bit 1 is set, and draws the
    // horizontal and vertical grid lines as bit 0 says.
    void ApplyGridOptions(gridmodel::CGXGridCore& grid) const;

    // The record "PSWGrid" version 1: the bit count (3), a bool a bit from
    // bit 0, then the three numbers. A stored count above 3 is refused with
    // the archive's bad-schema error.
    void Serialize(platform::Archive& archive);

private:
    std::bitset<kOptionCount> m_options;
    std::array<int32_t, 3> m_values{17, 65, 100};
};
}

#pragma once
// The user properties of a grid's properties as a two-column list: each
// property's name (fixed) and its value (edited in place).

#include <cstdint>
#include <vector>

#include <QTableWidget>

namespace gridmodel
{
class CGXProperties;
}

namespace gui
{
class CGXUserPropertyGrid : public QTableWidget
{
public:
    explicit CGXUserPropertyGrid(QWidget* parent = nullptr);
    // One row per user property, in the order of their ids.
    void Fill(const gridmodel::CGXProperties& properties);
    // The edited values into the properties (the rows Fill made).
    void Store(gridmodel::CGXProperties& properties) const;

private:
    std::vector<uint16_t> m_ids;
};
}

#include "platform/gui/GXUserPropertyGrid.h"

#include <QHeaderView>

#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/QtText.h"

namespace gui
{
CGXUserPropertyGrid::CGXUserPropertyGrid(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void CGXUserPropertyGrid::Fill(const gridmodel::CGXProperties& properties)
{
    m_ids = properties.GetUserPropertyIds();
    setRowCount(static_cast<int>(m_ids.size()));
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        const gridmodel::CGXProperties::CUserProperty* property = properties.GetUserProperty(m_ids[i]);
        auto* name = new QTableWidgetItem(ToQString(property->name));
        name->setFlags(Qt::ItemIsEnabled);
        setItem(static_cast<int>(i), 0, name);
        setItem(static_cast<int>(i), 1, new QTableWidgetItem(ToQString(property->value)));
    }
    resizeColumnToContents(0);
}

void CGXUserPropertyGrid::Store(gridmodel::CGXProperties& properties) const
{
    for (size_t i = 0; i < m_ids.size() && static_cast<int>(i) < rowCount(); ++i)
        if (const QTableWidgetItem* value = item(static_cast<int>(i), 1))
            properties.SetUserPropertyValue(m_ids[i], FromQString(value->text()));
}
}

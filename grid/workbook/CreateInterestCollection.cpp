#include "grid/workbook/CreateInterestCollection.h"

#include "grid/interests/InterestContext.h"
#include "grid/objects/GridDispObj.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/views/GridHelper.h"
#include "platform/gui/GXGridView.h"

namespace
{
IEditInterestDialogRunner* g_editInterestRunner = nullptr;
}

IEditInterestDialogRunner* SetEditInterestDialogRunner(IEditInterestDialogRunner* runner)
{
    IEditInterestDialogRunner* previous = g_editInterestRunner;
    g_editInterestRunner = runner;
    return previous;
}

CCreateInterestCollection::CCreateInterestCollection(CInterestContext& context, IInstrumentSourceRegistry& sources,
                                                     CGridDispObjMapper& mapper, gridmodel::ROWCOL startRow,
                                                     gridmodel::ROWCOL startCol, gui::CGXGridView& grid)
    : m_context(context), m_sources(sources), m_mapper(mapper), m_startRow(startRow), m_startCol(startCol),
      m_grid(grid)
{
}

CCreateInterestCollection::~CCreateInterestCollection() = default;

uint32_t CCreateInterestCollection::GetDialogTemplateId(uint32_t typeId)
{
    switch (typeId)
    {
    case 103:
        return 114;
    case 105:
    case 110:
        return 113;
    case 107:
    case 109:
    case 112:
        return 239;
    default:
        return 0;
    }
}

bool CCreateInterestCollection::EditAndCreate(uint32_t typeId)
{
    if (!g_editInterestRunner)
        return false;
    return g_editInterestRunner->Run(m_context.Accounts, m_sources, GetDialogTemplateId(typeId), typeId, *this,
                                     m_grid);
}

void CCreateInterestCollection::Append(std::unique_ptr<ITradingObjectTemplate> objectTemplate)
{
    if (objectTemplate)
        m_templates.push_back(std::move(objectTemplate));
}

ITradingObjectTemplate* CCreateInterestCollection::GetAt(size_t position) const
{
    return position < m_templates.size() ? m_templates[position].get() : nullptr;
}

bool CCreateInterestCollection::RemoveAt(size_t position)
{
    if (position >= m_templates.size())
        return false;
    m_templates.erase(m_templates.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

bool CCreateInterestCollection::CreateObjects(bool across)
{
    GridHelper::CLockUpdateGrid lock(m_grid);
    gridmodel::ROWCOL row = m_startRow;
    gridmodel::ROWCOL col = m_startCol;
    std::vector<std::unique_ptr<CGridDispObj>> created;
    for (const auto& objectTemplate : m_templates)
    {
        std::unique_ptr<CGridDispObj> object = objectTemplate->CreateObject(m_grid, row, col, m_context);
        if (!object)
            continue;
        if (!object->IsOnGrid())
        {
            const gridmodel::ROWCOL bottom = row + object->GetRowCount() - 1;
            const gridmodel::ROWCOL right = col + object->GetColCount() - 1;
            // The objects made so far go with the vector.
            throw CGridDispObj::XRangeOffGrid(row, col, bottom, right);
        }
        if (across)
            col += object->GetColCount();
        else if (objectTemplate->GetOrientation())
            row += object->GetRowCount();
        else
            row += objectTemplate->GetRowLimit() + 1;
        created.push_back(std::move(object));
    }
    for (auto& object : created)
        m_mapper.AddObject(std::move(object));
    return true;
}

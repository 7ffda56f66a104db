#include "grid/objects/GridObjectFactory.h"

#include <new>

#include "grid/objects/GridDispObj.h"

namespace
{
IGridObjectFactory* g_gridObjectFactory = nullptr;

template <typename Makers, typename... Args>
std::unique_ptr<CGridDispObj> MakeGridObject(const Makers& makers, uint32_t typeId, Args&&... args)
{
    const auto found = makers.find(typeId);
    if (found == makers.end())
        return nullptr;
    try
    {
        return found->second(std::forward<Args>(args)...);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
}

void CGridObjectFactory::SetMaker(uint32_t typeId, Maker maker)
{
    if (maker)
        m_makers[typeId] = std::move(maker);
    else
        m_makers.erase(typeId);
}

void CGridObjectFactory::SetPlacedMaker(uint32_t typeId, PlacedMaker maker)
{
    if (maker)
        m_placedMakers[typeId] = std::move(maker);
    else
        m_placedMakers.erase(typeId);
}

std::unique_ptr<CGridDispObj> CGridObjectFactory::CreateGridObject(uint32_t typeId, CZentryDoc* document)
{
    return MakeGridObject(m_makers, typeId, document);
}

std::unique_ptr<CGridDispObj> CGridObjectFactory::CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId,
                                                                     ROWCOL row, ROWCOL col)
{
    return MakeGridObject(m_placedMakers, typeId, grid, row, col);
}

IGridObjectFactory* SetGridObjectFactory(IGridObjectFactory* factory) noexcept
{
    IGridObjectFactory* before = g_gridObjectFactory;
    g_gridObjectFactory = factory;
    return before;
}

std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document)
{
    return g_gridObjectFactory ? g_gridObjectFactory->CreateGridObject(typeId, document) : nullptr;
}

std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId, gridmodel::ROWCOL row,
                                                 gridmodel::ROWCOL col)
{
    return g_gridObjectFactory ? g_gridObjectFactory->CreateGridObjectAt(grid, typeId, row, col) : nullptr;
}

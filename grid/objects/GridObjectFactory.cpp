#include "grid/objects/GridObjectFactory.h"

#include "grid/objects/GridDispObj.h"

namespace
{
IGridObjectFactory* g_gridObjectFactory = nullptr;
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

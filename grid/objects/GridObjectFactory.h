#pragma once
// Where the sheets' records get their grid objects: the factory turns the
// type id stored before each object into a new, unplaced object of that
// kind, which then reads itself. The program installs the trading objects'
// factory at start-up; until then no object can be read.

#include <cstdint>
#include <memory>

class CGridDispObj;
class CZentryDoc;

class IGridObjectFactory
{
public:
    virtual ~IGridObjectFactory() = default;
    // A new object of the kind for the document; null for an unknown kind.
    virtual std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document) = 0;
};

// The installed factory (not owned; null removes it); returns the one before.
IGridObjectFactory* SetGridObjectFactory(IGridObjectFactory* factory) noexcept;
// The object from the installed factory; null without one.
std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document);

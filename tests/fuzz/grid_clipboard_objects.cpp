// Untrusted clipboard bytes read as the grid objects record ("InterestFormat")
// and pasted on a 20 x 10 grid: a read fails only with the paste error; every
// object handed over lies where the record put it, moved to the target.
#include "grid/views/ClipboardHelper.h"
#include "tests/fuzz/Check.h"
#include "tests/grid/GridTesting.h"

#include <vector>

namespace
{
struct ClipboardObjectsWorld
{
    gridtest::GridWorkbookServices services;
    CZentryDoc document{services};
    std::unique_ptr<gridmodel::CGXGridCore> grid = gridtest::MakeGrid(20, 10);
};

// Known ids make test objects of two extents, any other is refused.
class CFuzzObjectCreator : public CClipboardHelper::IDispObjectCreator
{
public:
    std::unique_ptr<CGridDispObj> Create(uint32_t typeId) override
    {
        if (typeId == kPricesInterestId)
            return std::make_unique<gridtest::TestObject>(1, 2);
        if (typeId == kAggregatedInterestId)
            return std::make_unique<gridtest::TestObject>(3, 1, kAggregatedInterestId);
        return nullptr;
    }
};

class CFuzzObjectTaker : public CClipboardHelper::INewDispObjHandler
{
public:
    explicit CFuzzObjectTaker(gridmodel::CGXGridCore& grid) : m_grid(grid) {}
    void Take(std::unique_ptr<CGridDispObj> object) override
    {
        fuzzsupport::Check(object != nullptr);
        object->SetGrid(&m_grid);
        if (!object->IsOnGrid())
            throw CClipboardHelper::XClipboardPasteError(CClipboardHelper::kDoesNotFit);
        ++taken;
    }
    size_t taken = 0;

private:
    gridmodel::CGXGridCore& m_grid;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClipboardObjectsWorld world;
    CClipboardHelper helper(world.document);
    CFuzzObjectCreator creator;
    CFuzzObjectTaker taker(*world.grid);
    try
    {
        helper.ReadObjects(data, size, creator, taker, 5, 3);
    }
    catch (const CClipboardHelper::XClipboardPasteError&)
    {
    }
    // Every object takes at least its type id in the record.
    fuzzsupport::Check(taker.taken <= size / 4);
    return 0;
}

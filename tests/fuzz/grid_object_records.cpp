// Untrusted bytes read as a sheet's "Objects" record through the program's
// grid-object factory, so that every kind the grid layer enters reads its
// own record: the first byte says whether the stream carries class tags.
// A read fails only with an archive error or false; a record that reads
// must write and read back to the same bytes.
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "grid/interests/GridObjectMakers.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/GridDispObjMapper.h"
#include "settings/ToolsOptionsManager.h"
#include "FakeSessionCollection.h"
#include "tests/fuzz/Check.h"
#include "tests/grid/GridTesting.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
// Documents whose prices objects read their instruments' records through
// the instrument sources over sessions that never connect.
class GridObjectRecordServices : public gridtest::GridWorkbookServices
{
public:
    explicit GridObjectRecordServices(Zentry::ServerConnection::COrdoCollection& sessions) : m_sessions(sessions) {}
    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override
    {
        return std::make_unique<CInstrumentSourceRegistry>(m_sessions);
    }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override
    {
        return std::make_unique<CStandardInstrumentSource>(m_sessions);
    }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override
    {
        return std::make_unique<CListScrollingSource>(m_sessions);
    }

private:
    Zentry::ServerConnection::COrdoCollection& m_sessions;
};

// The tools options the countdown listens to, in a private folder removed
// once the container is gone.
struct GridObjectOptionsFolder
{
    GridObjectOptionsFolder()
    {
        char pattern[] = "/tmp/fuzz-grid-objects-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        path = pattern;
        CToolsOptionsManager::Instance(path.wstring().c_str(), nullptr);
    }
    ~GridObjectOptionsFolder()
    {
        CToolsOptionsManager::ReleaseInstance();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Objects without an interest context: no session, no timed callbacks.
struct GridObjectRecordWorld : fuzzsupport::FakeSessionCollection
{
    GridObjectRecordWorld()
    {
        RegisterGridObjectMakers(factory);
        SetGridObjectFactory(&factory);
        SetInterestSubscriberMaker(&subscribers);
    }
    ~GridObjectRecordWorld()
    {
        SetInterestSubscriberMaker(nullptr);
        SetGridObjectFactory(nullptr);
    }
    GridObjectOptionsFolder options;
    GridObjectRecordServices services{sessions};
    CInterestSubscriberMaker subscribers;
    CGridObjectFactory factory;
};

bool ReadGridObjectRecord(CGridDispObjMapper& mapper, CZentryDoc& document, const std::vector<uint8_t>& bytes,
                 uint32_t version)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    mapper.Clear();
    try
    {
        return mapper.Serialize(relocator, &document, archive, gridtest::Tagged(version));
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteGridObjectRecord(CGridDispObjMapper& mapper, CZentryDoc& document)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    return gridtest::Store(
        [&](platform::Archive& a) { mapper.Serialize(relocator, &document, a, gridtest::Tagged()); });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GridObjectRecordWorld world;
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint32_t version = (data[0] & 1) ? 1 : 2;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // Group objects number themselves; each input starts from the same number.
    const int32_t numbers = CInstrumentGroupInterest::GetNextObjectNumber();
    {
        CZentryDoc document(world.services);
        CGridDispObjMapper mapper;
        if (!ReadGridObjectRecord(mapper, document, bytes, version))
            fuzzsupport::Check(mapper.GetObjects().empty());
        else
        {
            const std::vector<uint8_t> written = WriteGridObjectRecord(mapper, document);
            CGridDispObjMapper again;
            fuzzsupport::Check(ReadGridObjectRecord(again, document, written, 2));
            fuzzsupport::Check(WriteGridObjectRecord(again, document) == written);
        }
    }
    CInstrumentGroupInterest::SetNextObjectNumber(numbers);
    return 0;
}

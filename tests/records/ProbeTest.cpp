#include "records/Probe.h"

#include "foundation/DiagnosticsRegistry.h"

#include <gtest/gtest.h>

#include <map>

using namespace Diagnostics;

namespace
{
class CRecordingRegistry : public IRegistry
{
public:
    bool Register(const std::wstring& name, std::shared_ptr<IDataSource> source) override
    {
        sources[name] = std::move(source);
        return true;
    }
    void SetPollInterval(uint32_t) override {}
    void ActivateAll() override {}

    std::map<std::wstring, std::shared_ptr<IDataSource>> sources;
};

DataValue ReadOf(IDataSource& source)
{
    DataValue value = std::wstring(L"unset");
    source.Read(value);
    return value;
}

int64_t Counted(IDataSource& source)
{
    const DataValue value = ReadOf(source);
    EXPECT_EQ(value.index(), 3u);
    return value.index() == 3 ? std::get<3>(value) : -1;
}
}

TEST(Probe, RegistersTotalAndDelta)
{
    CRecordingRegistry registry;
    CProbe<int64_t> probe(L"ZQRecord.Serialised", &registry);
    ASSERT_EQ(registry.sources.size(), 2u);
    EXPECT_EQ(registry.sources.count(L"ZQRecord.Serialised"), 1u);
    EXPECT_EQ(registry.sources.count(L"ZQRecord.Serialised.Delta"), 1u);
}

TEST(Probe, CountsOnlyAfterActivation)
{
    CRecordingRegistry registry;
    CProbe<int64_t> probe(L"P", &registry);
    IDataSource& total = *registry.sources[L"P"];
    IDataSource& delta = *registry.sources[L"P.Delta"];

    probe.Increment();
    const DataValue before = ReadOf(total);
    ASSERT_EQ(before.index(), 0u);
    EXPECT_EQ(std::get<0>(before), 0);

    total.Activate();
    for (int i = 0; i < 3; ++i)
        probe.Increment();
    EXPECT_EQ(Counted(total), 3);
    EXPECT_EQ(Counted(delta), 0); // the first reading only remembers 3
    probe.Increment();
    probe.Add(1);
    EXPECT_EQ(Counted(delta), 2);
    EXPECT_EQ(Counted(total), 5);
    EXPECT_EQ(Counted(delta), 0);
}

TEST(Probe, ActivatingTheDeltaActivatesItsProbe)
{
    CRecordingRegistry registry;
    CProbe<int64_t> probe(L"P", &registry);
    registry.sources[L"P.Delta"]->Activate();
    probe.Add(4);
    EXPECT_EQ(Counted(*registry.sources[L"P"]), 4);

    // A delta source that outlives its probe activates nothing.
    std::shared_ptr<IDataSource> orphan;
    {
        CRecordingRegistry other;
        CProbe<int64_t> gone(L"Q", &other);
        orphan = other.sources[L"Q.Delta"];
    }
    orphan->Activate();
    EXPECT_EQ(Counted(*orphan), 0);
}

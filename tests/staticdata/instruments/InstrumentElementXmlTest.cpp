// The instrument specifier element over a small collection and a fake source
// of instrument properties.
#include "packages/InstrumentPropertiesLookup.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/BlobField.h"
#include "records/CapabilityManifest.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "staticdata/instruments/InstrumentElementXml.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using RecordText::WriteInstrumentSpecifierXml;
using propertiestest::FormatsImage;
using propertiestest::InitialiseRecords;

namespace
{
class CFakeProperties : public IInstrumentPropertiesLookup
{
public:
    bool GetProperties(int32_t serverId, const CInstLocator& locator,
                       InstrumentProperties::CRecord& out) const override
    {
        const auto found = images.find({serverId, locator.GetInstrumentId()});
        if (found == images.end())
            return false;
        out.PriceFormats = found->second;
        return true;
    }
    std::map<std::pair<int32_t, uint32_t>, InstrumentProperties::CPriceFormatsImage> images;
};

std::wstring Rendered(const CXMLDataFormat::CXMLTag& tag)
{
    std::wstring text;
    tag.Render(text);
    return text;
}

class InstrumentElementXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitialiseRecords();
        collection.ResetIdCounters();
        testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(1, L"B", L"Brent & Co"));
        testsupport::AddTo(collection, testsupport::MakeSequential(7, L"Power", {{12, 0x700, 0}}));
        testsupport::AddTo(collection, testsupport::MakeSequence(12, L"Months", {{3, L"Mar"}, {5, L"May"}}));
        properties.images[{IInstrumentPropertiesLookup::kOwnServer, 7}] = FormatsImage(1, 44);
        properties.images[{9, 7}] = FormatsImage(8, 45);
    }

    CInstCollection collection;
    CFakeProperties properties;
};
}

TEST_F(InstrumentElementXmlTest, SpreadOfASequentialInstrument)
{
    auto element = WriteInstrumentSpecifierXml(CInstLocator(7, 0x20D, 12, 3, 5), properties, collection,
                                               IInstrumentPropertiesLookup::kOwnServer);
    EXPECT_EQ(Rendered(*element),
              L"<INSTSPECIFIER InstID=\"7\" SeqSpan=\"Spread\" FirstSequenceID=\"12\" FirstSequenceItemID=\"3\" "
              L"SecondSequenceItemID=\"5\" TermFormatID=\"44\" InstName=\"Power\" FirstSequenceItemName=\"Mar\" "
              L"SecondSequenceItemName=\"May\"/>");
}

TEST_F(InstrumentElementXmlTest, ForeignServerFormatsAndSinglePeriods)
{
    auto single = WriteInstrumentSpecifierXml(CInstLocator(7, 0x105, 12, 5, 3), properties, collection, 9);
    EXPECT_EQ(Rendered(*single),
              L"<INSTSPECIFIER InstID=\"7\" SeqSpan=\"Single\" FirstSequenceID=\"12\" FirstSequenceItemID=\"5\" "
              L"SecondSequenceItemID=\"0\" TermFormatID=\"45\" LocalTermFormatID=\"8\" InstName=\"Power\" "
              L"FirstSequenceItemName=\"May\" SecondSequenceItemName=\"\"/>");
}

TEST_F(InstrumentElementXmlTest, AtomicAndUnknownInstruments)
{
    auto atomic = WriteInstrumentSpecifierXml(CInstLocator(1, 0, 0, 0, 0), properties, collection, 9);
    EXPECT_EQ(Rendered(*atomic),
              L"<INSTSPECIFIER InstID=\"1\" SeqSpan=\"N/A\" FirstSequenceID=\"0\" FirstSequenceItemID=\"0\" "
              L"SecondSequenceItemID=\"0\" TermFormatID=\"0\" InstName=\"Brent &amp; Co\" "
              L"FirstSequenceItemName=\"\" SecondSequenceItemName=\"\"/>");
    auto unknown = WriteInstrumentSpecifierXml(CInstLocator(42, 0x405, 12, 3, 5), properties, collection, 9);
    const std::wstring text = Rendered(*unknown);
    EXPECT_NE(text.find(L"SeqSpan=\"Range\""), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"InstName=\"\""), std::wstring::npos) << text;
}

#include "records/BlobArchive.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicInstance.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/RecordSerializers.h"
#include "records/SerializerTrampolines.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

#include <string>

using recordstest::Bytes;
using Serialization::CSerializerRegistry;
using CapabilityManifest::CManifest;

namespace
{
// A record type of the tests: one fixed field and two dynamic members.
enum ESampleMembers : int32_t
{
    WordMember = 2,
    TextMember = 5,
};

struct CWord : DynamicStructures::CMember
{
    uint32_t Value = 7;
};
struct CText : DynamicStructures::CMember
{
    std::wstring Value;
};

template <typename Member> struct CValueSerializer
{
    void Serialize(Member& member, CBlobArchive& archive) const { archive.Transfer(member.Value); }
    void Serialize(const Member& member, CBlobArchive& archive) const { archive.Offer(member.Value); }
};

const DynamicStructures::CFactory& SampleFactory()
{
    static DynamicStructures::CFactory factory{L"CSample"};
    if (!factory.IsFinalised())
    {
        DynamicStructures::CFactory::CBuilder builder;
        builder.RegisterMember<CWord>(WordMember, DynamicStructures::Mandatory);
        builder.RegisterMember<CText>(TextMember, DynamicStructures::Mandatory);
        factory.Finalise(builder);
    }
    return factory;
}

class CSample : public DynamicStructures::CInstance<ESampleMembers>
{
public:
    CSample() : DynamicStructures::CInstance<ESampleMembers>(SampleFactory()) {}
    int32_t Fixed = 0;
    uint32_t& Word() { return Get<DynamicStructures::CMemberSelector<WordMember, CWord>>()->Value; }
    std::wstring& Text() { return Get<DynamicStructures::CMemberSelector<TextMember, CText>>()->Value; }
};

// The fixed layout: a section of version 1 holding the fixed field (9 bytes).
class CSampleFixedSerializer : public CSerializer<CSample>
{
public:
    bool Read(CSample& record, CBlobField& blob) const override
    {
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        return section.IsValid() && blob.ReadUInt8(version) && blob.ReadInt32(record.Fixed);
    }
    bool Write(const CSample& record, CBlobField& blob) const override
    {
        CBlobField::CWritableBloblet section(blob);
        return section.IsValid() && blob.WriteUInt8(1) && blob.WriteInt32(record.Fixed);
    }
    uint32_t GetSize(CBlobField&, const CSample&) const override { return 9; }
};

struct CSampleTag;
using CSampleSubManifest = CapabilityManifest::CSubManifest<CSampleTag, 9, CManifest>;
using CSampleTagId = CSampleSubManifest::TagId;
constexpr int32_t kSampleType = 40;

using CSampleDynamicSerializer = DynamicStructures::CDynamicSerializer<CSample>;

void RegisterText(CSerializerRegistry& registry)
{
    registry.RegisterMember<CSample, ESampleMembers, DynamicStructures::CMemberSelector<TextMember, CText>,
                            CMemberSerializer<CValueSerializer<CText>>, CSampleSubManifest>(kSampleType,
                                                                                           CSampleTagId(2));
}
void RegisterWord(CSerializerRegistry& registry)
{
    registry.RegisterMember<CSample, ESampleMembers, DynamicStructures::CMemberSelector<WordMember, CWord>,
                            CMemberSerializer<CValueSerializer<CWord>>, CSampleSubManifest>(kSampleType,
                                                                                           CSampleTagId(1));
}

// The text member registered before the word member: the wire order is the
// members' order, not the registrations'.
CSerializerRegistry& Registry()
{
    static CSerializerRegistry registry;
    static const bool filled = [] {
        registry.RegisterNonDynamic<CSample, CSampleFixedSerializer>(kSampleType);
        RegisterText(registry);
        RegisterWord(registry);
        return true;
    }();
    (void)filled;
    return registry;
}

CManifest ManifestWith(std::initializer_list<uint32_t> tags)
{
    CManifest manifest;
    auto subManifest = std::make_shared<CSampleSubManifest>();
    subManifest->GetContents().tags.insert(tags.begin(), tags.end());
    manifest.AttachSubManifest(subManifest);
    return manifest;
}

std::unique_ptr<CSerializerContainer> SampleContainerFor(const CManifest& manifest)
{
    auto container = std::make_unique<CSerializerContainer>();
    Registry().FillContainer(manifest, *container);
    return container;
}

CSample Sample()
{
    CSample record;
    record.Fixed = 0x11223344;
    record.Word() = 0xA1B2C3D4;
    record.Text() = L"ok";
    return record;
}

const Bytes kSection = {5, 0, 0, 0, 1, 0x44, 0x33, 0x22, 0x11};
const Bytes kWord = {0xD4, 0xC3, 0xB2, 0xA1};
const Bytes kText = {4, 0, 0, 0, 'o', 0, 'k', 0};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Write(const CSerializerContainer& container, const CSample& record, uint32_t& size)
{
    const CSerializer<CSample>& serializer = container.GetTyped<CSample>(kSampleType);
    CBlobField sizing(nullptr, StringEncodingUtf16);
    size = serializer.GetSize(sizing, record);
    CBlobField blob(64, nullptr, StringEncodingUtf16);
    EXPECT_TRUE(serializer.Write(record, blob));
    return recordstest::Written(blob);
}
}

TEST(DynamicSerializer, WireFormFollowsTheManifest)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint32_t> tags;
        Bytes expected;
        uint32_t word; // read back; 7 is the member's default
        const wchar_t* text;
    };
    const Case cases[] = {
        {"no capability", {}, kSection, 7, L""},
        {"word only", {1}, Join({kSection, kWord}), 0xA1B2C3D4, L""},
        {"text only", {2}, Join({kSection, kText}), 7, L"ok"},
        {"both, ascending member order", {2, 1}, Join({kSection, kWord, kText}), 0xA1B2C3D4, L"ok"},
    };
    for (const Case& c : cases)
    {
        const auto container = SampleContainerFor(ManifestWith(c.tags));
        uint32_t size = 0;
        EXPECT_EQ(Write(*container, Sample(), size), c.expected) << c.name;
        EXPECT_EQ(size, c.expected.size()) << c.name;

        CSample back;
        CBlobField in(container.get());
        recordstest::Load(in, c.expected);
        EXPECT_TRUE(container->GetTyped<CSample>(kSampleType).Read(back, in)) << c.name;
        EXPECT_EQ(back.Fixed, 0x11223344) << c.name;
        EXPECT_EQ(back.Word(), c.word) << c.name;
        EXPECT_EQ(back.Text(), c.text) << c.name;
    }
    // A manifest without the component registers no member either.
    uint32_t size = 0;
    EXPECT_EQ(Write(*SampleContainerFor(CManifest()), Sample(), size), kSection);
}

TEST(DynamicSerializer, ReaderDecodesWhatItsSessionRegistered)
{
    // Written with both members, read by a session that knows only the text:
    // the word's bytes are taken as the text's byte count, which runs past
    // the end, so the read fails (a string that fails to read is empty).
    const Bytes both = Join({kSection, kWord, kText});
    const auto textOnly = SampleContainerFor(ManifestWith({2}));
    CSample back;
    back.Text() = L"before";
    CBlobField in(textOnly.get());
    recordstest::Load(in, both);
    EXPECT_FALSE(textOnly->GetTyped<CSample>(kSampleType).Read(back, in));
    EXPECT_EQ(back.Fixed, 0x11223344);
    EXPECT_EQ(back.Text(), L"");
}

TEST(DynamicSerializer, BlobEndingInsideAMemberFails)
{
    // Ending inside the word: the word keeps its previous value and the
    // members after it are not touched.
    const auto container = SampleContainerFor(ManifestWith({1, 2}));
    Bytes cut = Join({kSection, Bytes{0xD4, 0xC3}});
    CSample back;
    back.Word() = 3;
    back.Text() = L"kept";
    CBlobField in(container.get());
    recordstest::Load(in, cut);
    EXPECT_FALSE(container->GetTyped<CSample>(kSampleType).Read(back, in));
    EXPECT_EQ(back.Fixed, 0x11223344);
    EXPECT_EQ(back.Word(), 3u);
    EXPECT_EQ(back.Text(), L"kept");

    // Ending inside the text, after a complete word.
    Bytes cutText = Join({kSection, kWord, kText});
    cutText.pop_back();
    CSample other;
    CBlobField inText(container.get());
    recordstest::Load(inText, cutText);
    EXPECT_FALSE(container->GetTyped<CSample>(kSampleType).Read(other, inText));
    EXPECT_EQ(other.Word(), 0xA1B2C3D4u);
    EXPECT_EQ(other.Text(), L"");

    // A fixed section that fails stops the pass before the members.
    Bytes badSection = {20, 0, 0, 0, 1};
    CSample third;
    CBlobField bad(container.get());
    recordstest::Load(bad, badSection);
    EXPECT_FALSE(container->GetTyped<CSample>(kSampleType).Read(third, bad));
    EXPECT_EQ(third.Word(), 7u);
}

TEST(DynamicSerializer, LifecycleRules)
{
    CSampleDynamicSerializer empty;
    CSample record = Sample();
    CBlobField blob(16, nullptr, StringEncodingUtf16);
    // Unfinalised: applying the tables is a programming error.
    EXPECT_THROW(empty.Write(record, blob), DynamicStructures::XOperationNotFinalised);

    empty.Finalise();
    uint32_t measured = empty.GetSize(blob, record);
    EXPECT_EQ(measured, 0u);
    EXPECT_TRUE(empty.Write(record, blob));
    EXPECT_EQ(blob.GetPosition(), 0u);

    EXPECT_THROW(empty.RegisterMemberHandlers(WordMember, &CMemberSerializer<CValueSerializer<CWord>>::ReadOrWrite<CWord>,
                                              &CMemberSerializer<CValueSerializer<CWord>>::Write<CWord>),
                 DynamicStructures::XOperationBuilderAlreadyFinalised);
    try
    {
        empty.Finalise();
        FAIL() << "second finalisation";
    }
    catch (const DynamicStructures::XFactoryAlreadyFinalised& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Factory has already been finalised: DynamicStructures::CDynamicSerializer");
    }
}

TEST(DynamicSerializer, RepeatedMemberRegistrationAddsTheMemberOnce)
{
    CSerializerRegistry registry;
    registry.RegisterNonDynamic<CSample, CSampleFixedSerializer>(kSampleType);
    RegisterWord(registry);
    RegisterWord(registry);
    CSerializerContainer container;
    registry.FillContainer(ManifestWith({1}), container);
    uint32_t size = 0;
    EXPECT_EQ(Write(container, Sample(), size), Join({kSection, kWord}));

    // A register trampoline on a finalised serializer throws.
    CSerializerRegistry::CRegisterTrampoline<CSample, ESampleMembers,
                                             DynamicStructures::CMemberSelector<TextMember, CText>,
                                             CMemberSerializer<CValueSerializer<CText>>, CSampleTagId,
                                             CSampleSubManifest>
        late(CSampleTagId(2));
    EXPECT_THROW(late.Register(container.Get(kSampleType), ManifestWith({2})),
                 DynamicStructures::XOperationBuilderAlreadyFinalised);
    EXPECT_FALSE(late.Register(container.Get(kSampleType), ManifestWith({1})));
}

TEST(DynamicSerializer, SessionsGetIndependentSerializers)
{
    const auto first = SampleContainerFor(ManifestWith({1}));
    const auto second = SampleContainerFor(ManifestWith({2}));
    EXPECT_NE(&first->Get(kSampleType), &second->Get(kSampleType));
    const auto& a = dynamic_cast<const CSampleDynamicSerializer&>(first->Get(kSampleType));
    const auto& b = dynamic_cast<const CSampleDynamicSerializer&>(second->Get(kSampleType));
    EXPECT_NE(a.GetNonDynamicSerializer(), b.GetNonDynamicSerializer());
    EXPECT_TRUE(a.IsFinalised());
}

TEST(DynamicSerializer, ConstPassesRefuseToRead)
{
    CArchiveSerializerWrapper<CSample> wrapper(std::make_unique<CSampleFixedSerializer>());
    const CSample record = Sample();
    CBlobField in;
    recordstest::Load(in, kSection);
    CBlobArchive reader(&in, BlobArchiveRead);
    EXPECT_THROW(wrapper.Serialize(record, reader), CBlobArchive::XConstError);

    CWord word;
    EXPECT_THROW(CMemberSerializer<CValueSerializer<CWord>>::Write<CWord>(WordMember, word, &reader),
                 CBlobArchive::XConstError);

    // The wrapper measures with its serializer's size and reads through it.
    CBlobField sizing(nullptr, StringEncodingUtf16);
    CBlobArchive measure(&sizing, BlobArchiveMeasure);
    wrapper.Serialize(record, measure);
    EXPECT_EQ(measure.GetMeasuredSize(), 9);
    CSample back;
    EXPECT_TRUE(wrapper.Read(back, in));
    EXPECT_EQ(back.Fixed, 0x11223344);
    CBlobField shortBlob;
    recordstest::Load(shortBlob, Bytes{9, 0, 0, 0});
    EXPECT_FALSE(wrapper.Read(back, shortBlob));
}

TEST(DynamicSerializer, RecordTypesRegisterTheirSerializers)
{
    CSerializerRegistry registry;
    RegisterRecordSerializers(registry);
    CSerializerContainer container;
    registry.FillContainer(CManifest(), container);
    for (int32_t typeId : {0, 1, 2, 4, 5, 6, 12})
        EXPECT_TRUE(container.Contains(typeId)) << typeId;
    // The instrument-property record's fixed-layout serializer is already an
    // archive serializer and is used without a wrapper.
    const auto& record = dynamic_cast<const DynamicStructures::CDynamicSerializer<InstrumentProperties::CRecord>&>(
        container.Get(1));
    EXPECT_NE(dynamic_cast<const InstrumentProperties::CRecordNonDynamicSerializer*>(
                  record.GetNonDynamicSerializer().get()),
              nullptr);
}

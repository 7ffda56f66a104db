#include "records/InstrumentPropertiesDeltaService.h"

#include "foundation/Exception.h"
#include "records/BlobField.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/RationalBlob.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace InstrumentProperties
{
namespace
{
using Bytes = std::vector<uint8_t>;
using namespace InstPropertiesRecordMemberTypes;

constexpr int32_t kUtf16 = 3;

struct CMemberCodec
{
    int32_t number;
    std::function<bool(const CRecord&, const CRecord&)> differs;
    std::function<bool(const CRecord&, Bytes&)> encode;
    std::function<void(CRecord&, const Bytes&)> decode;
};

// Writes a value into a UTF-16 blob of its size; the written bytes on success.
template <typename Writer> bool Encode(uint32_t size, Bytes& out, Writer&& write)
{
    CBlobField blob(size, nullptr, kUtf16);
    if (size > 0 && blob.GetSize() != size)
        return false;
    if (!write(blob))
        return false;
    const uint8_t* data = nullptr;
    uint32_t total = 0;
    blob.GetBuffer(data, total);
    out.assign(data, data + blob.GetPosition());
    return true;
}

template <typename Reader> void Decode(const Bytes& bytes, Reader&& read)
{
    CBlobField blob(nullptr, kUtf16);
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), kUtf16);
    read(blob);
}

// One codec per value kind; Access(record) yields the member (const or not).
template <typename Access> CMemberCodec Flags(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(4, out, [&](CBlobField& blob) { return blob.WriteFlags32(access(r)); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    uint32_t v;
                    if (blob.ReadFlags32(v))
                        access(r) = v;
                });
            }};
}

template <typename Access> CMemberCodec Integer(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(4, out, [&](CBlobField& blob) { return blob.WriteInt32(access(r)); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    int32_t v;
                    if (blob.ReadInt32(v))
                        access(r) = v;
                });
            }};
}

template <typename Access> CMemberCodec Unsigned(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(4, out, [&](CBlobField& blob) { return blob.WriteUInt32(access(r)); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    uint32_t v;
                    if (blob.ReadUInt32(v))
                        access(r) = v;
                });
            }};
}

template <typename Access> CMemberCodec Boolean(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(4, out, [&](CBlobField& blob) { return blob.WriteInt32(access(r) ? 1 : 0); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    bool v;
                    if (blob.ReadBool(v))
                        access(r) = v;
                });
            }};
}

template <typename Access> CMemberCodec Real(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(8, out, [&](CBlobField& blob) { return blob.WriteDouble(access(r)); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    double v;
                    if (blob.ReadDouble(v))
                        access(r) = v;
                });
            }};
}

template <typename Access> CMemberCodec BytePair(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return !(access(a) == access(b)); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(2, out, [&](CBlobField& blob) {
                    return blob.WriteUInt8(access(r).minDecimals) && blob.WriteUInt8(access(r).maxDecimals);
                });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    CDisplayFormat& format = access(r);
                    blob.ReadUInt8(format.minDecimals) && blob.ReadUInt8(format.maxDecimals);
                });
            }};
}

// A rational is stored only when it reads whole (a zero denominator included
// is a value that does not decode).
template <typename Access> CMemberCodec Rational(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(16, out, [&](CBlobField& blob) { return Quintrel_Numeric::WriteRational(blob, access(r)); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    auto v = access(r);
                    if (Quintrel_Numeric::ReadRational(blob, v))
                        access(r) = v;
                });
            }};
}

template <typename First, typename Second> CMemberCodec RationalPair(int32_t number, First first, Second second)
{
    return {number,
            [=](const CRecord& a, const CRecord& b) { return first(a) != first(b) || second(a) != second(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(32, out, [&](CBlobField& blob) {
                    return Quintrel_Numeric::WriteRational(blob, first(r)) &&
                           Quintrel_Numeric::WriteRational(blob, second(r));
                });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    auto a = first(r);
                    auto b = second(r);
                    if (Quintrel_Numeric::ReadRational(blob, a) && Quintrel_Numeric::ReadRational(blob, b))
                    {
                        first(r) = a;
                        second(r) = b;
                    }
                });
            }};
}

template <typename Access> CMemberCodec Stepping(int32_t number, Access access)
{
    return {number, [=](const CRecord& a, const CRecord& b) { return access(a) != access(b); },
            [=](const CRecord& r, Bytes& out) {
                return Encode(static_cast<uint32_t>(access(r).GetSerialisedSize()), out,
                              [&](CBlobField& blob) { return access(r).Write(blob); });
            },
            [=](CRecord& r, const Bytes& in) {
                Decode(in, [&](CBlobField& blob) {
                    CPriceStepping v;
                    if (v.Read(blob))
                        access(r) = v;
                });
            }};
}

std::vector<CMemberCodec> BuildCodecs()
{
    std::vector<CMemberCodec> codecs;
    codecs.push_back(Flags(SectionMask, [](auto& r) -> auto& { return r.SectionMask; }));
    codecs.push_back({PropertyFlags, [](const CRecord& a, const CRecord& b) { return a.PropertyFlags != b.PropertyFlags; },
                      [](const CRecord& r, Bytes& out) {
                          return Encode(8, out, [&](CBlobField& blob) {
                              return blob.WriteInt64(static_cast<int64_t>(r.PropertyFlags));
                          });
                      },
                      [](CRecord& r, const Bytes& in) {
                          Decode(in, [&](CBlobField& blob) {
                              int64_t v;
                              if (blob.ReadInt64(v))
                                  r.PropertyFlags = static_cast<uint64_t>(v);
                          });
                      }});
    codecs.push_back({DefinitionText, [](const CRecord& a, const CRecord& b) { return a.DefinitionText != b.DefinitionText; },
                      [](const CRecord& r, Bytes& out) {
                          return Encode(GetBlobStringSize(r.DefinitionText), out,
                                        [&](CBlobField& blob) { return blob.WriteString(r.DefinitionText); });
                      },
                      [](CRecord& r, const Bytes& in) {
                          Decode(in, [&](CBlobField& blob) {
                              std::wstring v;
                              if (blob.ReadString(v))
                                  r.DefinitionText = v;
                          });
                      }});
    codecs.push_back(Integer(DefinitionValue, [](auto& r) -> auto& { return r.DefinitionValue; }));
    codecs.push_back({PriceFormats, [](const CRecord& a, const CRecord& b) { return a.PriceFormats != b.PriceFormats; },
                      [](const CRecord& r, Bytes& out) {
                          out = r.PriceFormats;
                          return true;
                      },
                      [](CRecord& r, const Bytes& in) {
                          // The collection's own section: its length word and content.
                          if (in.size() < 4)
                              return;
                          const uint64_t length = static_cast<uint64_t>(in[0]) | in[1] << 8 | in[2] << 16 |
                                                  static_cast<uint64_t>(in[3]) << 24;
                          if (length <= in.size() - 4)
                              r.PriceFormats.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(4 + length));
                      }});
    codecs.push_back(BytePair(QuantityDisplayFormat, [](auto& r) -> auto& { return r.QuantityDisplayFormat; }));
    codecs.push_back(RationalPair(MinMaxQuantity, [](auto& r) -> auto& { return r.MinQuantity; },
                                  [](auto& r) -> auto& { return r.MaxQuantity; }));
    codecs.push_back(Rational(DefaultQuantity, [](auto& r) -> auto& { return r.DefaultQuantity; }));
    codecs.push_back(Rational(QuantityIncrement, [](auto& r) -> auto& { return r.QuantityIncrement; }));
    codecs.push_back(RationalPair(ManualMinMaxQuantity, [](auto& r) -> auto& { return r.ManualMinQuantity; },
                                  [](auto& r) -> auto& { return r.ManualMaxQuantity; }));
    codecs.push_back(Rational(ManualDefaultQuantity, [](auto& r) -> auto& { return r.ManualDefaultQuantity; }));
    codecs.push_back(Rational(ManualQuantityIncrement, [](auto& r) -> auto& { return r.ManualQuantityIncrement; }));
    codecs.push_back(Boolean(UseManualDealQuantities, [](auto& r) -> auto& { return r.UseManualDealQuantities; }));
    codecs.push_back(Boolean(DealConfirmationTimeoutEnabled,
                             [](auto& r) -> auto& { return r.DealConfirmationTimeoutEnabled; }));
    codecs.push_back(Unsigned(DealConfirmationTimeout, [](auto& r) -> auto& { return r.DealConfirmationTimeout; }));
    codecs.push_back(Flags(AllowedPriceStates, [](auto& r) -> auto& { return r.AllowedPriceStates; }));
    codecs.push_back(BytePair(PriceDisplayFormat, [](auto& r) -> auto& { return r.PriceDisplayFormat; }));
    codecs.push_back(Rational(PriceTick, [](auto& r) -> auto& { return r.PriceTick; }));
    for (int i = 0; i < 5; ++i)
        codecs.push_back(Rational(PriceRangeLevel1 + i, [i](auto& r) -> auto& { return r.PriceRangeLevels[i]; }));
    for (int i = 0; i < 5; ++i)
        codecs.push_back(Integer(PriceRangeTicks1 + i, [i](auto& r) -> auto& { return r.PriceRangeTicks[i]; }));
    codecs.push_back(Stepping(PriceStepping, [](auto& r) -> auto& { return r.PriceStepping; }));
    codecs.push_back(Stepping(SecondPriceStepping, [](auto& r) -> auto& { return r.SecondPriceStepping; }));
    codecs.push_back(Integer(PriceDisplayKind, [](auto& r) -> auto& { return r.PriceDisplayKind; }));
    codecs.push_back(RationalPair(FirstPriceBounds, [](auto& r) -> auto& { return r.FirstPriceBounds[0]; },
                                  [](auto& r) -> auto& { return r.FirstPriceBounds[1]; }));
    codecs.push_back(RationalPair(SecondPriceBounds, [](auto& r) -> auto& { return r.SecondPriceBounds[0]; },
                                  [](auto& r) -> auto& { return r.SecondPriceBounds[1]; }));
    codecs.push_back(Real(PriceRangeFraction, [](auto& r) -> auto& { return r.PriceRangeFraction; }));
    codecs.push_back(Integer(OwnerServerId, [](auto& r) -> auto& { return r.OwnerServerId; }));
    codecs.push_back(Integer(NegotiationMode, [](auto& r) -> auto& { return r.NegotiationMode; }));
    codecs.push_back(Unsigned(NegotiationFirstValue, [](auto& r) -> auto& { return r.NegotiationFirstValue; }));
    codecs.push_back(Unsigned(NegotiationSecondValue, [](auto& r) -> auto& { return r.NegotiationSecondValue; }));
    codecs.push_back(Unsigned(RightFirstRefusalValue, [](auto& r) -> auto& { return r.RightFirstRefusalValue; }));
    codecs.push_back(Rational(ReasonabilityDelta, [](auto& r) -> auto& { return r.ReasonabilityDelta; }));
    codecs.push_back(BytePair(SettlementPriceDisplayFormat,
                              [](auto& r) -> auto& { return r.SettlementPriceDisplayFormat; }));
    codecs.push_back(Unsigned(TreasuryFraction, [](auto& r) -> auto& { return r.TreasuryFraction; }));
    codecs.push_back(Flags(AuxiliaryMask, [](auto& r) -> auto& { return r.AuxiliaryMask; }));
    codecs.push_back(Rational(HiddenQuantityValue, [](auto& r) -> auto& { return r.HiddenQuantityValue; }));
    codecs.push_back(Real(FirstPriceRangeLimit, [](auto& r) -> auto& { return r.FirstPriceRangeLimit; }));
    codecs.push_back(Real(SecondPriceRangeLimit, [](auto& r) -> auto& { return r.SecondPriceRangeLimit; }));
    codecs.push_back(Integer(PriceRangeMode, [](auto& r) -> auto& { return r.PriceRangeMode; }));
    codecs.push_back(Boolean(HvqFirstFlag, [](auto& r) -> auto& { return r.HvqFirstFlag; }));
    codecs.push_back(Integer(HvqValue, [](auto& r) -> auto& { return r.HvqValue; }));
    codecs.push_back(Boolean(HvqSecondFlag, [](auto& r) -> auto& { return r.HvqSecondFlag; }));
    return codecs;
}

const std::vector<CMemberCodec>& Codecs()
{
    static const std::vector<CMemberCodec> codecs = BuildCodecs();
    return codecs;
}

const CInstrumentPropertiesDeltaService* g_service = nullptr;
}

std::unique_ptr<CDeltaBody> CInstrumentPropertiesDeltaService::MakeDelta(const CRecord& oldRecord,
                                                                         const CRecord& newRecord) const
{
    auto body = std::make_unique<CDeltaBody>();
    if (&oldRecord == &newRecord)
        return body;
    for (const CMemberCodec& codec : Codecs())
    {
        Bytes bytes;
        if (codec.differs(oldRecord, newRecord) && codec.encode(newRecord, bytes))
            body->SetMember(codec.number, std::move(bytes));
    }
    return body;
}

void CInstrumentPropertiesDeltaService::Apply(CRecord& record, const std::shared_ptr<CDeltaBody>& body) const
{
    if (!body)
        return;
    const auto& members = body->GetMembers();
    for (const CMemberCodec& codec : Codecs())
        if (const auto found = members.find(codec.number); found != members.end())
            codec.decode(record, found->second);
}

void InstallDeltaService()
{
    static const CInstrumentPropertiesDeltaService service;
    g_service = &service;
}

const CInstrumentPropertiesDeltaService& GetDeltaService()
{
    if (!g_service)
        throw kx::_std_exception<std::logic_error>(L"The instrument-properties delta service is not installed");
    return *g_service;
}
}

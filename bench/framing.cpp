// Framing packages of 200 bytes and of 64 KiB each way: plain (no body
// check, no compression), checked (body check) and compressed (body check and
// zlib), beside zlib's own deflate and inflate of the same bodies and a plain
// memcpy of them. Every row is one package per iteration, a fixed count of
// them: 100000 of 200 bytes, 2000 of 64 KiB (the larger rows deflate their
// bodies for about a millisecond each: a row lasts seconds). Plain
// decoding is also measured with a package that reads its body in place.
//
// The heap keeps what it frees: otherwise zlib's state, made and freed for
// every body, lands on the top of the heap and is handed back to the system
// after each call in some rows and not in others (glibc adapts its
// thresholds to earlier large allocations), which measures the order of the
// rows rather than the framing.
#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "packages/NetPackage.h"
#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kSmall = 200;
constexpr int64_t kLarge = 65536;
constexpr int kSmallFrames = 100000;
constexpr int kLargeFrames = 2000;

const bool kHeapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 26);
    return true;
}();
constexpr uint8_t kFamily = 3;
constexpr uint8_t kTypeId = 200;

enum EMode
{
    Plain,
    Checked,
    Compressed,
};

// Text-like bytes, about as compressible as a package of prices and names.
const std::vector<uint8_t>& Body(size_t length)
{
    static std::vector<uint8_t> small, large;
    std::vector<uint8_t>& body = length <= 200 ? small : large;
    if (body.size() != length)
    {
        body.resize(length);
        uint32_t seed = 12345;
        const char* const words[] = {"EUR/USD ", "Brent Jan25 ", "bid ", "ask ", "qty ", "desk-7 "};
        for (size_t i = 0; i < length;)
        {
            seed = seed * 1103515245u + 12345u;
            std::string word = words[(seed >> 16) % 6] + std::to_string((seed >> 8) % 10000) + ' ';
            for (size_t k = 0; k < word.size() && i < length; ++k)
                body[i++] = static_cast<uint8_t>(word[k]);
        }
    }
    return body;
}

class CBenchPackage : public CorePackageTypes::CNetPackage
{
public:
    CBenchPackage() : CNetPackage(kFamily, kTypeId) {}
    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CBenchPackage(*this));
    }
    uint32_t GetSerialisedSize() const override { return static_cast<uint32_t>(body.size()); }
    bool WriteBody() override { return WriteBytes(body.data(), static_cast<int64_t>(body.size())); }
    // The body is kept as it came: one copy out of the receive buffer.
    bool ReadBody() override
    {
        BeginRead();
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (GetBuffer(data, size))
            body.assign(data, data + size);
        else
            body.clear();
        return true;
    }
    std::vector<uint8_t> body;
};

// A kind that reads its body in place, as the tree's own kinds read their
// fields: the view into the receive buffer lasts while the body is read.
// Measures framing without the copy a kind keeping its raw body makes.
class CInPlacePackage : public CBenchPackage
{
public:
    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CInPlacePackage(*this));
    }
    bool ReadBody() override
    {
        BeginRead();
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (GetBuffer(data, size))
            benchmark::DoNotOptimize(data[size == 0 ? 0 : size - 1]);
        viewed = size;
        return true;
    }
    uint32_t viewed = 0;
};

class CCountingSender : public CPackageBuffer::CSender
{
public:
    bool SendBytes(const uint8_t* bytes, uint32_t length) override
    {
        if (keep)
            frame.insert(frame.end(), bytes, bytes + length);
        sent += length;
        return true;
    }
    bool keep = false;
    std::vector<uint8_t> frame;
    uint64_t sent = 0;
};

// One end of a connection set up for a mode.
struct CEnd
{
    explicit CEnd(EMode mode, bool inPlace = false)
        : settings(&factory, mode == Compressed ? 0 : 0xFFFFFFFF, CPackageBufferSettings::kDefaultCompressionLevel,
                   CPackageBufferSettings::kDefaultChunkSize),
          buffer(&settings, std::make_unique<CNullPackageCache>())
    {
        factory.Register(CorePackageTypes::PackageKey(kFamily, kTypeId),
                         inPlace ? &CorePackageTypes::CreateNetPackage<CInPlacePackage>
                                 : &CorePackageTypes::CreateNetPackage<CBenchPackage>);
        if (mode == Plain)
        {
            // A package received without a body check turns the checks off.
            std::vector<uint8_t> frame(31, 0);
            frame[0] = 31;
            frame[8] = PacketHeader::kFormat;
            frame[9] = kFamily;
            frame[10] = kTypeId;
            StoreLittleEndian32(frame.data() + 23, CPackageBuffer::ComputeHeaderCheck(frame.data(), 23));
            CorePackageTypes::CPackagePtr package;
            Decode(frame, package);
        }
    }

    bool Encode(CBenchPackage& package, CCountingSender& sender)
    {
        uint32_t length = 0;
        return package.SerialiseBody(buffer, length, serializers, 3) && buffer.WritePackage(package, length, sender);
    }

    bool Decode(const std::vector<uint8_t>& frame, CorePackageTypes::CPackagePtr& package)
    {
        std::memcpy(buffer.PrepareHeaderBuffer(), frame.data(), PacketHeader::kLeadSize);
        if (buffer.CheckHeader() != 0)
            return false;
        const uint32_t rest = buffer.PayloadLength();
        std::memcpy(buffer.PrepareBodyBuffer(), frame.data() + PacketHeader::kLeadSize, rest);
        if (buffer.CheckBody() != 0)
            return false;
        bool reply = false;
        buffer.DecodePackage(package, reply, serializers, 3);
        return package != nullptr;
    }

    CorePackageTypes::INetPackageFactory factory;
    CPackageBufferSettings settings;
    CPackageBuffer buffer;
    CSerializerContainer serializers;
};

void EncodeFrames(benchmark::State& state)
{
    benchmark::DoNotOptimize(kHeapKept);
    const auto mode = static_cast<EMode>(state.range(0));
    const auto& body = Body(static_cast<size_t>(state.range(1)));
    CEnd end(mode);
    CBenchPackage package;
    package.body = body;
    CCountingSender sender;
    for (auto _ : state)
        if (!end.Encode(package, sender))
            state.SkipWithError("encoding failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    state.counters["wire_ratio"] = static_cast<double>(sender.sent) / static_cast<double>(state.iterations() * body.size());
}

void DecodeFrames(benchmark::State& state)
{
    const auto mode = static_cast<EMode>(state.range(0));
    const auto& body = Body(static_cast<size_t>(state.range(1)));
    CEnd sending(mode);
    CBenchPackage package;
    package.body = body;
    CCountingSender sender;
    sender.keep = true;
    sending.Encode(package, sender);
    CEnd receiving(mode, state.range(2) != 0);
    for (auto _ : state)
    {
        CorePackageTypes::CPackagePtr received;
        if (!receiving.Decode(sender.frame, received))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(received.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// Decoding with the body read in place (in_place 1) or kept as a copy by the
// package (in_place 0).
template <int64_t bytes> void DecodeModes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "bytes", "in_place"});
    for (int64_t mode : {Plain, Checked, Compressed})
        b->Args({mode, bytes, 0});
    b->Args({Plain, bytes, 1});
}

void ZlibDeflate(benchmark::State& state)
{
    const auto& body = Body(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(compressBound(body.size()));
    for (auto _ : state)
    {
        uLongf length = out.size();
        if (compress2(out.data(), &length, body.data(), body.size(), 6) != Z_OK)
            state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void ZlibInflate(benchmark::State& state)
{
    const auto& body = Body(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> stream(compressBound(body.size()));
    uLongf streamLength = stream.size();
    compress2(stream.data(), &streamLength, body.data(), body.size(), 6);
    std::vector<uint8_t> out(body.size());
    for (auto _ : state)
    {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, stream.data(), streamLength) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void Memcpy(benchmark::State& state)
{
    const auto& body = Body(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(body.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), body.data(), body.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

template <int64_t bytes> void Modes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "bytes"});
    for (int64_t mode : {Plain, Checked, Compressed})
        b->Args({mode, bytes});
}
}

BENCHMARK(EncodeFrames)->Apply(Modes<kSmall>)->Iterations(kSmallFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeFrames)->Apply(Modes<kLarge>)->Iterations(kLargeFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeFrames)->Apply(DecodeModes<kSmall>)->Iterations(kSmallFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeFrames)->Apply(DecodeModes<kLarge>)->Iterations(kLargeFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibDeflate)->Arg(kSmall)->Iterations(kSmallFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibDeflate)->Arg(kLarge)->Iterations(kLargeFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibInflate)->Arg(kSmall)->Iterations(kSmallFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibInflate)->Arg(kLarge)->Iterations(kLargeFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(kSmall)->Iterations(kSmallFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(kLarge)->Iterations(kLargeFrames)->Unit(benchmark::kMicrosecond);

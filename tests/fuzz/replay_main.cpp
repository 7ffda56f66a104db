// Replays fuzz targets' corpora: replay_fuzz_targets <target> <corpus>...
// passes every file of the given folders (and every file named directly) once
// to the target's entry point, followed by a fixed set of derived inputs (its
// prefixes and a few byte flips), so the decoder meets truncated and damaged
// input in every build. Every target is linked into this one
// program and registers its entry point under its name (ReplayEntry.h).
#include "tests/fuzz/ReplayEntry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
std::map<std::string, fuzzreplay::Entry>& Targets()
{
    static std::map<std::string, fuzzreplay::Entry> targets;
    return targets;
}

fuzzreplay::Entry g_entry = nullptr;

void RunOne(const std::vector<uint8_t>& bytes)
{
    g_entry(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

// A corpus holds hundreds of files that share their leading fields, so each
// file is cut at every length within those fields (a header, a count, a first
// length) and at evenly spaced lengths beyond them, and damaged in a few
// places: enough that every decoding step meets the end of its input across
// the corpus, at about a fifth of the runs of cutting every file at every length.
// The empty input is every file's shortest prefix: it runs once a replay
// (main), not once a file, since for some targets it is the costliest input
// of all (an empty file opens as a new workbook).
constexpr size_t kEveryPrefixBelow = 16;
constexpr size_t kSpacedPrefixes = 32;
constexpr int kFlips = 16;

void RunDerived(std::vector<uint8_t> bytes)
{
    RunOne(bytes);
    const size_t spacedStep = std::max<size_t>(1, bytes.size() / kSpacedPrefixes);
    for (size_t n = 1; n < bytes.size(); n += n < kEveryPrefixBelow ? 1 : spacedStep)
        RunOne(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    uint32_t seed = 2463534242u;
    for (int flip = 0; flip < kFlips && !bytes.empty(); ++flip)
    {
        seed ^= seed << 13; seed ^= seed >> 17; seed ^= seed << 5;
        std::vector<uint8_t> damaged = bytes;
        damaged[seed % damaged.size()] ^= static_cast<uint8_t>(seed >> 24 | 1);
        RunOne(damaged);
    }
}
}

fuzzreplay::CEntryRegistration::CEntryRegistration(const char* file, Entry entry)
{
    const std::string name = std::filesystem::path(file).stem().string();
    // Two sources of one name would make the replay of that name ambiguous.
    if (!Targets().emplace(name, entry).second)
    {
        std::fprintf(stderr, "replay_fuzz_targets: two fuzz targets are named %s\n", name.c_str());
        std::abort();
    }
}

int main(int argc, char** argv)
{
    const auto target = argc > 1 ? Targets().find(argv[1]) : Targets().end();
    if (target == Targets().end())
    {
        std::fprintf(stderr, "usage: %s <fuzz target> <corpus folder or file>...\nfuzz targets:", argv[0]);
        for (const auto& [name, entry] : Targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    g_entry = target->second;
    size_t files = 0;
    std::fprintf(stderr, "replaying the empty input\n");
    RunOne({});
    for (int i = 2; i < argc; ++i)
    {
        std::filesystem::path root(argv[i]);
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(root))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    paths.push_back(entry.path());
        }
        else if (std::filesystem::exists(root))
            paths.push_back(root);
        for (const auto& path : paths)
        {
            // Named before it runs (unbuffered): a file that crashes, hangs
            // or exhausts memory is the last one named in the output.
            std::fprintf(stderr, "replaying %s\n", path.c_str());
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            RunDerived(std::move(bytes));
            ++files;
        }
    }
    std::printf("replayed %s: %zu corpus files\n", argv[1], files);
    return 0;
}

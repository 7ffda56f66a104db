// Replays a fuzz target's corpus: every file of the given folders (and every
// file named directly) is passed once to LLVMFuzzerTestOneInput, followed by
// a fixed set of derived inputs (each prefix of every file and a few byte
// flips), so the decoder meets truncated and damaged input in every build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
void RunOne(const std::vector<uint8_t>& bytes)
{
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

void RunDerived(std::vector<uint8_t> bytes)
{
    RunOne(bytes);
    const size_t prefixStep = bytes.size() > 512 ? bytes.size() / 256 : 1;
    for (size_t n = 0; n < bytes.size(); n += prefixStep)
        RunOne(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    uint32_t seed = 2463534242u;
    for (int flip = 0; flip < 64 && !bytes.empty(); ++flip)
    {
        seed ^= seed << 13; seed ^= seed >> 17; seed ^= seed << 5;
        std::vector<uint8_t> damaged = bytes;
        damaged[seed % damaged.size()] ^= static_cast<uint8_t>(seed >> 24 | 1);
        RunOne(damaged);
    }
}
}

int main(int argc, char** argv)
{
    size_t files = 0;
    RunOne({});
    for (int i = 1; i < argc; ++i)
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
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            RunDerived(std::move(bytes));
            ++files;
        }
    }
    std::printf("replayed %zu corpus files\n", files);
    return 0;
}

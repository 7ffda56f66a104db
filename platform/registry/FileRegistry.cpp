#include "platform/registry/FileRegistry.h"
#include "platform/files/XdgFolders.h"

#include "platform/files/File.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace platform
{
namespace
{
constexpr char kMagic[4] = {'Z', 'R', 'E', 'G'};
constexpr uint32_t kVersion = 1;
constexpr int kMaxDepth = 512; // the platform's own limit of key nesting

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void PutName(std::string& out, const std::wstring& name)
{
    const std::string units = ToUtf16LE(name);
    PutU32(out, static_cast<uint32_t>(units.size() / 2));
    out += units;
}

void PutKey(std::string& out, const MemoryRegistry::Key& key)
{
    PutName(out, key.name);
    PutU32(out, static_cast<uint32_t>(key.values.size()));
    for (const auto& value : key.values)
    {
        PutName(out, value.name);
        PutU32(out, value.kind);
        PutU32(out, static_cast<uint32_t>(value.data.size()));
        out.append(reinterpret_cast<const char*>(value.data.data()), value.data.size());
    }
    PutU32(out, static_cast<uint32_t>(key.children.size()));
    for (const auto& child : key.children)
        PutKey(out, *child.second);
}

// Reads the file form, every count bounded by the bytes that remain.
class Reader
{
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool U32(uint32_t& value)
    {
        if (m_bytes.size() - m_position < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_position + i])) << (8 * i);
        m_position += 4;
        return true;
    }
    bool Bytes(size_t count, std::string_view& out)
    {
        if (m_bytes.size() - m_position < count)
            return false;
        out = std::string_view(m_bytes).substr(m_position, count);
        m_position += count;
        return true;
    }
    bool Name(std::wstring& name)
    {
        uint32_t units = 0;
        std::string_view raw;
        if (!U32(units) || units > (m_bytes.size() - m_position) / 2 || !Bytes(size_t{units} * 2, raw))
            return false;
        name = FromUtf16LE(raw.data(), units);
        return true;
    }
    bool Key(MemoryRegistry::Key& key, int depth)
    {
        uint32_t count = 0;
        if (depth > kMaxDepth || !Name(key.name) || !U32(count) || count > Remaining() / 12)
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            MemoryRegistry::Value value;
            uint32_t size = 0;
            std::string_view data;
            if (!Name(value.name) || !U32(value.kind) || !U32(size) || !Bytes(size, data))
                return false;
            value.data.assign(data.begin(), data.end());
            key.values.push_back(std::move(value));
        }
        if (!U32(count) || count > Remaining() / 12)
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            auto child = std::make_unique<MemoryRegistry::Key>();
            if (!Key(*child, depth + 1))
                return false;
            std::wstring folded = MemoryRegistry::FoldName(child->name);
            if (child->name.empty() || child->name.find(L'\\') != std::wstring::npos ||
                !key.children.emplace(std::move(folded), std::move(child)).second)
                return false;
        }
        return true;
    }
    size_t Remaining() const { return m_bytes.size() - m_position; }

private:
    const std::string& m_bytes;
    size_t m_position = 0;
};
}

FileRegistry::FileRegistry(std::filesystem::path folder) : m_folder(std::move(folder)) {}

FileRegistry::~FileRegistry() { Flush(); }

std::string FileRegistry::Format(const Key& tree)
{
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kVersion);
    PutKey(out, tree);
    return out;
}

bool FileRegistry::Parse(const std::string& bytes, Key& tree)
{
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return false;
    Reader reader(bytes);
    std::string_view magic;
    uint32_t version = 0;
    Key parsed;
    if (!reader.Bytes(4, magic) || !reader.U32(version) || version != kVersion || !reader.Key(parsed, 0) ||
        reader.Remaining())
        return false;
    tree = std::move(parsed);
    return true;
}

std::filesystem::path FileRegistry::FileOf(RegistryKey root) const
{
    // Without a folder there is no file: nothing is read and saves fail.
    if (m_folder.empty())
        return {};
    return m_folder / ToUtf8(std::wstring(RootName(root)) + L".reg");
}

std::string FileRegistry::Stamp(const std::filesystem::path& file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_size) + ':' + std::to_string(info.st_ino) + ':' + std::to_string(info.st_ctim.tv_sec) +
           '.' + std::to_string(info.st_ctim.tv_nsec);
}

void FileRegistry::PrepareRoot(RegistryKey root, Key& tree)
{
    FileState& state = m_files[root];
    const std::filesystem::path file = FileOf(root);
    const std::string stamp = Stamp(file);
    if (state.dirty || (state.loaded && stamp == state.stamp))
        return;
    state.loaded = true;
    state.stamp = stamp;
    Key loaded;
    loaded.name = RootName(root);
    if (!stamp.empty())
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad() && Parse(bytes, loaded))
            loaded.name = RootName(root);
        else
        {
            // Kept for the user to inspect; the root starts empty.
            std::error_code ignored;
            std::filesystem::rename(file, file.string() + ".corrupt", ignored);
            state.stamp.clear();
            loaded = Key();
            loaded.name = RootName(root);
        }
    }
    tree = std::move(loaded);
}

void FileRegistry::RootChanged(RegistryKey root, Key&) { m_files[root].dirty = true; }

int32_t FileRegistry::KeyClosed(RegistryKey root, Key& tree)
{
    if (!m_files[root].dirty)
        return kRegistryOk;
    return Save(root, tree) ? kRegistryOk : kRegistryWriteFault;
}

bool FileRegistry::Save(RegistryKey root, Key& tree)
{
    FileState& state = m_files[root];
    if (m_folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, error);
    const std::filesystem::path file = FileOf(root);
    const std::wstring target = FromUtf8(file.string());
    std::wstring temp;
    FileHandle out = CreateFileBeside(target, temp);
    if (!out)
        return false;
    const std::string bytes = Format(tree);
    const bool written = out.Write(bytes.data(), bytes.size()) && out.Close();
    if (!written || !ReplaceFileWith(temp, target))
    {
        std::filesystem::remove(ToNativePath(temp), error);
        return false;
    }
    state.dirty = false;
    state.loaded = true;
    state.stamp = Stamp(file);
    return true;
}

bool FileRegistry::Flush()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    bool ok = true;
    for (auto& [root, state] : m_files)
        if (state.dirty && !Save(root, Tree(root)))
            ok = false;
    return ok;
}

std::filesystem::path GetRegistryFolder()
{
    // Without a home folder there is no place of the user's own: the
    // registry then lives nowhere rather than in a shared folder.
    const std::filesystem::path base = GetUserConfigHome();
    return base.empty() ? base : base / kProductFolder / "registry";
}

namespace
{
IRegistry*& Installed()
{
    static IRegistry* installed = nullptr;
    return installed;
}
}

IRegistry& GetRegistry()
{
    if (IRegistry* installed = Installed())
        return *installed;
    static FileRegistry files(GetRegistryFolder());
    return files;
}

IRegistry* SetRegistry(IRegistry* registry) noexcept
{
    IRegistry* before = Installed();
    Installed() = registry;
    return before;
}
}

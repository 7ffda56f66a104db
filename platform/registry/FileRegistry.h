#pragma once
// The registry kept in files: one file per root key in a folder of its own
// ("HKEY_CURRENT_USER.reg"), loaded when the root is first used and read
// again when another process has saved it since. Changes are saved when a key
// handle is closed, by writing a new file beside the old one and renaming it
// over it, so an interrupted save never leaves a half-written registry; a
// failed save makes the close answer kRegistryWriteFault and is tried again
// at the next close. A file that cannot be read is moved aside under the
// suffix ".corrupt" and the root starts empty.

#include <filesystem>
#include <map>
#include <string>

#include "platform/registry/MemoryRegistry.h"

namespace platform
{
class FileRegistry : public MemoryRegistry
{
public:
    explicit FileRegistry(std::filesystem::path folder);
    ~FileRegistry() override;

    // Saves every root with unsaved changes; false when one could not be saved.
    bool Flush();
    const std::filesystem::path& GetFolder() const noexcept { return m_folder; }

    // The file form: "ZREG", a 32-bit version (1), then the root key: its
    // name, a 32-bit value count and the values (name, 32-bit kind, 32-bit
    // size, bytes), a 32-bit child count and the children. Names are a 32-bit
    // count of UTF-16 units and the units; integers are little-endian.
    static std::string Format(const Key& tree);
    // Reads the file form; false for anything malformed.
    static bool Parse(const std::string& bytes, Key& tree);

protected:
    void PrepareRoot(RegistryKey root, Key& tree) override;
    void RootChanged(RegistryKey root, Key& tree) override;
    int32_t KeyClosed(RegistryKey root, Key& tree) override;

private:
    struct FileState
    {
        bool loaded = false;
        bool dirty = false;
        std::string stamp; // size, inode and change time of the file when read or written
    };
    std::filesystem::path FileOf(RegistryKey root) const;
    bool Save(RegistryKey root, Key& tree);
    static std::string Stamp(const std::filesystem::path& file);

    std::filesystem::path m_folder;
    std::map<RegistryKey, FileState> m_files;
};

// The folder of the process-wide registry: "Zentry8/registry" in the user's
// configuration home (XdgFolders.h); empty when the user has no home folder.
std::filesystem::path GetRegistryFolder();
}

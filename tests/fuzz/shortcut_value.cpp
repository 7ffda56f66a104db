// The stored keyboard shortcuts over arbitrary bytes: loading never crashes,
// never yields more bindings than the bytes hold records, consumes nothing
// when it fails, and what loads saves and loads back the same.
#include "foundation/BitBucket.h"
#include "settings/KBShortcutMapper.h"
#include "settings/ToolsOptionsManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
// The settings container the mapper asks for its switches, in a private
// folder that is removed after the container wrote into it at exit.
struct SettingsFolder
{
    SettingsFolder()
    {
        char pattern[] = "/tmp/fuzz-shortcuts-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        path = pattern;
    }
    ~SettingsFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The container is made after the folder, so it is gone (and has
    // written) before the folder is removed.
    static SettingsFolder folder;
    static CToolsOptionsManager& settings = CToolsOptionsManager::Instance(folder.path.wstring().c_str(), nullptr);
    (void)settings;
    CKBShortcutMapper mapper(nullptr);
    kx::CBitBucket bucket(data, data + size);
    if (!mapper.Load(bucket))
    {
        if (bucket.GetReadPosition() != 0)
            std::abort();
        return 0;
    }
    if (mapper.GetBindings().size() > (size - 4) / 12)
        std::abort();
    kx::CBitBucket saved;
    if (!mapper.Save(saved))
        std::abort();
    CKBShortcutMapper reloaded(nullptr);
    if (!reloaded.Load(saved) || reloaded.GetBindings() != mapper.GetBindings())
        std::abort();
    return 0;
}

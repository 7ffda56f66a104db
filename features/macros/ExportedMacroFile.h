#pragma once
// The exported macro file: one byte bucket in a framework archive (a 32-bit
// byte count and the bytes). Written (version 3): the tag "Quintrel Zentry
// Exported Macro" as a byte string, the version, the macro count, then per
// macro a nested bucket of its name (UTF-16LE) and its record with class
// tags. Also read: version 2 (ANSI strings) and the older form tagged
// "Ru8.MacroFile.v1" (no version field, ANSI strings, names and records
// inline, records without class tags). A version above 3 is read as 3;
// version 0 is refused.
//
// Everything read is untrusted: counts are bounded by the bytes that remain
// and malformed data ends the import of the file, keeping the macros added
// before it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/SerializationContext.h"

namespace kx
{
class CBitBucket;
}

namespace ZqMacro
{
class CMacroManager;

// The context of exported macro files: readable from version 1 without an
// upper limit; records carry class tags from version 2.
class CExportedMacroSerializationContext : public CSerializationContext
{
public:
    static constexpr uint32_t kVersion = 3;
    // For writing.
    CExportedMacroSerializationContext() : CSerializationContext(1, UINT32_MAX, kVersion, true) {}
    // For reading a file of the version (0 throws XIncompatibleVersion).
    explicit CExportedMacroSerializationContext(uint32_t version) : CSerializationContext(1, UINT32_MAX, version, false)
    {
    }
    bool HasClassTags() const override { return GetVersion() > 1; }
};

class CExportedMacroFile
{
public:
    static constexpr const char* kTag = "Quintrel Zentry Exported Macro";
    static constexpr const char* kLegacyTag = "Ru8.MacroFile.v1";
    static constexpr uint32_t kVersion = 3;
    // Resource strings: export failed, import incomplete, version refused;
    // the file type's description and extension.
    static constexpr uint32_t kExportFailedString = 182;
    static constexpr uint32_t kImportFailedString = 183;
    static constexpr uint32_t kVersionRefusedString = 185;
    static constexpr uint32_t kFilterNameString = 2019;
    static constexpr uint32_t kExtensionString = 2020;

    // What the import of one file came to.
    struct CImportResult
    {
        // Every macro of the file was read and added.
        bool complete = false;
        // The message to show when it was not.
        uint32_t messageId = kImportFailedString;
    };

    // The file's bucket for the named macros, in order; false when a name has
    // no macro or a write fails.
    static bool Build(const CMacroManager& manager, const std::vector<std::wstring>& names, kx::CBitBucket& bucket);
    // Adds the file's macros to the manager under names made unique, while
    // it holds fewer than CMacroManager::kMostImported; added hears each
    // name added.
    static CImportResult Import(kx::CBitBucket& bucket, CMacroManager& manager,
                                const std::function<void(const std::wstring&)>& added);

    // Writes the bucket as the whole file (the old file stays until the new
    // one is complete); false on a file error.
    static bool WriteFile(const kx::CBitBucket& bucket, const std::wstring& path);
    // Reads the file's bucket; false when it cannot be opened or read.
    static bool ReadFile(const std::wstring& path, kx::CBitBucket& bucket);
};
}

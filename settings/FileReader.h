#pragma once
// The binary archive form of settings files (".cfg" files, window positions,
// workspaces): a 32-bit version (2; 0 and 1 are read, their names and keys in
// ANSI bytes), the section count, then each record as its name line, its
// child count, its children, its value count and its values (key line, byte
// count, bytes). Lines are UTF-16 units ended by a line feed. Integers are
// 32-bit little-endian.
//
// Counts and lengths are held to the bytes that remain and nesting to 64
// levels before anything is made: a file that claims more is a read error.
// Saving writes a new file beside the target, pushes it to the disk and moves
// it over the target, so a save that fails part-way keeps the old file.

#include <cstdint>
#include <string>

#include "foundation/ArchiveReaderAbstract.h"
#include "settings/Reader.h"

// The path of a persisted file: the folder with "/" added unless it is empty
// or ends in "/" or "\", the name without its last extension, and the
// extension (with its point).
std::wstring MakeFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

// An archive whose first 32-bit value is its version, with the line reader
// of that version: ANSI bytes below version 2, UTF-16 units from it.
class CVersionedArchiveReader : public CArchiveReaderAbstract
{
public:
    // Reads the version when loading (the archive's exception when the data
    // ends first).
    CVersionedArchiveReader(platform::ByteStream& file, platform::Archive::Mode mode);
    uint32_t GetVersion() const noexcept { return m_version; }

private:
    uint32_t m_version = 0;
};

class CFileReader : public CReader
{
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kMaxDepth = 64;

    CFileReader(std::wstring folder, std::wstring name, std::wstring extension);

    // False for a file that does not open or has a newer version; the
    // manager's OnLoadFinished otherwise. Throws XInvalidReadOperation with
    // the archive's error text for a cut or malformed file.
    bool Load(CPersistableDataManager& manager) override;
    // False, with the previous file kept, when the file cannot be made,
    // written, pushed to the disk or moved over the target.
    bool Save(const CPersistableDataManager& manager) override;
    std::wstring GetPath() const override;

    const std::wstring& GetFolder() const noexcept { return m_folder; }
    const std::wstring& GetName() const noexcept { return m_name; }
    const std::wstring& GetExtension() const noexcept { return m_extension; }

private:
    std::wstring m_folder;
    std::wstring m_name;
    std::wstring m_extension;
};

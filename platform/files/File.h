#pragma once
// Files over POSIX descriptors, opened with the desktop platform's access
// rights, share modes and creation dispositions. Every descriptor is opened
// close-on-exec: a handle reaches a child process only when the caller asks
// for an inheritable one. Failures answer false (or an invalid handle) with
// errno holding the cause, the thread's last error of this platform.
//
// Share modes are accepted for the callers' sake but not enforced: POSIX has
// no mandatory sharing locks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/Archive.h"

namespace platform
{
// Access rights.
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
// Share modes.
constexpr uint32_t kFileShareRead = 0x1;
constexpr uint32_t kFileShareWrite = 0x2;
constexpr uint32_t kFileShareDelete = 0x4;
// Creation dispositions.
constexpr uint32_t kCreateNew = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kTruncateExisting = 5;
// Attributes and flags.
constexpr uint32_t kFileAttributeNormal = 0x80;
constexpr uint32_t kFileAttributeTemporary = 0x100;
constexpr uint32_t kFileFlagDeleteOnClose = 0x04000000u;

struct SecurityAttributes
{
    bool inheritHandle = false;
};

// The path a wide file name names on this system (UTF-8 bytes).
std::filesystem::path ToNativePath(std::wstring_view fileName);

// An open file; closes its descriptor when it goes.
class FileHandle
{
public:
    enum class Origin
    {
        begin,
        current,
        end,
    };

    FileHandle() noexcept = default;
    explicit FileHandle(int descriptor) noexcept : m_fd(descriptor) {}
    FileHandle(FileHandle&& other) noexcept : m_fd(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    // Opens or creates a file. The delete-on-close flag removes the name as
    // soon as the file is open, so the data lives exactly as long as the
    // last descriptor of it (ours or a child's).
    static FileHandle Open(std::wstring_view fileName, uint32_t access, uint32_t share,
                           const SecurityAttributes* security, uint32_t disposition, uint32_t flags);

    bool IsValid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return IsValid(); }
    int Descriptor() const noexcept { return m_fd; }
    int Release() noexcept;
    bool Close() noexcept;

    // Reads up to size bytes; done receives how many (0 at the end).
    bool Read(void* buffer, size_t size, size_t& done) noexcept;
    // Writes every byte or answers false.
    bool Write(const void* buffer, size_t size) noexcept;
    bool Seek(int64_t offset, Origin origin, uint64_t* newPosition = nullptr) noexcept;
    bool GetPosition(uint64_t& position) const noexcept;
    bool GetSize(uint64_t& size) const noexcept;
    bool SetSize(uint64_t size) noexcept;
    // Pushes the written bytes to the disk.
    bool Flush() noexcept;

private:
    int m_fd = -1;
};

using SharedFileHandle = std::shared_ptr<FileHandle>;

// Renames a file, failing (EEXIST) when the new name is taken.
bool MoveFileNoReplace(std::wstring_view from, std::wstring_view to) noexcept;
// Creates a new, empty file beside target under a unique temporary name and
// opens it for writing; tempName receives that name. An owner-only file is
// readable and writable by its owner alone (0600) before anything is written.
FileHandle CreateFileBeside(std::wstring_view target, std::wstring& tempName, bool ownerOnly = false) noexcept;
// Moves a finished file over target in one step, after pushing its bytes to
// the disk: readers see the old file or the new one, never a part of either.
bool ReplaceFileWith(std::wstring_view tempName, std::wstring_view target) noexcept;

// A new file written beside a target and moved over it only when it is
// complete: until Commit the target stays as it was, and a file that is not
// committed is removed when the object goes.
class FileReplacement
{
public:
    // Creates the new file; IsOpen tells whether that worked (errno why not).
    explicit FileReplacement(std::wstring_view target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool IsOpen() const noexcept { return m_file.IsValid(); }
    FileHandle& GetFile() noexcept { return m_file; }
    // Closes the new file, pushes it to the disk and moves it over the
    // target; false (errno holding the cause) when a step fails.
    bool Commit() noexcept;

private:
    std::wstring m_target;
    std::wstring m_tempName;
    FileHandle m_file;
};

// The folder for temporary files: TMPDIR, else /tmp.
std::wstring GetTempFolder();

// An archive's byte stream over an open file, reading through a buffer of
// its own. The file is not owned.
class FileStream : public ByteStream
{
public:
    explicit FileStream(FileHandle& file, size_t bufferSize = 4096);
    size_t Read(void* buffer, size_t size) override;
    // Throws ArchiveError (generic) when the file refuses the bytes.
    void Write(const void* buffer, size_t size) override;
    size_t Remaining() const override;
    uint64_t GetFileLength() const override;

private:
    FileHandle& m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_capacity;
    size_t m_begin = 0;
    size_t m_end = 0;
};
}

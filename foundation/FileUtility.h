#pragma once
// File and folder functions of the foundation library. Paths are wide texts;
// every function answers true on success and never throws: file errors are
// turned into false, with errno holding the cause.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/File.h"

struct SYSTEMTIME;
namespace kx
{
class CBitBucket;
}

namespace kx::file
{
// Told of a chunked transfer's progress; answers false to cancel it.
class CProgressCallback
{
public:
    virtual ~CProgressCallback() = default;
    virtual bool OnProgress(uint64_t done, uint64_t remaining) = 0;
};

bool IsDirectory(const std::wstring& path);
// True for an existing entry that is not a folder.
bool FileExists(const std::wstring& path);
bool CreateFolder(const std::wstring& path);
// Fails when the target exists.
bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to);
bool DeleteFile(const std::wstring& path);
// Removes an empty folder.
bool RemoveFolder(const std::wstring& path);
bool GetFileSize64(const std::wstring& path, uint64_t& size);
// The last-write time of the file in UTC.
bool GetFileWriteTime(const std::wstring& path, SYSTEMTIME& time);

// Reads a whole file from its start into a new buffer owned by the caller;
// fails for an empty file, one longer than maxBytes or a short read.
bool ReadWholeFile(platform::FileHandle& file, uint64_t maxBytes, size_t& size, std::unique_ptr<uint8_t[]>& buffer);
bool ReadWholeFile(const std::wstring& path, uint64_t maxBytes, size_t& size, std::unique_ptr<uint8_t[]>& buffer);
// Reads a whole file from its start; maxBytes 0 means no limit. An empty
// file gives an empty vector.
bool ReadFileToVector(platform::FileHandle& file, uint64_t maxBytes, std::vector<uint8_t>& bytes);
bool ReadFileToVector(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);
// Also gives the file's length (its low 32 bits).
bool ReadFileToVector(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, uint32_t& length);
// Creates or empties the file and writes every byte.
bool WriteWholeFile(const std::wstring& path, const std::vector<uint8_t>& bytes);

// Writes the bytes in chunks, telling progress before each chunk and at the
// end; the result is the last answer of the callback. A chunk size of 0
// writes everything in one chunk.
bool WriteFileWithProgress(const std::wstring& path, size_t chunkBytes, CProgressCallback& progress,
                           const std::vector<uint8_t>& bytes);
// Reads a file (below 4 GiB) into the bucket in chunks, telling progress
// first and after every chunk.
bool ReadFileWithProgress(const std::wstring& path, size_t chunkBytes, CProgressCallback& progress,
                          kx::CBitBucket& bucket);

// Moves a file that could not be read out of the way of the file that will be
// written in its place: it keeps its folder and is renamed
// "<name>.unreadable-<YYYYMMDD-HHMMSS>" (local time; "-2", "-3"... added when
// that name is taken). Answers the new path; empty when there is no such file
// or it could not be moved.
std::wstring KeepUnreadableFile(const std::wstring& path);

// Creates a new, empty, uniquely named file in the temporary folder (its
// name begins "xxx") and returns its path; empty on failure.
std::wstring GetTempFileName();
// A new temporary file that deletes itself when its last handle closes
// (ours or a child process's); empty on failure.
platform::SharedFileHandle CreateTempFile(uint32_t access, uint32_t share, bool inheritable);
}

#pragma once
// One in-memory file for fuzz targets whose decoders open files by name: it
// is reached as /proc/self/fd/<descriptor>, refilled for every input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

struct MemoryFile
{
    explicit MemoryFile(const char* label) : fd(::memfd_create(label, 0)), number(std::to_wstring(fd)) {}
    void Fill(const uint8_t* data, size_t size)
    {
        if (::ftruncate(fd, 0) != 0 || (size && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
    }
    // The folder and the file's name in it.
    static std::wstring Folder() { return L"/proc/self/fd"; }
    std::wstring Path() const { return Folder() + L"/" + number; }

    int fd;
    std::wstring number;
};

#pragma once
// A temporary file that catches a child program's output: created with
// mkstemp and unlinked at once, so it has no name and goes when its
// descriptor closes, on every path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
class CaptureFile
{
public:
    CaptureFile() = default;
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // Creates the file in the temporary folder. Returns 0 or an error number.
    int Create();
    int Fd() const noexcept { return m_fd; }

    // Reads up to limit bytes from the start into text; fileSize receives the
    // whole file's size. Returns 0 or an error number.
    int ReadHead(size_t limit, std::string& text, uint64_t& fileSize) const;

private:
    int m_fd = -1;
};
}

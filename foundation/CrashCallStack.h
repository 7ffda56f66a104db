#pragma once
// The call stack of the calling thread with each frame's function, source
// file and line as the program's debugging information names them. It is
// collected inside the crash filter: the reader (libbacktrace) takes its
// memory with mmap and reads the debugging information on first use, and
// the frames go into storage the caller prepared.

#include <cstddef>
#include <cstdint>

struct CallStackFrame
{
    uintptr_t pc = 0;
    // Null when the debugging information does not name them.
    const char* function = nullptr;
    const char* file = nullptr;
    int line = 0;
};

class CCallStack
{
public:
    // Prepares the reader for the program file (nothing is read yet).
    explicit CCallStack(const char* programPath) noexcept;
    CCallStack(const CCallStack&) = delete;
    CCallStack& operator=(const CCallStack&) = delete;

    // The frames from the caller's outwards, at most limit of them; answers
    // how many were filled. An inlined call is a frame of its own, at the
    // same pc as the frame it was inlined into.
    size_t Collect(CallStackFrame* frames, size_t limit) noexcept;

private:
    void* m_state = nullptr;
};

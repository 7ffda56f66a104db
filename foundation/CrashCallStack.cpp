#include "foundation/CrashCallStack.h"

#include <backtrace.h>

namespace
{
struct Collection
{
    CallStackFrame* frames;
    size_t limit;
    size_t count;
};

int AddFrame(void* data, uintptr_t pc, const char* file, int line, const char* function)
{
    auto* collection = static_cast<Collection*>(data);
    if (collection->count == collection->limit)
        return 1;
    collection->frames[collection->count++] = CallStackFrame{pc, function, file, line};
    return 0;
}

// A program without debugging information still gives its frames' addresses.
void IgnoreError(void*, const char*, int) {}

// The symbol table's name of the function that holds the address.
void TakeSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t)
{
    if (symbol)
        static_cast<CallStackFrame*>(data)->function = symbol;
}
}

CCallStack::CCallStack(const char* programPath) noexcept
    : m_state(backtrace_create_state(programPath && programPath[0] ? programPath : nullptr, 1, &IgnoreError,
                                     nullptr))
{
}

size_t CCallStack::Collect(CallStackFrame* frames, size_t limit) noexcept
{
    if (!m_state || !frames || limit == 0)
        return 0;
    Collection collection{frames, limit, 0};
    auto* state = static_cast<backtrace_state*>(m_state);
    backtrace_full(state, 0, &AddFrame, &IgnoreError, &collection);
    // Debugging information of line tables only names no functions: the
    // symbol table does.
    for (size_t i = 0; i < collection.count; ++i)
        if (!frames[i].function)
            backtrace_syminfo(state, frames[i].pc, &TakeSymbol, &IgnoreError, &frames[i]);
    return collection.count;
}

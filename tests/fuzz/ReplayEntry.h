#pragma once
// Read first into every fuzz target's source in the replay program (the
// compiler's -include): the source's LLVMFuzzerTestOneInput becomes a function
// private to it, registered under the source's file name (xml_reader.cpp is
// the target "xml_reader"). Every target then lives in one program, and any
// number of them can share a batch of a unity build, where each definition
// gets a name of its own from the batch's counter.
#include <cstddef>
#include <cstdint>

namespace fuzzreplay
{
using Entry = int (*)(const uint8_t* data, size_t size);

// Registers the entry point of the target whose source is `file`.
struct CEntryRegistration
{
    CEntryRegistration(const char* file, Entry entry);
};
}

// The source reads `extern "C" int LLVMFuzzerTestOneInput(<parameters>) {...}`:
// its leading `extern "C" int` ends on a declaration that is never used, and
// its body becomes that of a function private to the source.
#define LLVMFuzzerTestOneInput(...) ZENTRY_FUZZ_ENTRY(__COUNTER__, __VA_ARGS__)
#define ZENTRY_FUZZ_ENTRY(n, ...) ZENTRY_FUZZ_ENTRY_NUMBERED(n, __VA_ARGS__)
#define ZENTRY_FUZZ_ENTRY_NUMBERED(n, ...)                                                                   \
    ZentryFuzzUnused##n(__VA_ARGS__);                                                                          \
    static int ZentryFuzzEntry##n(__VA_ARGS__);                                                                \
    static const ::fuzzreplay::CEntryRegistration ZentryFuzzRegistration##n(__FILE__, &ZentryFuzzEntry##n); \
    static int ZentryFuzzEntry##n(__VA_ARGS__)

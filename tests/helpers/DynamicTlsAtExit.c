/* Loads a library with a thread-local variable at run time and makes the main
   thread's block of it start 16 bytes past a page boundary, then ends
   normally, so that the leak check at exit scans that block. Picture decoding
   does the same through the image plugins (the JPEG library has such a
   variable), and the block's address there depends on every allocation before
   the first decode.

   With "leak" as argument it also drops the only pointer to a block, which the
   leak check must report; a block reached only from the thread-local variable
   is never reported. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void** (*ThreadValueAddressFn)(void);

static void* volatile g_dropped;

/* Allocates a block and forgets it. */
__attribute__((noinline)) static void DropABlock(void)
{
    g_dropped = malloc(48);
    memset(g_dropped, 2, 48);
    g_dropped = NULL;
}

int main(int argc, char** argv)
{
    void* module = dlopen(DYNAMIC_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        fprintf(stderr, "cannot load %s: %s\n", DYNAMIC_TLS_MODULE, dlerror());
        return 2;
    }
    ThreadValueAddressFn address = (ThreadValueAddressFn)dlsym(module, "ThreadValueAddress");
    if (!address)
    {
        fprintf(stderr, "no ThreadValueAddress in %s\n", DYNAMIC_TLS_MODULE);
        return 2;
    }
    /* Small blocks of one size come from the allocator's cache one after
       another, a fixed step apart: allocate them until the next one would
       start 16 bytes past a page boundary, where the thread-local block then
       goes. The blocks taken stay allocated (reachable from here). */
    enum { kMostSteps = 100000 };
    static void* taken[kMostSteps];
    taken[0] = malloc(sizeof(void*));
    int steps = 1;
    for (; steps < kMostSteps; ++steps)
    {
        taken[steps] = malloc(sizeof(void*));
        const uintptr_t at = (uintptr_t)taken[steps];
        const uintptr_t next = at + (at - (uintptr_t)taken[steps - 1]);
        if (next % 4096 == 16)
            break;
    }
    void** value = address();
    const uintptr_t block = (uintptr_t)value;
    if (block % 4096 != 16)
    {
        fprintf(stderr, "the thread-local block lies at %#lx, not 16 bytes past a page boundary\n",
                (unsigned long)block);
        return 2;
    }
    *value = malloc(64);
    memset(*value, 1, 64);
    if (argc > 1 && strcmp(argv[1], "leak") == 0)
        DropABlock();
    printf("thread-local block at %#lx after %d steps\n", (unsigned long)block, steps);
    return 0;
}

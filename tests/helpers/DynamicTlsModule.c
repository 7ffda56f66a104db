/* A library with a thread-local variable, loaded at run time: each thread's
   copy lives in a block the dynamic linker allocates on the thread's first
   access. */
__thread void* g_threadValue;

__attribute__((visibility("default"))) void** ThreadValueAddress(void)
{
    return &g_threadValue;
}

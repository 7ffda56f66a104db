#include "ui/hover/KeypadImageStore.h"

namespace
{
CKeypadImageStore* g_store = nullptr;
}

CKeypadImageStore** KeypadImageStore()
{
    if (!g_store)
        g_store = new CKeypadImageStore();
    return &g_store;
}

void DeleteKeypadImageStore()
{
    if (!g_store)
        return;
    for (gui::CImageList& list : g_store->lists)
        list.DeleteImageList();
    delete g_store;
    g_store = nullptr;
}

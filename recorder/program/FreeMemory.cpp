#include "recorder/program/FreeMemory.h"

#include <malloc.h>

void GiveFreeMemoryBack()
{
    // 0: every heap down to its last page in use, the free pages between
    // blocks as well as those at the top.
    malloc_trim(0);
}

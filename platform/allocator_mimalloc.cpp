// Large OS pages for a program linked with Debian's mimalloc on Linux (vt_link_allocator with
// LARGE_PAGES: the viewer), which serves every allocation of the process, the GL driver's
// texture storage too.
//
// Implemented features:
//  [X] Large (2 MiB) OS pages, asked for before anything starts unless MIMALLOC_LARGE_OS_PAGES is
//      set: one fault then maps 2 MiB, and freed memory stays for the next model
//  [ ] Windows and the sanitizer builds: the system's allocator (this file is not linked there)
#include <cstring>
#include <mimalloc.h>

namespace {

// Set before mimalloc starts (it reads its options once, when it takes its first memory): run
// from the program's pre-initialisation array, before any library's constructor and before the C
// library's environment is set up, so the environment comes as the argument. An explicit
// MIMALLOC_LARGE_OS_PAGES wins, as mimalloc's own option reading does.
void askForLargePages(int, char**, char** environment)
{
    static const char kName[] = "MIMALLOC_LARGE_OS_PAGES=";
    for (char** entry = environment; entry && *entry; ++entry)
        if (std::strncmp(*entry, kName, sizeof kName - 1) == 0)
            return;
    mi_option_set(mi_option_large_os_pages, 1);
}

__attribute__((section(".preinit_array"), used)) void (*const gAskForLargePages)(int, char**, char**) = askForLargePages;

} // namespace

// Leaks on purpose, for the sanitizer tree's test that LeakSanitizer still reports our own leaks
// while it suppresses those made inside system libraries (tests/lsan_suppressions.txt).
// Usage: leak_helper own|library
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

namespace {

// Kept in a volatile global until main returns, so the compiler cannot drop the allocation.
int* volatile leaked = nullptr;

void leakOwnBlock()
{
    leaked = new int[1000]; // 4000 bytes, never deleted
    leaked[0] = 1;
    leaked = nullptr;
}

// A pattern fontconfig allocates and nobody destroys: its stack is libfontconfig's.
void leakInsideFontconfig()
{
    FcPattern* volatile pattern = FcPatternCreate();
    (void)pattern;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "own") == 0)
        leakOwnBlock();
    else if (argc == 2 && std::strcmp(argv[1], "library") == 0)
        leakInsideFontconfig();
    else {
        std::fprintf(stderr, "Usage: leak_helper own|library\n");
        return 2;
    }
    return 0;
}

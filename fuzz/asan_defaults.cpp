// AddressSanitizer's defaults in the fuzz targets (not in the replays): two frames of the stack of
// each allocation and free instead of thirty. Recording those stacks took a third of the glTF
// target's time; a finding's input replays under the asan tree with the whole stacks.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=2";
}

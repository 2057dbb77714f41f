// Test-only controls of the offscreen GL backend: a context that seems not to offer an entry point.
#pragma once

namespace plat {

// From now on wglGetProcAddress answers null for this name, as a context lacking it would;
// null shows every entry point again. Only the offscreen backend (gl_osmesa.cpp) defines it.
void hideEntryPointForTests(const char* name);

} // namespace plat

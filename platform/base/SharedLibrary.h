#pragma once
// A system library the program does not link but loads when it is first
// needed, and its functions by name.

#include <dlfcn.h>

// Null when the library cannot be loaded. It is never closed: what it made
// (threads, handles, devices) may live until the process ends.
inline void* OpenLibraryForLife(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Looks `name` up in `library` into `function`; false when it is missing.
template <typename Function>
bool ResolveFunction(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

/*
 * Resolves functions at run time through dlopen and dlsym; a failure aborts, so symbol() returns
 * only non-null addresses, and no handle is closed, so those addresses outlive the object.
 */
#include "kit/base/LoadedLibraries.h"

#include "kit/base/Log.h"

#include <dlfcn.h>

#include <cstdlib>

namespace kit {

LoadedLibraries::LoadedLibraries(std::string who, std::initializer_list<const char*> sonames)
    : m_who(std::move(who))
{
    for (const char* soname : sonames) {
        // RTLD_NOW makes unresolved references fail here, not at a later call.
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            cannotLoad(dlerror());
        m_handles.push_back(handle);
    }
}

void* LoadedLibraries::symbol(const char* name) const
{
    for (void* handle : m_handles)
        if (void* found = dlsym(handle, name))
            return found;
    cannotLoad(name);
}

void LoadedLibraries::cannotLoad(const char* what) const
{
    KIT_LOG_ERROR() << m_who << ": cannot load " << what;
    std::abort();
}

} // namespace kit

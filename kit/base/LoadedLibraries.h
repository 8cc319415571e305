// LoadedLibraries: shared libraries opened on first use instead of at launch,
// kept for the life of the process. The libraries are opened in the order
// given (dependencies first); symbol() looks a name up in each in turn. A
// library that cannot be opened, or a name none of them has, ends the program
// with "<who>: cannot load ...", as a failed link would have.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kit {

class LoadedLibraries {
public:
    LoadedLibraries(std::string who, std::initializer_list<const char*> sonames);
    void* symbol(const char* name) const;

private:
    [[noreturn]] void cannotLoad(const char* what) const;

    std::string m_who;
    std::vector<void*> m_handles;
};

} // namespace kit

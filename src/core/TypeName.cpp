/*
 * Demangles a type's name and cuts the scope in front of it.
 */
#include "core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace rd {

std::string PlainTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates the buffer with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments' scope too: only the last name counts.
    std::size_t angle = name.find('<');
    // Searches backwards from the first '<', so a "::" inside template arguments is not taken for
    // the class's own scope.
    std::size_t scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

} // namespace rd

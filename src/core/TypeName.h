#pragma once
#include <string>
#include <typeinfo>

namespace rd {

// The plain class name of a type, without namespaces ("MonsterManager").
std::string PlainTypeName(const std::type_info& type);

template <class T>
const std::string& TypeName()
{
    static const std::string name = PlainTypeName(typeid(T));
    return name;
}

} // namespace rd

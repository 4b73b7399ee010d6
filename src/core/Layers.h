#pragma once
#include <string>
#include <string_view>

namespace rd {

// Named layers of the running engine. "Default" is 0; the content declares the others when it is
// registered, and a name nobody declared is a slip, not a new layer.
class Layers {
public:
    // Declares a layer name at the next free index (its index when already declared); -1 when all
    // 32 are taken (logged).
    static int Declare(std::string_view name);
    // Index of a declared layer name; -1 (logged) for a name never declared.
    static int NameToLayer(std::string_view name);
    // Name of a layer index, empty when unused.
    static std::string LayerToName(int layer);

private:
    static int Find(std::string_view name);
};

} // namespace rd

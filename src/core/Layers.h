#pragma once
#include <string>
#include <string_view>

namespace rd {

// Named layers. "Default" is 0; any other name gets the next free index when first asked for.
class Layers {
public:
    // Index of a layer name, registering it when new; -1 when all 32 are taken (logged).
    static int NameToLayer(std::string_view name);
    // Name of a layer index, empty when unused.
    static std::string LayerToName(int layer);
};

} // namespace rd

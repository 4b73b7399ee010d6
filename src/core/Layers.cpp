/*
 * Maps layer names to indexes in a fixed table held by the current engine state. Declaring and
 * looking up share one linear search; an empty entry marks a free index.
 */
#include "core/Layers.h"

#include "core/Debug.h"
#include "core/EngineState.h"

#include <array>

namespace rd {

namespace {
constexpr int kMaxLayers = EngineState::kMaxLayers;
std::array<std::string, kMaxLayers>& Names() { return EngineState::Current().layerNames; }
} // namespace

int Layers::Find(std::string_view name)
{
    auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[i] == name)
            return i;
    return -1;
}

int Layers::Declare(std::string_view name)
{
    // Looking first makes a repeated declaration harmless: it returns the same index and uses no
    // second entry.
    if (int known = Find(name); known >= 0)
        return known;
    auto& names = Names();
    // Starts at 1 because index 0 belongs to "Default".
    for (int i = 1; i < kMaxLayers; ++i) {
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    }
    Debug::LogError("No free layer for " + std::string(name));
    return -1;
}

int Layers::NameToLayer(std::string_view name)
{
    int layer = Find(name);
    if (layer < 0)
        Debug::LogError("Layer not declared: " + std::string(name));
    return layer;
}

std::string Layers::LayerToName(int layer)
{
    return layer >= 0 && layer < kMaxLayers ? Names()[layer] : std::string();
}

} // namespace rd

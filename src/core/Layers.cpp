#include "core/Layers.h"

#include "core/Debug.h"

#include <array>

namespace rd {

namespace {
constexpr int kMaxLayers = 32;
std::array<std::string, kMaxLayers>& Names()
{
    static std::array<std::string, kMaxLayers> names{"Default"};
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name)
{
    auto& names = Names();
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[i] == name)
            return i;
    for (int i = 1; i < kMaxLayers; ++i) {
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    }
    Debug::LogError("No free layer for " + std::string(name));
    return -1;
}

std::string Layers::LayerToName(int layer)
{
    return layer >= 0 && layer < kMaxLayers ? Names()[layer] : std::string();
}

} // namespace rd

#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

class GameObject;

// Packaged data found by path ("DB/UnitDB", "Sounds/click") under the resource folders, and the
// registered templates ("Bullets/Arrow") that build fresh object trees. A missing resource is a
// logged error and an empty result.
class Resources {
public:
    // Builds a template's object tree under the parent (or at the scene's top when null).
    using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;

    // The folders searched for files, in order.
    static void SetRoots(std::vector<std::filesystem::path> roots);

    // The text of path.json, else path.txt, in the first folder holding it; empty when missing.
    static std::string LoadText(std::string_view path);
    // The file of path.wav, else path.ogg, in the first folder holding it; nullopt when missing.
    static std::optional<std::filesystem::path> SoundPath(std::string_view path);

    // Registers the builder of a template path, replacing an earlier one.
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    // True when a template is registered under the path.
    static bool HasTemplate(std::string_view path);
    // Builds a fresh copy of the template under the parent; null when there is no such template.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
};

} // namespace rd

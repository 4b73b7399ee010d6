/*
 * Maps short resource paths to files and to template builders, with the roots and the builders
 * held in the current EngineState. File lookups go through Find, which vets the path with Inside
 * before joining it to a root; LoadText then reads the file, while SoundPath hands back just its
 * location. Templates skip that search: RegisterTemplate stores a builder under its path, and
 * Instantiate looks it up and calls it.
 */
#include "core/Resources.h"

#include "core/Debug.h"
#include "core/EngineState.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <system_error>

namespace rd {

namespace {

EngineState::Packaged& State() { return EngineState::Current().resources; }

// Resource paths name files under the roots; one that could leave them is a slip in our data.
bool Inside(std::string_view path)
{
    bool ok = !path.empty() && path.front() != '/' && path.find('\\') == std::string_view::npos &&
              path.find('\0') == std::string_view::npos;
    // Checks one slash-separated segment per turn: "DB/../x" gives "DB" at 0, then ".." at 3,
    // which fails. Only a whole segment counts, so "a..b" passes.
    for (std::size_t start = 0; ok && start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        ok = path.substr(start, end - start) != "..";
        start = end + 1;
    }
    if (!ok)
        Debug::LogError("Resource path outside the resource folders: " + std::string(path));
    return ok;
}

// Each extension is tried in every root before the next extension.
std::optional<std::filesystem::path> Find(std::string_view path, std::initializer_list<const char*> extensions)
{
    if (!Inside(path))
        return std::nullopt;
    for (const char* extension : extensions) {
        for (const std::filesystem::path& root : State().roots) {
            // The extension is appended, not swapped: "a.b" becomes "a.b.json".
            std::filesystem::path file = root / (std::string(path) + extension);
            std::error_code ec;
            // The error_code form does not throw, so a root that cannot be queried counts as a
            // miss and the search goes on.
            if (std::filesystem::is_regular_file(file, ec))
                return file;
        }
    }
    Debug::LogError("Resource not found: " + std::string(path));
    return std::nullopt;
}

} // namespace

void Resources::SetRoots(std::vector<std::filesystem::path> folders) { State().roots = std::move(folders); }

std::string Resources::LoadText(std::string_view path)
{
    std::optional<std::filesystem::path> file = Find(path, {".json", ".txt"});
    if (!file)
        return {};
    std::ifstream in(*file, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file that opens passes this test and returns empty text without an error line.
    if (!in.is_open() || in.bad()) {
        Debug::LogError("Cannot read resource " + std::string(path) + ": " + file->string());
        return {};
    }
    return text;
}

std::optional<std::filesystem::path> Resources::SoundPath(std::string_view path)
{
    return Find(path, {".wav", ".ogg"});
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder)
{
    // Calling an empty std::function throws, so it is refused here, and an earlier builder of the
    // path stays.
    if (!builder) {
        Debug::LogError("Template without a builder: " + path);
        return;
    }
    State().templates.insert_or_assign(std::move(path), std::move(builder));
}

bool Resources::HasTemplate(std::string_view path) { return State().templates.find(path) != State().templates.end(); }

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent)
{
    auto it = State().templates.find(path);
    if (it == State().templates.end()) {
        Debug::LogError("Template not found: " + std::string(path));
        return nullptr;
    }
    // A copy, so a builder that registers templates while it runs does not pull itself away.
    TemplateBuilder builder = it->second;
    return builder(parent);
}

} // namespace rd

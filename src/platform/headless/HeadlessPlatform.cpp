/*
 * Turns scripted calls into the input events, typed text and sound records of a run without a
 * window. Pointer and key calls append to one queue, which PollInput hands over whole and then
 * empties, so events arrive once and in call order; typed text has a buffer of its own, emptied
 * the same way. The data folder is either made at construction and deleted with the object, or
 * given by the caller and left in place.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "core/Debug.h"

#include <cstdlib>
#include <system_error>

namespace rd {

namespace {
std::filesystem::path MakeTempFolder()
{
    // mkdtemp overwrites the six X characters in this buffer, so afterwards the string holds the
    // real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "rdefence-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        Debug::LogError("Cannot create a temporary data folder");
        return std::filesystem::temp_directory_path();
    }
    return pattern;
}
} // namespace

HeadlessPlatform::HeadlessPlatform() : dataFolder(MakeTempFolder()), ownsFolder(true) {}

HeadlessPlatform::HeadlessPlatform(std::filesystem::path folder) : dataFolder(std::move(folder))
{
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec)
        Debug::LogError("Cannot create the data folder " + dataFolder.string() + ": " + ec.message());
}

HeadlessPlatform::~HeadlessPlatform()
{
    if (ownsFolder) {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
    }
}

void HeadlessPlatform::PollInput(std::vector<PointerEvent>& events)
{
    events.insert(events.end(), queued.begin(), queued.end());
    queued.clear();
}

std::string HeadlessPlatform::TakeTypedText()
{
    std::string out;
    // The swap leaves the buffer empty, so text is delivered once.
    out.swap(typed);
    return out;
}

void HeadlessPlatform::PlaySound(const std::filesystem::path& file, float volume)
{
    ++soundCount;
    if (recordSounds)
        playedSounds.push_back({file, volume});
}

void HeadlessPlatform::PressPointer(Vector2 p) { queued.push_back({PointerEvent::Kind::PointerDown, p}); }
void HeadlessPlatform::MovePointer(Vector2 p) { queued.push_back({PointerEvent::Kind::PointerMove, p}); }
void HeadlessPlatform::ReleasePointer(Vector2 p) { queued.push_back({PointerEvent::Kind::PointerUp, p}); }
void HeadlessPlatform::PressBack() { queued.push_back({PointerEvent::Kind::BackDown, {}}); }
void HeadlessPlatform::ReleaseBack() { queued.push_back({PointerEvent::Kind::BackUp, {}}); }
void HeadlessPlatform::PressBackspace() { queued.push_back({PointerEvent::Kind::BackspaceDown, {}}); }
void HeadlessPlatform::PressSubmit() { queued.push_back({PointerEvent::Kind::SubmitDown, {}}); }

} // namespace rd

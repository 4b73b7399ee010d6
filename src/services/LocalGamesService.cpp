/*
 * Keeps sign-in state and achievements on the device, with the set of unlocked ids mirrored in a
 * JSON file in the platform's data folder. Initialize fills the set from that file and has to come
 * before a sign-in can succeed. Reports of 100 percent from a signed-in user add to the set and
 * rewrite the file. The achievements screen is filled by matching the stage ids against the set.
 */
#include "services/LocalGamesService.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Platform.h"
#include "core/SettingsStore.h"
#include "screens/UIAchievement.h"
#include "screens/UIManager.h"
#include "services/GPGSIds.h"
#include "services/ServiceRelay.h"

#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace rd {

namespace {

constexpr const char* kFileName = "achievements.json";

// Fills out from the file's text, or gives the reason the text is not an id -> bool object.
std::optional<std::string> Parse(const std::string& text, std::set<std::string, std::less<>>& out)
{
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return "not valid JSON";
    if (!doc.is_object())
        return "not a JSON object";
    // {"a": true, "b": false} yields only a. One value of another type rejects the whole file, by
    // which time out may already hold some ids, so callers should pass a set they can discard.
    for (const auto& [id, value] : doc.items()) {
        if (!value.is_boolean())
            return fmt::format("value of \"{}\" is not true or false", id);
        if (value.get<bool>())
            out.insert(id);
    }
    return std::nullopt;
}

} // namespace

void LocalGamesService::Initialize(const Config& given)
{
    config = given;
    initialized = true;
    // Initialising again replaces the set in memory with what the file holds.
    LoadUnlocked();
}

void LocalGamesService::SetDebugLog(bool on) { debugLog = on; }

void LocalGamesService::Activate()
{
    active = true;
    DebugLine("active");
}

void LocalGamesService::Authenticate(std::function<void(bool success)> callback)
{
    ++signInRequests;
    if (!initialized)
        Debug::LogError("Games service: sign-in before the service was initialised");
    // The answer is posted, so the service may be gone when it runs. The weak pointer to lifetime
    // reveals that before any member is touched.
    ServiceRelay::Post([this, alive = std::weak_ptr<bool>(lifetime), callback = std::move(callback)] {
        if (alive.expired())
            return;
        // Decided when the answer runs, not when it was asked for, and set before the callback so
        // that the callback can report progress at once. A failed attempt also ends an earlier
        // sign-in.
        authenticated = initialized && !failSignIn;
        DebugLine(authenticated ? "signed in" : "sign-in failed");
        if (callback)
            callback(authenticated);
    });
}

std::string LocalGamesService::UserName() const
{
    return Engine::Exists() ? SettingsStore::GetString("NickName", "GUEST") : std::string("GUEST");
}

void LocalGamesService::ReportProgress(const std::string& id, double percent)
{
    // Recorded before the checks, so reports that are refused below are listed too.
    reports.push_back({id, percent});
    if (id.empty()) {
        Debug::LogError("Games service: progress reported without an achievement id");
        return;
    }
    if (!authenticated) {
        DebugLine(fmt::format("progress of {} dropped, nobody is signed in", id));
        return;
    }
    // NaN fails this too: only a clear 100 % unlocks.
    if (!(percent >= 100.0)) {
        // Partial progress is only logged; nothing of it is stored.
        DebugLine(fmt::format("progress of {}: {}%", id, percent));
        return;
    }
    // A repeated unlock finds the id already in the set and does not write the file again.
    if (!unlocked.insert(id).second)
        return;
    DebugLine(fmt::format("unlocked {}", id));
    SaveUnlocked(id);
}

void LocalGamesService::ShowAchievementsUI()
{
    ++uiRequests;
    if (!authenticated) {
        DebugLine("achievements screen needs a signed-in user");
        return;
    }
    // Quietly: a service without screens (a test of its own) only records the request.
    UIManager* screens = Engine::Exists() ? Engine::FindObjectOfType<UIManager>() : nullptr;
    if (!screens)
        return;
    if (!screens->isExist<UIAchievement>())
        screens->LoadUI(UITYPE::UIAchievement, true);
    // Checked a second time because loading may not have produced the screen.
    UIAchievement* screen = screens->isExist<UIAchievement>() ? screens->GetUI<UIAchievement>() : nullptr;
    if (!screen)
        return;
    std::vector<UIAchievement::Entry> list;
    int stage = 10;
    for (std::string& id : GPGSIds::StageAchievements()) {
        // Has to be asked before the next line moves the id away. The stage counts along by tens,
        // 10 for the first id and 20 for the second, so the list must be in stage order.
        bool isUnlocked = IsUnlocked(id);
        list.push_back({stage, std::move(id), isUnlocked});
        stage += 10;
    }
    screen->Open(std::move(list));
}

void LocalGamesService::SignOut()
{
    if (authenticated)
        DebugLine("signed out");
    // The unlocked set stays, so the next sign-in finds the same achievements.
    authenticated = false;
}

void LocalGamesService::LoadUnlocked()
{
    // Cleared first, so each early return below leaves an empty set.
    unlocked.clear();
    if (!Engine::Exists()) {
        Debug::LogError("Games service: no engine, so no data folder for the achievements");
        return;
    }
    Platform& platform = Engine::Current().platform();
    std::optional<std::string> text = platform.ReadDataFile(kFileName);
    std::optional<std::string> damage;
    if (!text) {
        // Tells a file that does not exist yet, the normal first start, from one that exists but
        // cannot be read. The error code keeps the test from throwing.
        std::error_code ec;
        if (!std::filesystem::exists(platform.DataFolder() / kFileName, ec))
            return; // nothing unlocked yet
        damage = "cannot be read";
    } else {
        std::set<std::string, std::less<>> loaded;
        damage = Parse(*text, loaded);
        if (!damage) {
            // Taken over only after the whole file parsed, so a damaged one contributes no ids.
            unlocked = std::move(loaded);
            return;
        }
    }
    // Kept aside under a name of its own, so neither the next unlock nor a later damaged file overwrites it and the player's record can still be recovered.
    std::optional<std::string> aside = platform.FreeAsideName(kFileName);
    // Without a free name the rename is not tried, and the message reports that the file was not
    // moved.
    bool kept = aside && platform.RenameDataFile(kFileName, *aside);
    Debug::LogError(fmt::format("Achievements file {} is damaged ({}); {}, starting with no achievements", kFileName,
                                *damage, kept ? fmt::format("moved it aside to {}", *aside)
                                              : std::string("could not move it aside")));
}

void LocalGamesService::SaveUnlocked(const std::string& id)
{
    if (!Engine::Exists())
        return;
    // The file is rebuilt from the whole set, not appended to; ids that were stored as false
    // disappear from it.
    nlohmann::json doc = nlohmann::json::object();
    for (const std::string& each : unlocked)
        doc[each] = true;
    // The replace handler substitutes invalid UTF-8 in an id, where the default would throw.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // After a failed write the id stays in memory, and the next new unlock writes the full set
    // again.
    if (!Engine::Current().platform().WriteDataFile(kFileName, text))
        Debug::LogError(fmt::format("Achievement {} not saved; it lasts until the game closes", id));
}

void LocalGamesService::DebugLine(const std::string& text) const
{
    // The switch covers only these lines; errors go to Debug::LogError directly and appear
    // regardless.
    if (debugLog)
        Debug::Log("Games service: " + text);
}

} // namespace rd

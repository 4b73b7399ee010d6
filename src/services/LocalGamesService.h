#pragma once
#include "services/GamesService.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

// The games service kept on this device. Sign-in succeeds unless failSignIn is set, and its answer
// comes on the next frame, as a real service's would. Achievements reported at 100 % while signed in
// are kept in achievements.json of the data folder; the achievements screen is the screens' own
// UIAchievement. Every report and screen request is recorded, for tests and the bot.
class LocalGamesService final : public GamesService {
public:
    // One progress report as the game sent it.
    struct Report {
        std::string id;     // The achievement.
        double percent = 0; // Progress sent, 100 = unlocked.
    };

    // Makes every sign-in fail (tests, playing as if offline).
    bool failSignIn = false;

    // Takes the configuration and reads the unlocked achievements of the running engine's data folder.
    void Initialize(const Config& config) override;
    // Switches the "Games service:" information lines on or off.
    void SetDebugLog(bool on) override;
    // Marks the service as the active games platform.
    void Activate() override;
    // Signs in on the next frame (or fails, with failSignIn or before Initialize).
    void Authenticate(std::function<void(bool success)> callback) override;
    // Whether a user is signed in.
    bool IsAuthenticated() const override { return authenticated; }
    // This device's player goes by their nickname in the game ("GUEST" before they chose one).
    std::string UserName() const override;
    // Records the report; at 100 % while signed in the achievement is unlocked and saved.
    void ReportProgress(const std::string& id, double percent) override;
    // Records the request; with a signed-in user it opens (or reopens) the achievements screen.
    void ShowAchievementsUI() override;
    // Signs the user out.
    void SignOut() override;

    // The service forgets its signed-in user on its own, as when the player signs out elsewhere.
    void LoseUser() { authenticated = false; }
    // Whether the achievement is unlocked on this device.
    bool IsUnlocked(std::string_view id) const { return unlocked.contains(id); }
    // Every progress report so far, oldest first.
    const std::vector<Report>& Reports() const { return reports; }
    // Sign-ins asked for so far.
    int SignInRequests() const { return signInRequests; }
    // Achievements screens asked for so far.
    int AchievementsUiRequests() const { return uiRequests; }
    // Whether Initialize ran.
    bool IsInitialized() const { return initialized; }
    // The configuration given to Initialize.
    const Config& Configuration() const { return config; }
    // Whether the debug log is on.
    bool DebugLogOn() const { return debugLog; }
    // Whether Activate ran.
    bool IsActive() const { return active; }

private:
    void LoadUnlocked();
    void SaveUnlocked(const std::string& id);
    void DebugLine(const std::string& text) const;

    Config config;
    bool initialized = false;
    bool debugLog = false;
    bool active = false;
    bool authenticated = false;
    std::set<std::string, std::less<>> unlocked;
    std::vector<Report> reports;
    int signInRequests = 0;
    int uiRequests = 0;
    // Answers still on their way hold this weakly and are dropped once the service is gone.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

} // namespace rd

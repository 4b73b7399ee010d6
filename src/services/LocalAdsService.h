#pragma once
#include "core/Ref.h"
#include "services/AdsService.h"

#include <string>

namespace rd {

class GameObject;

// The advertising service kept on this device: the placement "video" shows a "VideoAdCard" object
// for showFrames frames, which then reports result. Without a game id, for another placement or
// while a card is up, the show fails (reported on the next frame).
class LocalAdsService final : public AdsService {
public:
    // How long a video stays up, in frames (at least 1).
    int showFrames = 90;
    // What every shown video reports.
    ShowResult result = ShowResult::Finished;

    // Takes the game id; an empty one is logged and leaves the service unready.
    void Initialize(const std::string& gameId, bool testMode) override;
    // Shows the card, or fails.
    void Show(const std::string& placement, std::function<void(ShowResult)> callback) override;

    // Whether Initialize got a game id.
    bool IsInitialized() const { return initialized; }
    // The game id given to Initialize.
    const std::string& GameId() const { return gameId; }
    // Whether Initialize asked for test ads.
    bool TestMode() const { return testMode; }
    // Shows asked for so far, failed ones included.
    int ShowRequests() const { return showRequests; }

private:
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    int showRequests = 0;
    Ref<GameObject> card;
};

} // namespace rd

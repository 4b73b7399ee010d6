#pragma once
#include <functional>
#include <string>

namespace rd {

// The advertising service as the game uses it: initialise once, then show a placement and hear how
// it ended. Main thread only; the result arrives on the main thread after the ad closes, never
// inside the call that asked.
class AdsService {
public:
    // How a shown ad ended.
    enum class ShowResult { Finished, Skipped, Failed };

    virtual ~AdsService() = default;

    // Connects with the game's identifier at the service; test mode shows test ads.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // Shows a placement; an unready service reports Failed through the callback.
    virtual void Show(const std::string& placement, std::function<void(ShowResult)> callback) = 0;
};

} // namespace rd

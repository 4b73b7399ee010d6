#pragma once
#include "core/Component.h"
#include "services/AdsService.h"

#include <functional>

namespace rd {

// The local ads service's video: a full-screen card that stays up for a number of frames, then
// closes and reports its result.
class VideoAdCard : public Component {
public:
    // Frames the card still stays up.
    int framesLeft = 90;
    // What the card reports when it closes.
    AdsService::ShowResult result = AdsService::ShowResult::Finished;
    // Hears the result once the card has closed.
    std::function<void(AdsService::ShowResult)> onClosed;

protected:
    // Counts the frames down and closes on the last one.
    void Update() override;
};

} // namespace rd

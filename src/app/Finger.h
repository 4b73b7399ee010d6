#pragma once
#include "core/Component.h"
#include "core/Vector2.h"

#include <array>
#include <cstddef>

namespace rd {

class HeadlessPlatform;

// The bot's one finger on the headless screen: plays a gesture as pointer events, one event a
// frame, so that the game sees presses, drags and releases exactly as it sees a player's.
class Finger : public Component {
public:
    // The backend whose pointer it moves.
    HeadlessPlatform* platform = nullptr;

    // Press and release on the next two frames, then rest for some frames.
    void Tap(Vector2 at, int restFrames = 1);
    // Press on one point, move to another and release there, on three frames.
    void Drag(Vector2 from, Vector2 to, int restFrames = 1);
    // Tap one point, then another.
    void TapTwice(Vector2 first, Vector2 second, int restFrames = 1);
    // Press and keep the pointer down for some frames before releasing.
    void Hold(Vector2 at, int heldFrames, int restFrames = 1);
    // No gesture is playing or resting.
    bool Idle() const { return next == count && rest == 0; }

protected:
    void Update() override;

private:
    enum class Kind { Press, Move, Release };
    struct Step {
        Kind kind = Kind::Press;
        Vector2 at;
        // Frames to wait after this step's event.
        int wait = 0;
    };
    void Begin(std::initializer_list<Step> steps);

    std::array<Step, 4> steps{};
    std::size_t count = 0;
    std::size_t next = 0;
    int rest = 0;
};

} // namespace rd

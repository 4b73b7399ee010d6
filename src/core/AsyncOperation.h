#pragma once

namespace rd {

// Progress of something that completes over several frames, such as a scene load. Routines can
// co_await it.
class AsyncOperation {
public:
    // 0..1; a scene load rises to 0.9 while loading and is 1 once the new scene is in place.
    float Progress() const { return progress; }
    // True once the operation has completed.
    bool IsDone() const { return done; }

    void SetProgress(float value) { progress = value; }
    void Complete()
    {
        progress = 1.0f;
        done = true;
    }

private:
    float progress = 0;
    bool done = false;
};

} // namespace rd

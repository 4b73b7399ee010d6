#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vector3.h"

#include <functional>

namespace rd {

class GameObject;
class Graphic;

// Moves a value from its start to its end over a duration while enabled, then switches itself off.
// The factor runs 0..1 forwards or 1..0 in reverse; concrete tweens turn it into a value in Apply.
class Tween : public Component {
public:
    // Seconds from one end to the other.
    float duration = 1;
    // Seconds waited before moving, on the first play and after each ResetToBeginning.
    float delay = 0;
    // Multiplies engine time, so game code can run a tween at game speed; empty = engine time.
    std::function<float()> timeScale;
    // Called each time the end of the current direction is reached, after the tween switched off.
    std::function<void()> onFinished;

    // Where the tween is, 0 = from, 1 = to.
    float factor() const { return amount; }
    // Whether it moves towards 1.
    bool isForward() const { return forward; }
    // Plays from the current factor towards 1.
    void PlayForward();
    // Plays from the current factor towards 0.
    void PlayReverse();
    // Puts the factor back at the start of the current direction and applies it.
    void ResetToBeginning();
    // Applies the value at a factor (clamped to 0..1); the tween's own factor stays where it is.
    void Sample(float at);

protected:
    void Update() override;
    // Writes the value at t (0..1) to the target.
    virtual void Apply(float t) = 0;

    // Blend that gives exactly a at 0 and exactly b at 1, so the ends land on from and to.
    static float Lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
    // Per-component Lerp.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
    // The target object, its own object while none was given (null = gone).
    GameObject* TargetObject(const Ref<GameObject>& target) const;
    // The target graphic, the Graphic on its own object while none was given (null = none or gone).
    Graphic* TargetGraphic(Ref<Graphic>& target);

private:
    float amount = 0;
    float waitLeft = 0;
    bool forward = true;
    bool waitPending = true;
};

} // namespace rd

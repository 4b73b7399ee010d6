#include "core/Tween.h"

#include "core/GameObject.h"
#include "core/Graphic.h"
#include "core/Time.h"

#include <algorithm>

namespace rd {

namespace {
// Float sums of frame times land a hair short of the end; this close counts as there.
constexpr float kEndSlack = 1e-5f;
} // namespace

void Tween::PlayForward()
{
    forward = true;
    SetEnabled(true);
}

void Tween::PlayReverse()
{
    forward = false;
    SetEnabled(true);
}

void Tween::ResetToBeginning()
{
    amount = forward ? 0.0f : 1.0f;
    waitPending = true;
    Sample(amount);
}

void Tween::Sample(float at) { Apply(std::clamp(at, 0.0f, 1.0f)); }

void Tween::Update()
{
    float dt = Time::deltaTime * (timeScale ? std::max(timeScale(), 0.0f) : 1.0f);
    if (waitPending) {
        waitPending = false;
        waitLeft = delay;
    }
    if (waitLeft > 0) {
        waitLeft -= dt;
        if (waitLeft > 0)
            return;
        // The part of the frame after the wait already moves the tween.
        dt = -waitLeft;
        waitLeft = 0;
    }

    float step = duration > 0 ? dt / duration : 1.0f;
    amount = forward ? amount + step : amount - step;
    bool finished = forward ? amount >= 1.0f - kEndSlack : amount <= kEndSlack;
    if (finished)
        amount = forward ? 1.0f : 0.0f;
    Sample(amount);
    if (!finished)
        return;
    // Off before the callback, so the callback may play the tween again.
    SetEnabled(false);
    if (onFinished)
        onFinished();
}

GameObject* Tween::TargetObject(const Ref<GameObject>& target) const
{
    if (target == Ref<GameObject>{})
        return gameObject();
    return target.Get();
}

Graphic* Tween::TargetGraphic(Ref<Graphic>& target)
{
    // Looked up once and kept: a Graphic destroyed later leaves the tween idle, not retargeted.
    if (target == Ref<Graphic>{} && gameObject())
        target = gameObject()->GetComponent<Graphic>();
    return target.Get();
}

} // namespace rd

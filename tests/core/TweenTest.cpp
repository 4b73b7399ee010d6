#include "core/GameObject.h"
#include "core/Graphic.h"
#include "core/Object.h"
#include "core/TweenAlpha.h"
#include "core/TweenPosition.h"
#include "core/TweenRotation.h"
#include "core/TweenScale.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>

namespace rd {
namespace {

void ExpectExactly(Vector3 actual, Vector3 expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Awkward floats, so an end computed as from + (to - from) * 1 would miss `to`.
constexpr Vector3 kFrom{0.1f, -2.7f, 3.3f};
constexpr Vector3 kTo{0.3f, 7.1f, -0.7f};

class TweenTest : public EngineFixture {
protected:
    // A one-second position tween on a fresh object, playing from the next frame.
    TweenPosition* MakeMover(float duration = 1)
    {
        GameObject* object = GameObject::Create("Mover");
        auto* tween = object->AddComponent<TweenPosition>();
        tween->from = kFrom;
        tween->to = kTo;
        tween->duration = duration;
        return tween;
    }
};

TEST_F(TweenTest, ForwardReachesToExactlyAndSwitchesOff)
{
    TweenPosition* tween = MakeMover(0.5f);
    Frames(29);
    EXPECT_TRUE(tween->enabled());
    EXPECT_LT(tween->factor(), 1.0f);

    Frames(1);
    ExpectExactly(tween->gameObject()->localPosition, kTo);
    EXPECT_EQ(tween->factor(), 1.0f);
    EXPECT_FALSE(tween->enabled());

    // Off means off: it no longer writes over what the game sets.
    tween->gameObject()->localPosition = {9, 9, 9};
    Frames(10);
    ExpectExactly(tween->gameObject()->localPosition, {9, 9, 9});
}

TEST_F(TweenTest, ReversePlaysFromTheCurrentFactorBackToFrom)
{
    TweenPosition* tween = MakeMover();
    Frames(30);
    tween->PlayReverse();
    Frames(15);
    EXPECT_NEAR(tween->factor(), 0.25f, 1e-4f);
    ExpectNear(tween->gameObject()->localPosition, Vector3::Lerp(kFrom, kTo, 0.25f));
    EXPECT_TRUE(tween->enabled());

    Frames(15);
    ExpectExactly(tween->gameObject()->localPosition, kFrom);
    EXPECT_EQ(tween->factor(), 0.0f);
    EXPECT_FALSE(tween->enabled());

    // From a finished forward run, reverse takes the whole duration again.
    tween->PlayForward();
    Frames(60);
    tween->PlayReverse();
    Frames(59);
    EXPECT_TRUE(tween->enabled());
    Frames(1);
    ExpectExactly(tween->gameObject()->localPosition, kFrom);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, ResetGoesToTheStartOfTheCurrentDirection)
{
    struct Case {
        bool forward;
        float factor;
        Vector3 start;
        Vector3 end;
    };
    for (const Case& c : {Case{true, 0, kFrom, kTo}, Case{false, 1, kTo, kFrom}}) {
        SCOPED_TRACE(c.forward ? "forward" : "reverse");
        TweenPosition* tween = MakeMover();
        if (!c.forward) {
            Frames(60);
            tween->PlayReverse();
        }
        Frames(20);
        tween->ResetToBeginning();
        EXPECT_EQ(tween->factor(), c.factor);
        ExpectExactly(tween->gameObject()->localPosition, c.start);

        // Still playing, and the whole duration again.
        Frames(59);
        EXPECT_TRUE(tween->enabled());
        Frames(1);
        EXPECT_FALSE(tween->enabled());
        ExpectExactly(tween->gameObject()->localPosition, c.end);
    }
}

TEST_F(TweenTest, SampleAppliesWithoutMovingTheFactor)
{
    TweenPosition* tween = MakeMover();
    tween->SetEnabled(false);
    tween->Sample(0.25f);
    ExpectNear(tween->gameObject()->localPosition, Vector3::Lerp(kFrom, kTo, 0.25f));
    EXPECT_EQ(tween->factor(), 0.0f);
    tween->Sample(3);
    ExpectExactly(tween->gameObject()->localPosition, kTo);
}

TEST_F(TweenTest, EachKindIsHalfwayAtHalfTheDuration)
{
    struct Case {
        std::string name;
        std::function<void(GameObject*)> make;
        std::function<void(GameObject*)> check;
    };
    const Case cases[] = {
        {"scale",
         [](GameObject* o) {
             auto* t = o->AddComponent<TweenScale>();
             t->from = {1, 1, 1};
             t->to = {3, 5, 0};
         },
         [](GameObject* o) { ExpectNear(o->localScale, {2, 3, 0.5f}); }},
        {"position",
         [](GameObject* o) {
             auto* t = o->AddComponent<TweenPosition>();
             t->from = {-4, 0, 2};
             t->to = {4, 1, -2};
         },
         [](GameObject* o) { ExpectNear(o->localPosition, {0, 0.5f, 0}); }},
        // 0 -> 360 is the same rotation at both ends; halfway must still be half a turn.
        {"rotation",
         [](GameObject* o) {
             auto* t = o->AddComponent<TweenRotation>();
             t->to = {0, 360, 0};
         },
         [](GameObject* o) { ExpectNear(o->localRotation * Vector3{1, 0, 0}, {-1, 0, 0}); }},
        {"alpha",
         [](GameObject* o) {
             o->AddComponent<Graphic>();
             auto* t = o->AddComponent<TweenAlpha>();
             t->from = 1;
             t->to = 0.2f;
         },
         [](GameObject* o) { EXPECT_NEAR(o->GetComponent<Graphic>()->alpha, 0.6f, 1e-4f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create(c.name);
        c.make(object);
        Frames(30);
        c.check(object);
    }
}

TEST_F(TweenTest, RotationSpinsThroughEveryAngleBetween)
{
    GameObject* object = GameObject::Create();
    auto* tween = object->AddComponent<TweenRotation>();
    tween->to = {0, 360, 0};
    Frames(15);
    ExpectNear(object->localRotation * Vector3{1, 0, 0}, Quaternion::Euler({0, 90, 0}) * Vector3{1, 0, 0});
    Frames(30);
    ExpectNear(object->localRotation * Vector3{1, 0, 0}, Quaternion::Euler({0, 270, 0}) * Vector3{1, 0, 0});
    Frames(15);
    ExpectNear(object->localRotation * Vector3{1, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, TimeScaleIsReadEveryFrame)
{
    struct Case {
        float speed;
        int framesToEnd;
    };
    for (const Case& c : {Case{2, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.speed);
        TweenPosition* tween = MakeMover();
        tween->timeScale = [speed = c.speed] { return speed; };
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(tween->enabled());
        Frames(1);
        EXPECT_FALSE(tween->enabled());
        ExpectExactly(tween->gameObject()->localPosition, kTo);
    }

    // The game changes its speed mid-tween: half a second at 1x, then 2x for the rest.
    float speed = 1;
    TweenPosition* tween = MakeMover();
    tween->timeScale = [&speed] { return speed; };
    Frames(30);
    speed = 2;
    Frames(14);
    EXPECT_TRUE(tween->enabled());
    Frames(1);
    EXPECT_FALSE(tween->enabled());

    // Game paused: no progress.
    tween->PlayReverse();
    speed = 0;
    Frames(30);
    EXPECT_EQ(tween->factor(), 1.0f);
}

TEST_F(TweenTest, DelayWaitsOnFirstPlayAndAfterReset)
{
    TweenPosition* tween = MakeMover();
    tween->delay = 0.5f;
    for (const char* run : {"first play", "after reset"}) {
        SCOPED_TRACE(run);
        Frames(29);
        EXPECT_EQ(tween->factor(), 0.0f);
        Frames(60);
        EXPECT_TRUE(tween->enabled());
        Frames(1);
        EXPECT_FALSE(tween->enabled());
        ExpectExactly(tween->gameObject()->localPosition, kTo);

        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

TEST_F(TweenTest, ZeroDurationSnapsToTheEndOnTheFirstFrame)
{
    TweenPosition* tween = MakeMover(0);
    Frames(1);
    ExpectExactly(tween->gameObject()->localPosition, kTo);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, DoesNotAdvanceWhileInactiveOrDisabled)
{
    struct Case {
        std::string name;
        std::function<void(TweenPosition*, bool)> setRunning;
    };
    const Case cases[] = {
        {"own object inactive", [](TweenPosition* t, bool on) { t->gameObject()->SetActive(on); }},
        {"parent inactive", [](TweenPosition* t, bool on) { t->gameObject()->parent()->SetActive(on); }},
        {"component disabled", [](TweenPosition* t, bool on) { t->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        TweenPosition* tween = MakeMover();
        tween->gameObject()->SetParent(parent);
        Frames(15);
        float factor = tween->factor();
        Vector3 position = tween->gameObject()->localPosition;

        c.setRunning(tween, false);
        Frames(100);
        EXPECT_EQ(tween->factor(), factor);
        ExpectExactly(tween->gameObject()->localPosition, position);

        c.setRunning(tween, true);
        Frames(44);
        EXPECT_TRUE(tween->enabled());
        Frames(1);
        EXPECT_FALSE(tween->enabled());
    }
}

TEST_F(TweenTest, DestroyedTargetIsLeftAlone)
{
    struct Case {
        std::string name;
        // Builds a tween on `holder` aimed at something, and destroys that something.
        std::function<Tween*(GameObject* holder)> makeAndDestroy;
    };
    const Case cases[] = {
        {"object target",
         [](GameObject* holder) {
             GameObject* other = GameObject::Create("Other");
             auto* t = holder->AddComponent<TweenPosition>();
             t->target = other;
             Object::Destroy(other);
             return t;
         }},
        {"graphic on another object, object destroyed",
         [](GameObject* holder) {
             GameObject* other = GameObject::Create("Other");
             auto* t = holder->AddComponent<TweenAlpha>();
             t->target = other->AddComponent<Graphic>();
             Object::Destroy(other);
             return t;
         }},
        {"own graphic destroyed",
         [](GameObject* holder) {
             Graphic* own = holder->AddComponent<Graphic>();
             auto* t = holder->AddComponent<TweenAlpha>();
             t->to = 0;
             Object::Destroy(own);
             return t;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = GameObject::Create("Holder");
        Tween* tween = c.makeAndDestroy(holder);
        int finished = 0;
        tween->onFinished = [&finished] { ++finished; };
        Frames(1);
        // Objects made now may take the freed slots; the tween must not write to them.
        GameObject* newcomer = GameObject::Create("Newcomer");
        Graphic* newGraphic = newcomer->AddComponent<Graphic>();
        Frames(80);
        ExpectExactly(newcomer->localPosition, {});
        EXPECT_EQ(newGraphic->alpha, 1.0f);
        // Keeps its clock, so whatever waits on it still hears the end.
        EXPECT_FALSE(tween->enabled());
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(TweenTest, OnFinishedIsCalledOncePerEndReached)
{
    TweenPosition* tween = MakeMover();
    int finished = 0;
    tween->onFinished = [&finished] { ++finished; };
    Frames(59);
    EXPECT_EQ(finished, 0);
    Frames(1);
    EXPECT_EQ(finished, 1);
    Frames(120);
    EXPECT_EQ(finished, 1);

    tween->PlayReverse();
    Frames(120);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, OnFinishedMayPlayTheTweenAgain)
{
    TweenPosition* tween = MakeMover();
    Ref<Tween> self = tween;
    int ends = 0;
    tween->onFinished = [self, &ends] {
        ++ends;
        if (self->isForward())
            self->PlayReverse();
    };
    Frames(60);
    EXPECT_TRUE(tween->enabled());
    Frames(60);
    ExpectExactly(tween->gameObject()->localPosition, kFrom);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(ends, 2);
}

} // namespace
} // namespace rd

/*
 * Checks the object tree: active flags, transforms, reparenting, lookups, and the lifetime of
 * objects and the Refs to them. The fixture supplies a running engine, and Frames moves it on
 * where a test needs destruction to take effect, since Destroy only marks an object until the end
 * of the frame. The transform test compares the engine with a plain calculation written here, bit
 * for bit, so a faster path in the engine may not change a result even in its last digit or in the
 * sign of a zero.
 */
#include "core/GameObject.h"
#include "core/Ref.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

using ::testing::ElementsAre;

namespace rd {
namespace {

// Two empty types, so that a lookup by type can be seen to find one and not the other.
class Marker : public Component {};
class OtherMarker : public Component {};

using GameObjectTest = EngineFixture;

TEST_F(GameObjectTest, ActiveInHierarchyFollowsOwnFlagAndEveryParent)
{
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    EXPECT_TRUE(leaf->activeInHierarchy());

    root->SetActive(false);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());

    // The leaf is switched off while its root is off too. Switching the root on again must then
    // bring back mid but not the leaf, whose own flag still says no.
    leaf->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
}

TEST_F(GameObjectTest, WorldTransformGoesThroughParents)
{
    GameObject* root = GameObject::Create("root");
    root->localPosition = {10, 0, 0};
    root->localScale = {2, 2, 2};
    root->SetLocalEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("child", root);
    child->localPosition = {1, 0, 0};

    // Scaled by 2, then turned 90 degrees about y: +x becomes -z.
    Vector3 p = child->position();
    // The child's x of 1 is scaled to 2 and turned to z = -2; adding the root's x of 10 gives (10,
    // 0, -2).
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
    EXPECT_EQ(child->lossyScale(), (Vector3{2, 2, 2}));

    // Setting a world position has to undo the root's move, turn and scale to find the local one.
    // Reading it back runs the same steps forward.
    child->SetPosition({13, 5, 1});
    Vector3 back = child->position();
    EXPECT_NEAR(back.x, 13, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    EXPECT_NEAR(back.z, 1, 1e-4);
}

// A vector turned by the full formula, written out here so that no short cut of the engine's
// stands in the oracle.
Vector3 PlainRotation(const Quaternion& q, Vector3 v)
{
    // For a unit quaternion with vector part a, the turned vector is v + w * t + a x t, where t =
    // 2 * (a x v).
    Vector3 axis{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

// The world point as the engine has always worked it out: level by level, each level turning the
// point by the full formula.
Vector3 ByLevel(const GameObject* o, Vector3 p)
{
    // Scale, then turn, then move, from the given object up to the root. To get an object's own
    // world position, start at its parent with the object's localPosition as the point.
    for (; o; o = o->parent())
        p = o->localPosition + PlainRotation(o->localRotation, Vector3::Scale(o->localScale, p));
    return p;
}

std::array<std::uint32_t, 3> Bits(Vector3 v)
{
    // Comparing floats with == would take -0 for 0 and call NaN different from itself. Their bit
    // patterns tell the zeros apart and let equal NaNs match.
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(v.z)};
}

TEST_F(GameObjectTest, WorldPointsKeepEveryBitOfTheLevelByLevelTransform)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Level {
        Vector3 position, scale;
        Quaternion rotation;
    };
    // Plain levels, negative zeros, a zero scale, a scale that overflows, a place that a parent's
    // scale overflows while a point in it stays small, a not-quite-plain identity and a real turn.
    const Level levels[] = {
        {{0, 0, 0}, {1, 1, 1}, {}},
        {{3e38f, 0, 0}, {1, 1, 1}, {}},
        {{-0.0f, -0.0f, -0.0f}, {1, 1, 1}, {}},
        {{1, -2, 3.5f}, {2, -0.5f, 0}, {}},
        {{0.1f, 0, 0}, {1e30f, 1e30f, 1e30f}, {}},
        {{-0.0f, 1, 0}, {1, 1, 1}, {-0.0f, 0, 0, 1}},
        {{0.5f, 0, -1}, {1, 2, 1}, Quaternion::Euler({0, 90, 0})},
    };
    // Both zeros, infinities, a NaN and values close to the float limit, where a skipped or
    // reordered step would show in the bits.
    const Vector3 points[] = {{-0.0f, 0, -0.0f}, {1.5f, -2.25f, 3}, {inf, 1, 1},    {nan, 0, 0},
                              {3e38f, 0, -inf},   {0, -0.0f, 7},      {-3e38f, 0, 0}};
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    auto set = [](GameObject* o, const Level& l) {
        o->localPosition = l.position;
        o->localScale = l.scale;
        o->localRotation = l.rotation;
    };
    // Seven levels in three places make 343 chains, and seven points in each give 2401 cases.
    for (const Level& r : levels) {
        for (const Level& m : levels) {
            for (const Level& l : levels) {
                set(root, r);
                set(mid, m);
                set(leaf, l);
                for (const Vector3& p : points) {
                    // Subtracting the array start from an element's address gives its index, so a
                    // failure names the levels and the point.
                    SCOPED_TRACE(::testing::Message() << "level " << &r - levels << "/" << &m - levels << "/"
                                                      << &l - levels << ", point " << &p - points);
                    ASSERT_EQ(Bits(leaf->TransformPoint(p)), Bits(ByLevel(leaf, p)));
                    // With the own position along, from the leaf and from the root (a root's is its own).
                    Vector3 own;
                    ASSERT_EQ(Bits(leaf->TransformPoint(p, own)), Bits(ByLevel(leaf, p)));
                    ASSERT_EQ(Bits(own), Bits(ByLevel(mid, leaf->localPosition)));
                    ASSERT_EQ(Bits(root->TransformPoint(p, own)), Bits(ByLevel(root, p)));
                    ASSERT_EQ(Bits(own), Bits(root->localPosition));
                }
                ASSERT_EQ(Bits(leaf->position()), Bits(ByLevel(mid, leaf->localPosition)));
                // The order counts in floating point. With z scales 1e30, 1e30 and 0 from the root
                // down, the first product overflows to infinity and infinity times 0 is NaN; from
                // the leaf up the result would be 0.
                Vector3 scale = Vector3::Scale(Vector3::Scale(r.scale, m.scale), l.scale);
                ASSERT_EQ(Bits(leaf->lossyScale()), Bits(scale)) << "multiplied from the root down";
            }
        }
    }
}

TEST_F(GameObjectTest, SetParentCanKeepTheWorldPosition)
{
    GameObject* a = GameObject::Create("a");
    a->localPosition = {5, 0, 5};
    GameObject* b = GameObject::Create("b");
    b->localPosition = {1, 1, 1};

    // Keeping the world position (1, 1, 1) under a parent at (5, 0, 5) makes the local one (-4, 1,
    // -4).
    b->SetParent(a, true);
    EXPECT_EQ(b->parent(), a);
    EXPECT_NEAR(b->position().x, 1, 1e-5);
    EXPECT_NEAR(b->localPosition.x, -4, 1e-5);

    // Without keeping the world position the local numbers stay as they are, so b now stands at
    // (-4, 1, -4) in the world.
    b->SetParent(nullptr, false);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->position(), (Vector3{-4, 1, -4}));

    // A parent cannot go under its own child.
    b->SetParent(a);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(Debug::Contains("Cannot parent a under its own child b", Debug::Level::Error));
}

TEST_F(GameObjectTest, LookupsByTypeTagAndName)
{
    GameObject* hidden = GameObject::Create("enemy");
    hidden->tag = "Monster";
    hidden->AddComponent<Marker>();
    // The hidden object was created first and matches by type, tag and name, so a lookup that
    // forgot to skip inactive objects would return it.
    hidden->SetActive(false);
    GameObject* shown = GameObject::Create("enemy");
    shown->tag = "Monster";
    Marker* shownMarker = shown->AddComponent<Marker>();
    GameObject* third = GameObject::Create("enemy");
    third->tag = "Monster";

    EXPECT_EQ(Engine::FindObjectOfType<Marker>(), shownMarker);
    EXPECT_EQ(Engine::FindObjectOfType<OtherMarker>(), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Monster"), shown);
    EXPECT_EQ(GameObject::Find("enemy"), shown);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
    std::vector<GameObject*> tagged;
    GameObject::FindGameObjectsWithTag("Monster", tagged);
    EXPECT_THAT(tagged, ElementsAre(shown, third));
}

TEST_F(GameObjectTest, ComponentsInChildrenIncludeInactiveOnlyWhenAsked)
{
    GameObject* root = GameObject::Create("root");
    GameObject* off = GameObject::Create("off", root);
    Marker* offMarker = off->AddComponent<Marker>();
    GameObject* on = GameObject::Create("on", root);
    Marker* onMarker = on->AddComponent<Marker>();
    off->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onMarker);
    // With inactive objects included, the first child in order wins, and that is the one switched
    // off.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), offMarker);
    std::vector<Marker*> all;
    root->GetComponentsInChildren(all, true);
    EXPECT_THAT(all, ElementsAre(offMarker, onMarker));
    std::vector<Marker*> active;
    root->GetComponentsInChildren(active);
    EXPECT_THAT(active, ElementsAre(onMarker));
    EXPECT_EQ(root->FindChild("off"), off);
}

TEST_F(GameObjectTest, RefTestsFalseOnceDestroyedEvenWhenTheSlotIsReused)
{
    GameObject* first = GameObject::Create("first");
    Marker* marker = first->AddComponent<Marker>();
    Ref<GameObject> ref(first);
    Ref<Marker> markerRef(marker);
    Ref<Component> baseRef(markerRef);
    // The slot is read now because the object is gone after the next frame.
    std::uint32_t slot = first->Slot();

    Object::Destroy(first);
    // Destruction waits for the end of the frame.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(first->IsDestroying());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(ref.Get(), nullptr);

    // Allocate until the old slot is handed out again.
    GameObject* reuser = nullptr;
    for (int i = 0; i < 8 && !reuser; ++i) {
        GameObject* o = GameObject::Create("new");
        if (o->Slot() == slot)
            reuser = o;
    }
    ASSERT_NE(reuser, nullptr);
    // The slot is live again but holds another object, so a Ref that checked only whether its slot
    // is in use would wrongly test true.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(reuser));
}

TEST_F(GameObjectTest, RefFromAnEarlierEngineStaysInvalid)
{
    Ref<GameObject> old(GameObject::Create("old"));
    // The old engine must be gone before the next is built. Assigning straight away would
    // construct the second while the first was still alive.
    engine.reset();
    engine = std::make_unique<Engine>(platform);
    // Several new objects are made so that the old slot number is likely to be taken again in the
    // new engine.
    for (int i = 0; i < 4; ++i)
        GameObject::Create("fresh");
    EXPECT_FALSE(old);
}

TEST_F(GameObjectTest, DestroyingAComponentLeavesTheObject)
{
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("o");
    Recorder* r = o->AddComponent<Recorder>(log, "r");
    // Leaves the Update lines out, so the log holds only the steps of the component's life.
    r->recordUpdate = false;
    Object::Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), r);
    Frames(1);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // Destroy was called before the first frame, yet Start still runs in that frame, ahead of
    // OnDisable and OnDestroy at its end.
    EXPECT_THAT(log, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.OnDisable", "r.OnDestroy"));
}

} // namespace
} // namespace rd

/*
 * Checks that an orthographic camera maps screen pixels to world rays and back again, and that a
 * raycast through a pixel finds the object drawn there. The tests share one camera setup and use
 * the engine and platform of the fixture, whose screen size the camera follows until it is given
 * its own. Most expected values follow from the camera's position, its view size and the screen's
 * aspect.
 */
#include "core/BoxCollider.h"
#include "core/Camera.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/Layers.h"
#include "core/Physics.h"
#include "core/RaycastHit.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace rd {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    // These checks are non-fatal, so one failure still lets the other components report.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class CameraTest : public EngineFixture {
protected:
    // The play camera: high above (3, -2), looking straight down.
    Camera* PlayCamera(GameObject* parent = nullptr)
    {
        GameObject* o = GameObject::Create("camera", parent);
        o->localPosition = {3, 20, -2};
        // A quarter turn about x swings forward from +z to -y and up from +y to +z, which makes
        // screen up point along world z.
        o->SetLocalEulerAngles({90, 0, 0});
        auto* camera = o->AddComponent<Camera>();
        // This is half the view's height: 8 gives 16 units from top to bottom, and the width
        // follows from the aspect.
        camera->orthographicSize = 8;
        return camera;
    }
};

TEST_F(CameraTest, PlayCameraLooksDownWithScreenRightAlongXAndScreenUpAlongZ)
{
    Camera* camera = PlayCamera();
    ExpectNear(camera->forward(), {0, -1, 0}, "forward");
    ExpectNear(camera->up(), {0, 0, 1}, "up");
    ExpectNear(camera->right(), {1, 0, 0}, "right");

    // The headless screen is 720 x 1280: aspect 0.5625, so the view is 9 wide and 16 high.
    ASSERT_FLOAT_EQ(camera->aspect(), 0.5625f);
    // Screen y grows downwards while world z grows upwards, so the top row has the larger z. At
    // 1280 / 16 = 80 pixels a unit, pixel (180, 320) is 2.25 units from the left edge and 4 below
    // the top, giving x = 3 - 4.5 + 2.25 and z = -2 + 8 - 4.
    struct Case {
        const char* name;
        Vector2 screen;
        float x, z;
    } cases[] = {
        {"centre", {360, 640}, 3, -2},
        {"top right", {720, 0}, 3 + 4.5f, -2 + 8},
        {"top left", {0, 0}, 3 - 4.5f, -2 + 8},
        {"bottom left", {0, 1280}, 3 - 4.5f, -2 - 8},
        {"bottom right", {720, 1280}, 3 + 4.5f, -2 - 8},
        {"a quarter in", {180, 320}, 3 - 2.25f, -2 + 4},
    };
    for (const Case& c : cases) {
        Ray ray = camera->ScreenPointToRay(c.screen);
        ExpectNear(ray.origin, {c.x, 20, c.z}, c.name);
        ExpectNear(ray.direction, {0, -1, 0}, c.name);
        // Any point along the ray, the board below included, is drawn at the same pixel.
        for (float depth : {0.0f, 20.0f}) {
            Vector2 back = camera->WorldToScreenPoint(ray.origin + ray.direction * depth);
            EXPECT_NEAR(back.x, c.screen.x, 1e-2f) << c.name;
            EXPECT_NEAR(back.y, c.screen.y, 1e-2f) << c.name;
        }
    }
}

TEST_F(CameraTest, ScreenSizeComesFromThePlatformUnlessSet)
{
    Camera* camera = PlayCamera();
    // The platform changes after the camera exists, so the aspect must not be a value kept from
    // creation.
    platform.screenSize = {1280, 720};
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);

    // A fixed size of virtual pixels: the top-right corner is still the view's corner.
    camera->SetScreenSize({1080, 1920});
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5625f);
    ExpectNear(camera->ScreenPointToRay({1080, 0}).origin, {7.5f, 20, 6}, "virtual top right");

    // A zero width is refused with an error, and the size set before stays in force.
    camera->SetScreenSize({0, 100});
    EXPECT_TRUE(Debug::Contains("Camera screen size must be positive", Debug::Level::Error));
    EXPECT_EQ(camera->screenSize(), (Vector2{1080, 1920}));

    camera->UsePlatformScreenSize();
    EXPECT_EQ(camera->screenSize(), (Vector2{1280, 720}));
}

TEST_F(CameraTest, RoundTripsUnderAnyTurnAndAParent)
{
    GameObject* rig = GameObject::Create("rig");
    rig->localPosition = {-4, 1, 6};
    // Looking down, level and turned about all three axes. The rig only shifts the camera, from
    // local (3, 20, -2) to world (-1, 21, 4), so the centre ray must start there for each turn.
    for (Vector3 euler : {Vector3{90, 0, 0}, Vector3{}, Vector3{30, 45, 10}}) {
        Camera* camera = PlayCamera(rig);
        camera->gameObject()->SetLocalEulerAngles(euler);
        // The centre of the screen lies on the camera's own position, wherever the rig puts it.
        ExpectNear(camera->ScreenPointToRay({360, 640}).origin, camera->gameObject()->position(), "centre");
        for (Vector2 p : {Vector2{0, 0}, Vector2{720, 1280}, Vector2{100, 900}, Vector2{655, 31}}) {
            Vector2 back = camera->WorldToScreenPoint(camera->ScreenPointToRay(p).origin);
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
        Object::Destroy(camera->gameObject());
    }
}

TEST_F(CameraTest, TapPicksTheUnitDrawnUnderIt)
{
    Camera* camera = PlayCamera();
    GameObject* unit = GameObject::Create("unit");
    unit->layer = Layers::Declare("Units");
    unit->localPosition = {5, 0, 1};
    unit->AddComponent<BoxCollider>();
    engine->RunFrames(2);

    RaycastHit hit;
    // The unit is 2 right of and 3 above the view's centre, so it is drawn near pixel (360 + 160,
    // 640 - 240) = (520, 400).
    Vector2 drawnAt = camera->WorldToScreenPoint(unit->position());
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(drawnAt), hit, 100, "Units"));
    EXPECT_EQ(hit.gameObject, unit);
    // The camera is 20 above the unit's centre, and the ray stops half a unit earlier, at the top
    // of the box.
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // One world unit is 80 pixels here; a tap a unit to the side misses.
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay(drawnAt + Vector2{80, 0}), hit, 100, "Units"));
}

} // namespace
} // namespace rd

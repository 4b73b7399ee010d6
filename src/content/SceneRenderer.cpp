/*
 * Draws a frame by walking the object trees into a flat list of elements, sorting it and painting
 * it. Draw collects the world under the play camera and then each screen under its own camera; the
 * Add methods turn components into elements, and Push culls, clips and numbers them. Label
 * measurements go into shared arrays that elements index by firstRun and firstLine. On a canvas
 * that keeps pictures, MarkStill first paints into a hasher to find unchanged elements, and
 * neighbouring ones are then kept as one picture. Elements point into the scene, so the list is
 * good only while those objects live.
 */
#include "content/SceneRenderer.h"

#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "content/Glyphs.h"
#include "content/Palette.h"
#include "content/PictureKey.h"
#include "core/Camera.h"
#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Light.h"
#include "core/ParticleSystem.h"
#include "core/Platform.h"
#include "core/Scene.h"
#include "core/SphereCollider.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"
#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "ui/UITexture.h"
#include "ui/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

namespace rd {

namespace {
using Shape = SceneRenderer::Shape;

// The band monsters walk on, world units: a normal monster's body (0.64) fits with a margin.
constexpr float kPathWidth = 0.8f;
// A world label's font size counts virtual pixels of a screen where a world unit is this many,
// about what the screens and the play camera give on a phone.
constexpr float kVirtualPixelsPerUnit = 80;
constexpr float kPi = 3.14159265f;
// What ends a text cut to its width.
constexpr std::string_view kEllipsis = "\u2026";

// The board's layers, bottom to top; within a layer the walk order decides.
int WorldLayer(Shape shape)
{
    // The order is by kind, not by height in the world. Box, which WorldShape gives for unknown
    // names, takes the default 10: over the effects and under the labels.
    switch (shape) {
    case Shape::Path:
    case Shape::Waypoint: return 0;
    case Shape::Slot: return 1;
    case Shape::Glow: return 2;
    case Shape::Unit:
    case Shape::UnitBox: return 3;
    // Over every unit, not just its own: a muzzle pulses at each shot, and the units under them
    // then stay one still run.
    case Shape::Muzzle: return 4;
    case Shape::Choice:
    case Shape::LevelUp: return 5;
    case Shape::Monster:
    case Shape::Boss: return 6;
    case Shape::Poison:
    case Shape::Ice: return 7;
    case Shape::Bullet: return 8;
    case Shape::Hit:
    case Shape::Ring:
    case Shape::Death:
    case Shape::Particles:
    case Shape::Dot: return 9;
    case Shape::Label: return 11;
    default: return 10;
    }
}

// Matches the sprite name exactly and falls back to Box, so a sprite with an unknown name still
// shows as a plain block.
Shape WorldShape(const std::string& name)
{
    static constexpr std::array<std::pair<const char*, Shape>, 16> kNames{{
        {"slot", Shape::Slot},
        {"unitBox", Shape::UnitBox},
        {"circle", Shape::Dot},
        {"muzzle", Shape::Muzzle},
        {"coverChoice", Shape::Choice},
        {"cover", Shape::Choice},
        {"levelUp", Shape::LevelUp},
        {"monster", Shape::Monster},
        {"boss", Shape::Boss},
        {"poison", Shape::Poison},
        {"ice", Shape::Ice},
        {"bullet", Shape::Bullet},
        {"hit", Shape::Hit},
        {"ring", Shape::Ring},
        {"death", Shape::Death},
        {"skull", Shape::Death},
    }};
    for (const auto& [key, shape] : kNames)
        if (name == key)
            return shape;
    return Shape::Box;
}

// The same name can mean something else on a screen than on the board: "ring" is an outline here
// and a skill's ring there, "cover" a panel here and a choice mark there. Unknown names become a
// Panel.
Shape ScreenShape(const std::string& name)
{
    static constexpr std::array<std::pair<const char*, Shape>, 11> kNames{{
        {"panel", Shape::Panel},
        {"cover", Shape::Panel},
        {"roundPanel", Shape::RoundPanel},
        {"slot", Shape::RoundPanel},
        {"unitBox", Shape::RoundPanel},
        {"button", Shape::ButtonFace},
        {"ring", Shape::Outline},
        {"nextWarning", Shape::Outline},
        {"logo", Shape::Logo},
        {"check", Shape::Check},
        {"circle", Shape::Dot},
    }};
    for (const auto& [key, shape] : kNames)
        if (name == key)
            return shape;
    return Shape::Panel;
}

// Alpha is left out, so a white sprite that is fading still counts as untinted and keeps taking
// the art's colour.
bool IsWhite(Color c) { return c.r == 1 && c.g == 1 && c.b == 1; }

// A sprite left at its default white takes the art's colour for its kind; a tinted one keeps its tint.
Color Pick(Color tint, Color base)
{
    // The two alphas multiply whichever colour wins: a base of 0.7 under a tint faded to 0.5 gives
    // 0.35.
    Color c = IsWhite(tint) ? base : tint;
    c.a = base.a * tint.a;
    return c;
}

// Scales the channels and leaves alpha alone: a factor below 1 darkens for edges and lips, one
// above 1 brightens, as for the middle waypoints.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

Color Faded(Color c, float alpha)
{
    c.a *= alpha;
    return c;
}

// A button that takes no presses, with what it carries: greyed towards its own brightness and
// half see-through, so that it reads as spent next to the live buttons.
Color Dimmed(Color c)
{
    // Pure red (1, 0, 0) has a brightness of 0.3. Each channel goes 70% of the way there, which
    // gives (0.51, 0.21, 0.21) at half the alpha.
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto toGrey = [grey](float channel) { return channel + (grey - channel) * 0.7f; };
    return {toGrey(c.r), toGrey(c.g), toGrey(c.b), c.a * 0.5f};
}

Canvas::Rect Centered(Vector2 c, float w, float h) { return {c.x - w * 0.5f, c.y - h * 0.5f, w, h}; }

Vector2 CenterOf(const Canvas::Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Classes count from 1, so class 1 is entry 0 of Palette::unitClass. The 0 that AddUnit sets for a
// unit without unitInfo, and any other number out of range, reads "?".
const char* ClassName(int colourClass)
{
    static constexpr std::array<const char*, 7> kNames{"?", "Splash", "Ice", "Poison", "Death", "Summons", "Speed"};
    return colourClass >= 1 && colourClass <= 6 ? kNames[static_cast<std::size_t>(colourClass)] : kNames[0];
}

// The texts of the level badges: a unit tops out at 6, the rest is a margin.
constexpr std::array<std::string_view, 9> kDigits{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Radius of a unit's level badge, as a share of the unit's width.
constexpr float kLevelBadge = 0.2f;

// Level circles of a unit that are shown now.
int ShownCircles(const Unit& unit)
{
    // The level is read off the scene, not from a number in the unit: a circle counts when its
    // reference is alive, its sprite enabled and its object active.
    int n = 0;
    for (const auto& circle : unit.unitBox_Circle)
        if (const Sprite* s = circle.Get(); s && s->enabled() && s->gameObject()->activeInHierarchy())
            ++n;
    return n;
}

// Keeps each element on one line of TextDump and its text inside the quotes.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

// Clamps before rounding, since Shade can push a channel past 1: 0.5 becomes 128, 1.35 becomes
// 255.
int Byte(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

Canvas::Rect Grown(const Canvas::Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

Canvas::Rect Union(const Canvas::Rect& a, const Canvas::Rect& b)
{
    // The smallest box around both, including the gap between them.
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The kinds of picture besides the shapes (whose kind is their Shape).
constexpr std::uint32_t kOutlinedText = 1000;
constexpr std::uint32_t kStillRun = 1001;

// How far each copy of an outlined text's halo lies from the text.
float OutlineStep(float px) { return std::max(1.0f, std::round(px / 14)); }
// The radius of the dots on a skill's ring.
float RingDot(float scale) { return std::max(2.0f, 0.08f * scale); }

// Paints what draw paints as a picture the canvas may keep and copy instead.
template <class Draw>
void AsPicture(Canvas& canvas, const PictureKey& key, const Canvas::Rect& bounds, Draw&& draw)
{
    // A false answer means there is nothing left to paint, and EndPicture is then not called.
    // After a true one, the picture has to be closed. The key must cover everything draw depends
    // on apart from the place, or an outdated copy would be shown.
    if (!canvas.BeginPicture(key.value(), bounds))
        return;
    draw();
    canvas.EndPicture();
}
} // namespace

Vector2 SceneRenderer::View::ToScreen(Vector3 point) const
{
    // The camera answers in pixels of its own screen size; sx and sy carry that over to the
    // canvas, which may have another size.
    Vector2 p = camera->WorldToScreenPoint(point);
    return {p.x * sx, p.y * sy};
}

Vector2 SceneRenderer::View::ScaleOf(const GameObject& object) const
{
    // The play camera looks straight down, so a height on its screen is a length along z; on the
    // screens it is y. The absolute value keeps a mirrored object's size positive.
    Vector3 s = object.lossyScale();
    return {std::fabs(s.x), std::fabs(topDown ? s.z : s.y)};
}

// An element joins a still run after half a second unchanged; one that has changed, after four.
SceneRenderer::SceneRenderer() : stillness(30, 240)
{
    // Room for a busy frame from the start. Draw clears these lists and keeps their storage, so
    // later frames seldom allocate.
    drawList.reserve(1024);
    screenRoots.reserve(4);
    runWidths.reserve(256);
    runLengths.reserve(256);
    lineWidths.reserve(128);
    lineHeights.reserve(128);
    lineEllipsis.reserve(128);
}

void SceneRenderer::Install(Engine& engine)
{
    // The drawer's capture is the sole owner: the renderer, with its lists and its memory of what
    // stood still, lives as long as the engine holds the drawer.
    auto renderer = std::make_shared<SceneRenderer>();
    engine.SetDrawer([renderer](Canvas& canvas) { renderer->Draw(canvas); });
}

bool SceneRenderer::MakeView(const Camera& camera, bool topDown, View& view) const
{
    Vector2 size = camera.screenSize();
    // Written as a negated test so that NaN is refused along with zero and negative sizes. On
    // failure the view is left as it was, and the caller must not use it.
    if (!(size.x > 0 && size.y > 0 && camera.orthographicSize > 0))
        return false;
    view.camera = &camera;
    view.topDown = topDown;
    view.sx = canvasSize.x / size.x;
    view.sy = canvasSize.y / size.y;
    // Canvas pixels per world unit. orthographicSize is half the visible height, so a camera
    // screen 1280 high with a size of 4 gives 160, then times sy.
    view.unit = size.y / (2 * camera.orthographicSize) * view.sy;
    return true;
}

void SceneRenderer::Draw(Canvas& target)
{
    // Measuring and painting go through this member, so it has to be set before the walks begin;
    // MarkStill swaps it for a while.
    canvas = &target;
    drawList.clear();
    screenRoots.clear();
    runWidths.clear();
    runLengths.clear();
    lineWidths.clear();
    lineHeights.clear();
    lineEllipsis.clear();
    group = 0;
    sequence = 0;
    target.Clear(Palette::backdrop);
    if (!Engine::Exists())
        return;
    Engine& engine = Engine::Current();
    canvasSize = engine.platform().ScreenSize();

    // Without a usable play camera the world is left out, but the walk below still runs, because
    // it is what finds the screens.
    hasWorld = false;
    clipping = false;
    if (GameObject* cameraObject = GameObject::Find("PlayCamera"))
        if (Camera* camera = cameraObject->GetComponent<Camera>(); camera && camera->enabled())
            hasWorld = MakeView(*camera, true, world);
    // The persistent scene goes first, so within a layer its objects lie under those of the active
    // scene, and its screens under the active scene's screens.
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()})
        for (const auto& root : scene->roots())
            WalkWorld(*root);

    for (const GameObject* root : screenRoots) {
        // The world is group 0 and each screen gets the next number. Groups sort before layers, so
        // a later screen covers an earlier one whatever the depths of their buttons.
        ++group;
        const auto* events = root->GetComponent<UIEventSystem>();
        const Camera* camera = events ? events->uiCamera.Get() : nullptr;
        if (!camera || !MakeView(*camera, false, screen)) {
            // Warns once and not at every frame; the screen itself is skipped each time until its
            // camera is usable.
            if (!warnedNoCamera)
                Debug::LogWarning("Screen space " + root->name + " has no usable camera; it is not drawn");
            warnedNoCamera = true;
            continue;
        }
        WalkScreen(*root, 0);
    }

    // std::sort does not keep the order of equal elements. The sequence number is different for
    // each one, so ties fall back to the order of the walk and nothing flickers between frames.
    std::sort(drawList.begin(), drawList.end(), [](const Element& a, const Element& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return a.sequence < b.sequence;
    });
    // Where the canvas keeps no pictures, no element is marked and the loop below paints them one
    // by one.
    if (target.KeepsPictures())
        MarkStill();
    for (std::size_t i = 0; i < drawList.size();) {
        const Element& element = drawList[i];
        if (element.still) {
            // Returns the index after the run. The run holds at least this element, so the loop
            // moves on.
            i = PaintStillRun(i);
            continue;
        }
        if (element.clipped)
            target.PushClip(element.clip);
        Paint(element);
        if (element.clipped)
            target.PopClip();
        ++i;
    }
}

// Decides for each element whether it has looked the same long enough to join a kept picture.
// Painting into the hasher turns all that Paint would draw into one number, so a change of place,
// colour or text shows up with no list of fields to maintain. Paint must therefore depend on
// nothing but the element and the state of the scene.
void SceneRenderer::MarkStill()
{
    stillness.BeginFrame();
    Canvas* target = canvas;
    canvas = &hasher;
    for (Element& e : drawList) {
        // A picture holds no clip.
        if (e.clipped)
            continue;
        hasher.Reset();
        Paint(e);
        e.look = hasher.value();
        // The identity that stillness follows from frame to frame, apart from the look. The shape
        // belongs in it because one object can give several elements: the start point carries both
        // a path leg and a waypoint.
        std::uint64_t id = PictureKey(static_cast<std::uint32_t>(e.shape))
                               .Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e.object)))
                               .Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e.source)))
                               .value();
        e.still = stillness.Note(id, e.look);
    }
    // Put back before anything is painted for real, or the frame would go to the hasher.
    canvas = target;
}

// Paints the neighbouring still elements from first on as one picture and returns the index after
// them: with 5 to 9 still and 10 not, it returns 10. Clipped elements are never marked still, so
// they end a run and no clip is needed in here.
std::size_t SceneRenderer::PaintStillRun(std::size_t first)
{
    // The key joins the looks in paint order. When an element changes, leaves or moves within the
    // order, the run gets a new key and is painted afresh.
    PictureKey key(kStillRun);
    // Starts from a real box, as a union with an empty one at the origin would stretch the picture
    // to the canvas corner.
    Canvas::Rect box = InkBox(drawList[first]);
    std::size_t end = first;
    for (; end < drawList.size() && drawList[end].still; ++end) {
        key.Add(drawList[end].look);
        box = Union(box, InkBox(drawList[end]));
    }
    // What lies off the canvas never shows, and the run's key pins where it lies: the picture
    // need hold no more than the canvas (a glow as wide as the board reaches far past it).
    box = box.Intersection({0, 0, canvasSize.x, canvasSize.y});
    if (box.w > 0 && box.h > 0 && canvas->BeginPicture(key.value(), box)) {
        for (std::size_t i = first; i < end; ++i)
            Paint(drawList[i]);
        canvas->EndPicture();
    }
    return end;
}

// The area an element's paint may touch, which can reach beyond its rect. A kept picture is
// bounded by it, so a shape that is made to paint further out needs more room here, or its edges
// would be cut.
Canvas::Rect SceneRenderer::InkBox(const Element& e) const
{
    float radius = std::min(e.rect.w, e.rect.h) * 0.5f;
    switch (e.shape) {
    // Uses the text's own box, since text can be larger than the label's rect, plus the halo's
    // step and a quarter of the font size for glyphs that reach past their advance.
    case Shape::Label: return Grown(TextBox(e), OutlineStep(e.scale) + std::ceil(e.scale * 0.25f));
    // The crown rises above the body.
    case Shape::Monster:
    // The crown's discs end 1.2 + 0.14 = 1.34 radii above the centre, so 0.34 above the body; 0.4
    // leaves a margin. With a radius of 20 that is 6.8 pixels, against a growth of 10.
    case Shape::Boss: return Grown(e.rect, 0.4f * radius + 2);
    // The dots ride on the ring's edge.
    case Shape::Ring: return Grown(e.rect, RingDot(e.scale) + 2);
    default: return Grown(e.rect, 2);
    }
}

// The one way into drawList. It drops what cannot be seen and stamps on the rest what the walk
// knows at this moment: dimming, clip, group and order. The element is changed in place, so
// callers that go on using it see the dimmed colour.
void SceneRenderer::Push(Element& element)
{
    // The flag is kept besides the colour because the runs of a label have colours of their own,
    // which PaintLabel dims when it paints them.
    if (dimming) {
        element.dimmed = true;
        element.color = Dimmed(element.color);
    }
    const Canvas::Rect& r = element.rect;
    // The negated form drops NaN too. The alpha limit is about 1/255, the smallest step of an
    // 8-bit channel.
    if (!(r.w > 0.5f && r.h > 0.5f) || !(element.color.a > 0.004f))
        return;
    if (r.x > canvasSize.x || r.y > canvasSize.y || r.x + r.w < 0 || r.y + r.h < 0)
        return;
    // Painting happens after the walk, when clipRect has long changed, so the element takes a copy
    // of the clip along.
    if (clipping) {
        const Canvas::Rect& c = clipRect;
        if (r.x > c.x + c.w || r.y > c.y + c.h || r.x + r.w < c.x || r.y + r.h < c.y)
            return;
        element.clipped = true;
        element.clip = c;
    }
    element.group = group;
    element.sequence = sequence++;
    drawList.push_back(element);
}

void SceneRenderer::WalkWorld(const GameObject& object)
{
    if (!object.activeInHierarchy())
        return;
    // A screen root ends the world walk: its whole subtree is left to WalkScreen, under its own
    // camera. The test comes before the one for hasWorld, so screens are found even when no world
    // is drawn.
    if (object.GetComponent<UIEventSystem>()) {
        screenRoots.push_back(&object);
        return;
    }
    if (hasWorld)
        AddWorldComponents(object);
    for (const auto& child : object.children())
        WalkWorld(*child);
}

void SceneRenderer::AddWorldComponents(const GameObject& object)
{
    // One object can give several elements, one for each component that can be drawn. At most one
    // branch takes a component, and the other kinds are passed over.
    for (const auto& component : object.GetComponents()) {
        const Component* c = component.get();
        // A unit shows as long as its square does, whether or not it is fighting now.
        if (const auto* unit = c->As<Unit>()) {
            AddUnit(*unit);
            continue;
        }
        if (!c->enabled())
            continue;
        if (const auto* sprite = c->As<Sprite>())
            AddWorldSprite(*sprite);
        else if (const auto* label = c->As<Label>())
            AddLabel(*label, world, WorldLayer(Shape::Label));
        else if (const auto* light = c->As<Light>())
            AddGlow(*light);
        else if (const auto* particles = c->As<ParticleSystem>())
            AddParticles(*particles);
        else if (const auto* stages = c->As<MonsterManager>())
            AddPath(*stages);
    }
}

// Adds the legs between neighbouring points and then the points themselves. Both share the lowest
// layer, so adding the points last is what puts them on top of the legs.
void SceneRenderer::AddPath(const MonsterManager& stages)
{
    // Room for the start, four corners and the end. Points that are gone are skipped and their
    // neighbours joined directly, so count may be less; six points give five legs.
    std::array<const GameObject*, 6> points{};
    std::size_t count = 0;
    auto add = [&](const Ref<GameObject>& point) {
        if (const GameObject* o = point.Get())
            points[count++] = o;
    };
    add(stages.startPoint);
    for (const auto& point : stages.pos)
        add(point);
    add(stages.endPoint);

    float half = kPathWidth * 0.5f * world.unit;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        Element e;
        e.shape = Shape::Path;
        e.object = points[i];
        e.a = world.ToScreen(points[i]->position());
        e.b = world.ToScreen(points[i + 1]->position());
        // The box around both ends, grown by half the path's width. At 80 pixels per unit half is
        // 32: a leg from (100, 200) to (100, 500) gets x 68, y 168, 64 wide and 364 high. Legs
        // that meet at a corner thus overlap there and leave no notch.
        e.rect = {std::min(e.a.x, e.b.x) - half, std::min(e.a.y, e.b.y) - half, std::fabs(e.a.x - e.b.x) + 2 * half,
                  std::fabs(e.a.y - e.b.y) + 2 * half};
        e.color = Palette::path;
        e.scale = world.unit;
        e.layer = WorldLayer(Shape::Path);
        Push(e);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Element e;
        e.shape = Shape::Waypoint;
        e.object = points[i];
        e.rect = Centered(world.ToScreen(points[i]->position()), 0.6f * world.unit, 0.6f * world.unit);
        // 1 marks the first point, 2 the last and 0 those between; a single point counts as the
        // first. PaintWorld and TextDump read the same codes.
        e.detail = i == 0 ? 1 : i + 1 == count ? 2 : 0;
        e.color = e.detail == 1 ? Palette::startPoint : e.detail == 2 ? Palette::endPoint : Shade(Palette::path, 1.35f);
        e.scale = world.unit;
        e.layer = WorldLayer(Shape::Waypoint);
        Push(e);
    }
}

void SceneRenderer::AddUnit(const Unit& unit)
{
    // The square decides where, how large and in what colour the unit shows. With the square gone,
    // disabled or inactive the whole unit is left out.
    const Sprite* box = unit.unitBox.Get();
    if (!box || !box->enabled() || !box->gameObject()->activeInHierarchy())
        return;
    const GameObject& o = *box->gameObject();
    Vector2 s = world.ScaleOf(o);
    // Smaller than its slot, so the slot's edge frames it.
    float w = box->size.x * s.x * world.unit * 0.84f;
    float h = box->size.y * s.y * world.unit * 0.84f;
    Element e;
    e.shape = Shape::Unit;
    e.object = unit.gameObject();
    // PaintUnit and TextDump cast this back to Unit on the strength of the shape, so the two must
    // be set together.
    e.source = &unit;
    e.rect = Centered(world.ToScreen(o.position()), w, h);
    e.color = box->FinalColor();
    e.scale = world.unit * s.x;
    e.detail = unit.unitInfo ? unit.unitInfo->ColorClass() : 0;
    e.layer = WorldLayer(Shape::Unit);
    Push(e);
}

void SceneRenderer::AddWorldSprite(const Sprite& sprite)
{
    // Relies on the square being on the unit's own object and the circles directly under it; a
    // circle placed deeper would be drawn a second time, as a sprite of its own.
    const GameObject& o = *sprite.gameObject();
    // The square and level circles of a unit are painted with the unit.
    if (const Unit* unit = o.GetComponent<Unit>(); unit && unit->unitBox.Get() == &sprite)
        return;
    if (const GameObject* parent = o.parent())
        if (const Unit* unit = parent->GetComponent<Unit>())
            for (const auto& circle : unit->unitBox_Circle)
                if (circle.Get() == &sprite)
                    return;

    Shape shape = WorldShape(sprite.spriteName);
    Vector2 c = world.ToScreen(o.position());
    Vector2 s = world.ScaleOf(o);
    float w = sprite.size.x * s.x * world.unit;
    float h = sprite.size.y * s.y * world.unit;
    // Round and square marks are sized by the smaller side, so they keep their proportions on a
    // stretched sprite.
    float side = std::min(w, h);
    Color tint = sprite.FinalColor();

    Element e;
    e.shape = shape;
    e.object = &o;
    e.source = &sprite;
    e.scale = world.unit * s.x;
    e.layer = WorldLayer(shape);
    e.color = tint;
    // The full sprite, for shapes that set no rect of their own below. The others take a share of
    // the side: with a side of 100, a monster's body is 64 wide and a muzzle 13.
    e.rect = Centered(c, w, h);
    switch (shape) {
    case Shape::Slot: e.color = Pick(tint, Palette::slot); break;
    case Shape::Choice: e.color = Pick(tint, Palette::accent); break;
    // Dark, unlike the white level circles, so a muzzle never reads as a level.
    case Shape::Muzzle:
        e.color = Pick(tint, Faded(Palette::backdrop, 0.7f));
        e.rect = Centered(c, 0.13f * side, 0.13f * side);
        break;
    case Shape::LevelUp:
        e.color = Pick(tint, Palette::accent);
        e.rect = Centered(c, 0.5f * side, 0.5f * side);
        break;
    case Shape::Monster:
    case Shape::Boss:
        // The body is the hit sphere's (radius 0.32 of a unit) times the sprite's size.
        e.color = Pick(tint, shape == Shape::Boss ? Palette::boss : Palette::monster);
        e.rect = Centered(c, 0.64f * side, 0.64f * side);
        break;
    case Shape::Poison:
    case Shape::Ice: {
        // Badges at the monster's upper corners, so both read when a monster carries both.
        e.color = Pick(tint, Palette::unitClass[shape == Shape::Poison ? 2 : 1]);
        // With a side of 100 the badge's centre lies 30 to the side of the monster's and 30 above
        // it (screen y grows downwards), and the badge is 36 wide.
        float dx = shape == Shape::Poison ? -0.3f : 0.3f;
        e.rect = Centered({c.x + dx * side, c.y - 0.3f * side}, 0.36f * side, 0.36f * side);
        break;
    }
    case Shape::Bullet: e.rect = Centered(c, 0.6f * side, 0.6f * side); break;
    case Shape::Hit: e.rect = Centered(c, 0.8f * side, 0.8f * side); break;
    case Shape::Death: e.rect = Centered(c, 0.6f * side, 0.6f * side); break;
    case Shape::Ring: {
        // The ring shows the skill's real reach: the area sphere of the object it belongs to.
        float r = 0.5f * side;
        // Without a sphere on the parent the ring keeps half the sprite's side as its radius.
        if (const GameObject* parent = o.parent())
            if (const auto* area = parent->GetComponent<SphereCollider>())
                r = area->worldRadius() * world.unit;
        e.rect = Centered(c, 2 * r, 2 * r);
        e.a = c;
        // Its turn, so a spinning ring visibly spins.
        Vector3 d = o.rotation() * Vector3{1, 0, 0};
        // The object's x axis as an angle on the canvas. The minus is there because the camera's
        // up is towards smaller y: an axis pointing up gives atan2(-1, 0), a quarter turn back,
        // and PaintWorld's sine then puts the first dot at the top.
        e.b.x = std::atan2(-Vector3::Dot(d, world.camera->up()), Vector3::Dot(d, world.camera->right()));
        break;
    }
    default: break;
    }
    Push(e);
}

void SceneRenderer::AddGlow(const Light& light)
{
    // A light that is nearly out adds nothing visible and is dropped, as is NaN.
    if (!(light.intensity > 0.01f))
        return;
    float r = light.range * world.unit;
    Element e;
    e.shape = Shape::Glow;
    e.object = light.gameObject();
    e.source = &light;
    e.rect = Centered(world.ToScreen(light.gameObject()->position()), 2 * r, 2 * r);
    // Intensity works as alpha and stops at 1, so a brighter light looks no stronger than one at
    // full intensity.
    e.color = Faded(light.color, std::min(light.intensity, 1.0f));
    e.scale = world.unit;
    e.layer = WorldLayer(Shape::Glow);
    Push(e);
}

// The whole system becomes one element whose rect encloses the particles alive now. PaintParticles
// goes through the live list again, so the element stores none of them.
void SceneRenderer::AddParticles(const ParticleSystem& system)
{
    const auto& live = system.particles();
    if (live.empty())
        return;
    const GameObject& o = *system.gameObject();
    // Dots take the colour of the effect they belong to.
    Color color = Color::White();
    // The effect is the parent, or the object itself when it has none. Its light gives the colour
    // if there is one, else the first sprite found under it, else white.
    const GameObject* host = o.parent() ? o.parent() : &o;
    if (const auto* light = host->GetComponent<Light>())
        color = light->color;
    else if (const auto* sprite = host->GetComponentInChildren<Sprite>())
        color = sprite->color;

    float r = 0.06f * world.unit;
    // The box starts inside out, so the first particle pulls in all four edges. For particles at x
    // 100 and 140 with a dot radius of 5 it runs from 95 to 145.
    float x0 = canvasSize.x, y0 = canvasSize.y, x1 = 0, y1 = 0;
    for (const auto& p : live) {
        Vector2 at = world.ToScreen(o.TransformPoint(p.position));
        x0 = std::min(x0, at.x);
        y0 = std::min(y0, at.y);
        x1 = std::max(x1, at.x);
        y1 = std::max(y1, at.y);
    }
    Element e;
    e.shape = Shape::Particles;
    e.object = &o;
    e.source = &system;
    e.rect = {x0 - r, y0 - r, std::max(x1 - x0, 0.0f) + 2 * r, std::max(y1 - y0, 0.0f) + 2 * r};
    e.color = color;
    e.scale = world.unit;
    // The number of particles, which TextDump prints; painting does not need it.
    e.detail = static_cast<int>(live.size());
    e.layer = WorldLayer(Shape::Particles);
    Push(e);
}

void SceneRenderer::WalkScreen(const GameObject& object, int inheritedDepth)
{
    if (!object.activeInHierarchy())
        return;
    // Drawn at the depth of its own button; else at the depth of the nearest earlier sibling with
    // a button (a modal's frame and texts sit over its cover), else at its parent's.
    const auto* button = object.GetComponent<Button>();
    int depth = button ? button->depth : inheritedDepth;
    // Clip and dimming hold for this object and all below it. The outer values are put back at the
    // end, so the siblings that follow are not affected.
    bool outerClipping = clipping;
    Canvas::Rect outerClip = clipRect;
    bool outerDimming = dimming;
    // Dimming is switched on here and not off, so a live button inside a spent one is greyed as
    // well.
    if (button && !button->TakesPresses())
        dimming = true;
    // Comes before the components, so the panel's clip also holds for sprites and labels on its
    // own object.
    if (const auto* panel = object.GetComponent<UIPanel>(); panel && panel->enabled())
        EnterPanel(*panel);
    for (const auto& component : object.GetComponents()) {
        const Component* c = component.get();
        if (!c->enabled())
            continue;
        if (const auto* sprite = c->As<Sprite>())
            AddScreenSprite(*sprite, depth);
        else if (const auto* texture = c->As<UITexture>())
            AddTexture(*texture, depth);
        else if (const auto* label = c->As<Label>())
            AddLabel(*label, screen, depth);
    }
    // Children with a cover button at 3, a plain frame, a button at 4 and a plain label are drawn
    // at 3, 3, 4 and 4. The latest button counts, not the deepest, and an inactive sibling does
    // not change the depth.
    int running = depth;
    for (const auto& child : object.children()) {
        WalkScreen(*child, running);
        if (child->activeInHierarchy())
            if (const auto* b = child->GetComponent<Button>())
                running = b->depth;
    }
    clipping = outerClipping;
    clipRect = outerClip;
    dimming = outerDimming;
}

// Narrows the clip to the panel. Inside another panel the two are intersected: an outer one over x
// 0 to 300 and an inner one over 200 to 500 leave 200 to 300.
void SceneRenderer::EnterPanel(const UIPanel& panel)
{
    std::array<Vector3, 4> corners = panel.worldCorners();
    // Two opposite corners are enough for an upright rectangle; the minimum and maximum below make
    // it independent of which is which.
    Vector2 a = screen.ToScreen(corners[1]), b = screen.ToScreen(corners[3]);
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    if (clipping) {
        x0 = std::max(x0, clipRect.x);
        y0 = std::max(y0, clipRect.y);
        x1 = std::min(x1, clipRect.x + clipRect.w);
        y1 = std::min(y1, clipRect.y + clipRect.h);
    }
    clipping = true;
    // Panels that do not meet leave a clip of no size, not a negative one.
    clipRect = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

void SceneRenderer::AddScreenSprite(const Sprite& sprite, int depth)
{
    const GameObject& o = *sprite.gameObject();
    Vector2 s = screen.ScaleOf(o);
    Element e;
    e.shape = ScreenShape(sprite.spriteName);
    e.object = &o;
    e.source = &sprite;
    e.rect = Centered(screen.ToScreen(o.position()), sprite.size.x * s.x * screen.unit, sprite.size.y * s.y * screen.unit);
    e.color = sprite.FinalColor();
    // Corner radii, the button's lip and outline widths are multiplied by this, so they grow with
    // the screen like the sprite does.
    e.scale = screen.unit * s.y;
    // Taken from a button on this same object, so the face sinks while captions on child objects
    // stay where they are.
    if (const auto* button = o.GetComponent<Button>())
        e.pressed = button->isPressed();
    e.layer = depth;
    Push(e);
}

void SceneRenderer::AddTexture(const UITexture& texture, int depth)
{
    const GameObject& o = *texture.gameObject();
    Vector2 c = screen.ToScreen(o.position());
    Vector2 s = screen.ScaleOf(o);
    float kx = s.x * screen.unit, ky = s.y * screen.unit;
    // The rect covers just the filled part, measured from the object's position; an area of no
    // width ends in Push, which drops it.
    UITexture::Area area = texture.FilledArea();
    Element e;
    e.shape = texture.textureName == "progressBar" ? Shape::Bar : Shape::Texture;
    e.object = &o;
    e.source = &texture;
    // The area's y grows upwards, the screen's downwards.
    e.rect = {c.x + area.min.x * kx, c.y - area.max.y * ky, (area.max.x - area.min.x) * kx, (area.max.y - area.min.y) * ky};
    e.color = texture.FinalColor();
    e.scale = ky;
    e.layer = depth;
    Push(e);
}

// Fills the label's part of the shared arrays for one font size: each run's width and full length,
// each line's total width and tallest run. AddLabel must have made room before. It overwrites what
// it finds, so the shrinking steps can call it again.
void SceneRenderer::MeasureLabel(const Label& label, const Element& e, float px)
{
    const auto& runs = label.runs();
    for (int i = 0; i < label.lineCount(); ++i) {
        lineWidths[e.firstLine + static_cast<std::size_t>(i)] = 0;
        lineHeights[e.firstLine + static_cast<std::size_t>(i)] = 0;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        float w = 0, h = 0;
        canvas->MeasureText(run.text, px, w, h);
        runWidths[e.firstRun + i] = w;
        runLengths[e.firstRun + i] = static_cast<std::uint32_t>(run.text.size());
        // A run on a line outside the label is measured but adds to no line.
        if (run.line < 0 || run.line >= label.lineCount())
            continue;
        std::size_t line = e.firstLine + static_cast<std::size_t>(run.line);
        lineWidths[line] += w;
        lineHeights[line] = std::max(lineHeights[line], h);
    }
}

float SceneRenderer::WidestLine(const Element& e, int lines) const
{
    float widest = 0;
    for (int i = 0; i < lines; ++i)
        widest = std::max(widest, lineWidths[e.firstLine + static_cast<std::size_t>(i)]);
    return widest;
}

// Shortens each line that is too wide and ends it with an ellipsis. The label's text stays as it
// is: the cut lives in runLengths, runWidths and lineEllipsis, which PaintLabel follows, so
// TextDump still prints the whole text.
void SceneRenderer::CutLines(const Label& label, const Element& e, float px, float maxW)
{
    const auto& runs = label.runs();
    float dotsW = 0, dotsH = 0;
    canvas->MeasureText(kEllipsis, px, dotsW, dotsH);
    for (int line = 0; line < label.lineCount(); ++line) {
        std::size_t index = e.firstLine + static_cast<std::size_t>(line);
        if (lineWidths[index] <= maxW)
            continue;
        // Keeps whole characters while they and the ellipsis fit; the runs after the cut show nothing.
        float room = maxW - dotsW, used = 0;
        // With a limit of 100 and an ellipsis of 10 the room is 90. A first run of 60 stays whole;
        // of a second run of 50, characters stay while they take at most 30, say 28. The ellipsis
        // then starts at 88 and the line is 98 wide. When the ellipsis alone is too wide, no
        // character stays and it stands by itself.
        bool cut = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].line != line)
                continue;
            std::size_t k = e.firstRun + i;
            if (!cut && used + runWidths[k] <= room) {
                used += runWidths[k];
                continue;
            }
            std::uint32_t keep = 0;
            float keptW = 0;
            if (!cut) {
                for (std::uint32_t n = 0; n < runs[i].text.size();) {
                    // Steps by whole UTF-8 characters, so a multi-byte one is not split. The
                    // beginning of the run is measured as a piece each time, as it will be drawn.
                    std::uint32_t next = n + static_cast<std::uint32_t>(Utf8::CharacterBytes(runs[i].text, n));
                    float w = 0, h = 0;
                    canvas->MeasureText(std::string_view(runs[i].text).substr(0, next), px, w, h);
                    if (used + w > room)
                        break;
                    keep = next;
                    keptW = w;
                    n = next;
                }
                used += keptW;
                lineEllipsis[index] = used;
                cut = true;
            }
            // For the run where the cut falls this is the part kept; for later runs of the line
            // both are zero.
            runLengths[k] = keep;
            runWidths[k] = keptW;
        }
        lineWidths[index] = used + dotsW;
    }
}

// Works out the font size in canvas pixels, measures the text, fits it to maxWidth, places it and
// adds a caret if one is asked for. The steps depend on each other: the fit may change the size,
// the heights follow from it, and the caret needs the final widths.
void SceneRenderer::AddLabel(const Label& label, const View& view, int layer)
{
    const auto& runs = label.runs();
    int lines = label.lineCount();
    if (label.fontSize <= 0)
        return;
    const GameObject& o = *label.gameObject();
    Vector2 s = view.ScaleOf(o);
    // Canvas pixels per unit of the label. In the world a font size of 40 at 160 pixels per unit
    // gives k = 2 and 80 pixels; on a screen the view's unit is used directly.
    float k = view.topDown ? view.unit / kVirtualPixelsPerUnit : view.unit;
    float px = static_cast<float>(label.fontSize) * k * s.y;
    if (px < 1)
        return;
    if (runs.empty() || lines <= 0) {
        // An empty field being edited still shows where typing goes.
        if (label.caret) {
            Vector2 at = view.ToScreen(o.position());
            float halfBox = label.size.x * k * s.x * 0.5f;
            if (label.alignment == Label::Alignment::Left)
                at.x -= halfBox;
            else if (label.alignment == Label::Alignment::Right)
                at.x += halfBox;
            AddCaret(label, at, px, layer);
        }
        return;
    }

    Element e;
    // Taken before the arrays grow, these are where the label's own entries begin. They are
    // indices and not pointers because a later label may move the arrays. If Push drops the
    // element, its entries stay unused until the next frame.
    e.firstRun = static_cast<std::uint32_t>(runWidths.size());
    e.firstLine = static_cast<std::uint32_t>(lineWidths.size());
    runWidths.resize(runWidths.size() + runs.size(), 0.0f);
    runLengths.resize(runLengths.size() + runs.size(), 0);
    lineWidths.resize(lineWidths.size() + static_cast<std::size_t>(lines), 0.0f);
    lineHeights.resize(lineHeights.size() + static_cast<std::size_t>(lines), 0.0f);
    // -1 stands for no ellipsis, as 0 is a real position: the line may be cut before its first
    // character.
    lineEllipsis.resize(lineEllipsis.size() + static_cast<std::size_t>(lines), -1.0f);
    MeasureLabel(label, e, px);
    float maxW = label.maxWidth * k * s.x;
    // A maxWidth of 0 sets no limit.
    if (maxW > 0 && WidestLine(e, lines) > maxW) {
        if (label.overflow == Label::Overflow::Shrink) {
            // A font's widths do not scale exactly with its size: a few steps settle it.
            for (int step = 0; step < 4 && WidestLine(e, lines) > maxW && px > 1; ++step) {
                // At 40 pixels, a widest line of 250 against a limit of 200 gives 32. If that
                // still measures 204, the next step gives 32 * 200 / 204 * 0.97, about 30.4; the
                // extra 3% keeps small misses from using up the steps.
                px = std::max(1.0f, px * maxW / WidestLine(e, lines) * (step ? 0.97f : 1.0f));
                MeasureLabel(label, e, px);
            }
        } else {
            CutLines(label, e, px, maxW);
        }
    }
    // The gap between lines comes from the label's scale and not from the shrunk font; n lines
    // have n - 1 gaps.
    float spacing = static_cast<float>(label.spacingY) * k * s.y;
    float textH = spacing * static_cast<float>(lines - 1);
    for (int i = 0; i < lines; ++i) {
        std::size_t line = e.firstLine + static_cast<std::size_t>(i);
        // An empty line still takes a line's height.
        if (lineHeights[line] <= 0)
            lineHeights[line] = px;
        textH += lineHeights[line];
    }
    float textW = WidestLine(e, lines);
    // A label without a size takes the text's own box, so it is centred on its object whatever the
    // alignment.
    float boxW = label.size.x > 0 ? label.size.x * k * s.x : textW;
    float boxH = label.size.y > 0 ? label.size.y * k * s.y : textH;

    e.shape = Shape::Label;
    e.object = &o;
    e.source = &label;
    e.rect = Centered(view.ToScreen(o.position()), boxW, boxH);
    // On a screen taller than 3:4 the path runs close to the sides, and a long number over a monster
    // there would be cut: a world text keeps within the screen's width.
    if (view.topDown)
        e.rect.x = std::clamp(e.rect.x, 0.0f, std::max(0.0f, canvasSize.x - e.rect.w));
    e.color = label.FinalColor();
    e.scale = px;
    // A label has no second point, so this field carries the line gap to TextBox and PaintLabel.
    e.b.y = spacing;
    e.layer = layer;
    Push(e);
    if (label.caret) {
        // After the last line's last character, where the field takes what is typed next.
        std::size_t last = e.firstLine + static_cast<std::size_t>(lines - 1);
        // Needs the rect, the gap and the final line sizes, so it comes after they are set. Added
        // after the text in the same layer, the caret is painted over it.
        Canvas::Rect text = TextBox(e);
        float lineW = lineWidths[last];
        float x = e.rect.x + lineW;
        if (label.alignment == Label::Alignment::Center)
            x += (e.rect.w - lineW) * 0.5f;
        else if (label.alignment == Label::Alignment::Right)
            x += e.rect.w - lineW;
        float lineH = lineHeights[last];
        AddCaret(label, {x, text.y + text.h - lineH * 0.5f}, lineH, layer);
    }
}

void SceneRenderer::AddCaret(const Label& label, Vector2 at, float height, int layer)
{
    Element e;
    e.shape = Shape::Caret;
    e.object = label.gameObject();
    e.source = &label;
    // 8% of the height but at least 2 pixels: 4 for a height of 50, 2 for one of 20.
    float width = std::max(2.0f, height * 0.08f);
    e.rect = {at.x - width * 0.5f, at.y - height * 0.5f, width, height};
    e.color = label.FinalColor();
    e.layer = layer;
    Push(e);
}

// Where the text itself lies: centred vertically in the rect and aligned across it by its widest
// line. Two lines of 30 with a gap of 4 are 64 high and start 18 below the top of a rect of 100.
// It casts the source to Label, so it is for label elements.
Canvas::Rect SceneRenderer::TextBox(const Element& e) const
{
    const auto& label = *static_cast<const Label*>(e.source);
    int lines = label.lineCount();
    float textH = e.b.y * static_cast<float>(lines - 1);
    for (int i = 0; i < lines; ++i)
        textH += lineHeights[e.firstLine + static_cast<std::size_t>(i)];
    float textW = WidestLine(e, lines);
    float x = e.rect.x;
    if (label.alignment == Label::Alignment::Center)
        x += (e.rect.w - textW) * 0.5f;
    else if (label.alignment == Label::Alignment::Right)
        x += e.rect.w - textW;
    return {x, e.rect.y + (e.rect.h - textH) * 0.5f, textW, textH};
}

// Runs up to twice an element in a frame, into the hasher and then onto the real canvas, so it
// must go through the canvas member and leave no state behind.
void SceneRenderer::Paint(const Element& e)
{
    Canvas& c = *canvas;
    const Canvas::Rect& r = e.rect;
    float side = std::min(r.w, r.h);
    Vector2 mid = CenterOf(r);
    switch (e.shape) {
    case Shape::Panel:
    case Shape::Texture: c.FillRect(r, e.color); break;
    case Shape::RoundPanel: c.FillRect(r, e.color, std::min(20 * e.scale, side * 0.5f)); break;
    case Shape::ButtonFace: {
        // A darker lip under the face; a held button sinks onto it.
        float radius = std::min(16 * e.scale, side * 0.5f);
        // A button 80 high at scale 1 gets a lip of 6; one 50 high gets 4, so that a small button
        // is not mostly lip. Pressed, the face keeps its height and moves down by the lip.
        float lip = std::min(6 * e.scale, r.h * 0.08f);
        Color face = e.pressed ? Shade(e.color, 0.85f) : e.color;
        if (e.pressed) {
            c.FillRect({r.x, r.y + lip, r.w, r.h - lip}, face, radius);
        } else {
            c.FillRect(r, Shade(e.color, 0.72f), radius);
            c.FillRect({r.x, r.y, r.w, r.h - lip}, face, radius);
        }
        break;
    }
    case Shape::Outline: c.StrokeRect(r, e.color, std::max(2.0f, 5 * e.scale), side * 0.5f); break;
    case Shape::Logo: Glyphs::Logo(c, r, e.color, Faded(Palette::backdrop, e.color.a)); break;
    case Shape::Check: Glyphs::Check(c, mid.x, mid.y, side, e.color); break;
    case Shape::Bar: c.FillRect(r, e.color, side * 0.5f); break;
    case Shape::Caret: c.FillRect(r, e.color); break;
    case Shape::Dot: c.FillCircle(mid.x, mid.y, side * 0.5f, e.color); break;
    case Shape::Label: PaintLabel(e); break;
    default: PaintWorld(e); break;
    }
}

void SceneRenderer::PaintWorld(const Element& e)
{
    Canvas& c = *canvas;
    const Canvas::Rect& r = e.rect;
    float side = std::min(r.w, r.h);
    float radius = side * 0.5f;
    Vector2 mid = CenterOf(r);
    // Details in the backdrop colour take the element's alpha, so they fade together with the
    // body.
    Color dark = Faded(Palette::backdrop, e.color.a);
    switch (e.shape) {
    case Shape::Path: {
        float half = kPathWidth * 0.5f * e.scale;
        // A leg that is upright or level to within a pixel is one rectangle, its ends rounded by
        // half the width.
        if (std::fabs(e.a.x - e.b.x) < 1 || std::fabs(e.a.y - e.b.y) < 1) {
            c.FillRect(r, e.color, half);
            break;
        }
        // A slanted leg: a row of discs, as the canvas has no slanted rectangles.
        float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        // The discs lie at most half a radius apart: a leg of 300 with a half width of 32 takes 19
        // steps, so 20 discs. Both differences are at least a pixel here, so steps is not zero
        // when it divides below.
        int steps = static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) / (half * 0.5f)));
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            c.FillCircle(e.a.x + dx * t, e.a.y + dy * t, half, e.color);
        }
        break;
    }
    case Shape::Waypoint:
        if (e.detail == 0) {
            c.FillCircle(mid.x, mid.y, 0.12f * e.scale, e.color);
        } else {
            c.StrokeCircle(mid.x, mid.y, 0.28f * e.scale, e.color, 0.07f * e.scale);
            c.FillCircle(mid.x, mid.y, 0.1f * e.scale, e.color);
        }
        break;
    case Shape::Slot: c.FillRect(r, e.color, side * 0.14f); break;
    // The centre lies under all three discs, so a full colour covers about 1 - 0.82 * 0.82 * 0.82
    // = 0.45 there and 0.18 at the rim.
    case Shape::Glow:
        // Three discs of falling strength read as a soft glow.
        for (float f : {1.0f, 0.66f, 0.33f})
            c.FillCircle(mid.x, mid.y, radius * f, Faded(e.color, 0.18f));
        break;
    case Shape::Unit: PaintUnit(e); break;
    case Shape::UnitBox: c.FillRect(r, e.color, side * 0.18f); break;
    case Shape::Muzzle: c.FillCircle(mid.x, mid.y, radius, e.color); break;
    case Shape::Choice:
        c.FillRect(r, Faded(e.color, 0.18f), side * 0.16f);
        c.StrokeRect(r, e.color, std::max(2.0f, side * 0.06f), side * 0.16f);
        break;
    case Shape::LevelUp: Glyphs::Arrow(c, mid.x, mid.y, side, e.color); break;
    // The key holds kind, colour and size but no place, so a walking monster reuses its picture,
    // and monsters that look alike share one.
    case Shape::Monster:
    case Shape::Boss:
        // The crown rises above the body by a third of its radius.
        AsPicture(c, PictureKey(static_cast<std::uint32_t>(e.shape)).Add(e.color).Add(r.w).Add(r.h), InkBox(e),
                  [&] { PaintMonster(e); });
        break;
    case Shape::Poison:
    case Shape::Ice:
        c.FillCircle(mid.x, mid.y, radius, dark);
        if (e.shape == Shape::Poison)
            Glyphs::Skull(c, mid.x, mid.y, side * 0.8f, e.color, dark);
        else
            Glyphs::Snowflake(c, mid.x, mid.y, side * 0.8f, e.color);
        break;
    case Shape::Bullet:
        c.FillCircle(mid.x, mid.y, radius, e.color);
        c.FillCircle(mid.x, mid.y, radius * 0.45f, Faded(Color::White(), e.color.a * 0.9f));
        break;
    case Shape::Hit:
        c.FillCircle(mid.x, mid.y, radius, Faded(e.color, 0.55f));
        c.StrokeCircle(mid.x, mid.y, radius, e.color, std::max(1.5f, radius * 0.12f));
        break;
    case Shape::Ring: {
        c.FillCircle(e.a.x, e.a.y, radius, Faded(e.color, 0.14f));
        c.StrokeCircle(e.a.x, e.a.y, radius, e.color, std::max(2.0f, 0.06f * e.scale));
        float dot = RingDot(e.scale);
        // Three dots a third of a turn apart, starting from the angle that AddWorldSprite stored
        // in b.x.
        for (int k = 0; k < 3; ++k) {
            float angle = e.b.x + static_cast<float>(k) * 2 * kPi / 3;
            c.FillCircle(e.a.x + std::cos(angle) * radius, e.a.y + std::sin(angle) * radius, dot, e.color);
        }
        break;
    }
    case Shape::Death: Glyphs::Skull(c, mid.x, mid.y, side, e.color, Shade(e.color, 0.35f)); break;
    case Shape::Particles: PaintParticles(e); break;
    default: c.FillRect(r, e.color, side * 0.1f); break;
    }
}

// All measures are shares of the radius. Paint that reaches further out than the crown also needs
// a wider InkBox.
void SceneRenderer::PaintMonster(const Element& e)
{
    Canvas& c = *canvas;
    const Canvas::Rect& r = e.rect;
    float radius = std::min(r.w, r.h) * 0.5f;
    Vector2 mid = CenterOf(r);
    Color dark = Faded(Palette::backdrop, e.color.a);
    c.FillCircle(mid.x, mid.y, radius, e.color);
    c.StrokeCircle(mid.x, mid.y, radius, Shade(e.color, 0.6f), std::max(1.5f, radius * 0.08f));
    c.FillCircle(mid.x - 0.32f * radius, mid.y - 0.1f * radius, 0.14f * radius, dark);
    c.FillCircle(mid.x + 0.32f * radius, mid.y - 0.1f * radius, 0.14f * radius, dark);
    if (e.shape == Shape::Boss) {
        // A crown in the boss colour, which stays when a special stage tints the body.
        Color gold = Faded(Palette::boss, e.color.a);
        // The band runs from 1.12 to 0.9 radii above the centre, so it overlaps the head; the
        // three discs sit on its upper edge.
        c.FillRect({mid.x - 0.5f * radius, mid.y - 1.12f * radius, radius, 0.22f * radius}, gold, 0.05f * radius);
        for (float x : {-0.45f, 0.0f, 0.45f})
            c.FillCircle(mid.x + x * radius, mid.y - 1.2f * radius, 0.14f * radius, gold);
    }
}

void SceneRenderer::PaintUnit(const Element& e)
{
    const auto& unit = *static_cast<const Unit*>(e.source);
    int level = ShownCircles(unit);
    // All that PaintUnitPicture reads must be in this key: class, level, colour and size.
    // Something new in the picture that is not added here would leave old copies on the canvas.
    // The place stays out, so equal units share a picture.
    PictureKey key(static_cast<std::uint32_t>(Shape::Unit));
    key.Add(static_cast<std::uint32_t>(e.detail)).Add(static_cast<std::uint32_t>(level)).Add(e.color).Add(e.rect.w).Add(e.rect.h);
    AsPicture(*canvas, key, Grown(e.rect, 2), [&] { PaintUnitPicture(e, level); });
}

void SceneRenderer::PaintUnitPicture(const Element& e, int level)
{
    Canvas& c = *canvas;
    const Canvas::Rect& r = e.rect;
    float w = r.w;
    Vector2 mid = CenterOf(r);
    c.FillRect(r, e.color, w * 0.18f);
    c.StrokeRect(r, Shade(e.color, 0.7f), std::max(1.5f, w * 0.04f), w * 0.18f);
    Color ink = Faded(Palette::backdrop, 0.85f * e.color.a);
    // Muzzles sit along the top edge and the level badge in the lower corner: the mark goes between.
    Glyphs::ClassMark(c, e.detail, mid.x, mid.y - 0.02f * w, 0.46f * w, ink, e.color);

    // The level as a number on a dark disc, big enough to read on a phone at a glance.
    if (level < 1)
        return;
    std::string_view digit = kDigits[static_cast<std::size_t>(std::min(level, 9) - 1)];
    // For a unit 100 wide the disc has a radius of 20 and its centre lies 20 in from the right and
    // lower edges, so it just touches both.
    float radius = kLevelBadge * w;
    float x = r.x + r.w - 0.2f * w, y = r.y + r.h - 0.2f * w;
    c.FillCircle(x, y, radius, Faded(Palette::backdrop, e.color.a));
    c.StrokeCircle(x, y, radius, Faded(Color::White(), e.color.a), std::max(1.5f, radius * 0.14f));
    float size = 1.5f * radius, tw = 0, th = 0;
    // Centred by its measured size, as digits differ in width.
    c.MeasureText(digit, size, tw, th);
    c.DrawText(digit, x - tw * 0.5f, y - th * 0.5f, size, Faded(Color::White(), e.color.a));
}

void SceneRenderer::PaintParticles(const Element& e)
{
    const auto& system = *static_cast<const ParticleSystem*>(e.source);
    const GameObject& o = *system.gameObject();
    float r = 0.06f * e.scale;
    // A lifetime of zero would divide by zero below, so 1 stands in for it. At a lifetime of 2, a
    // particle aged 0.5 shows at 0.75 of its colour's alpha.
    float lifetime = system.lifetime > 0 ? system.lifetime : 1;
    for (const auto& p : system.particles()) {
        Vector2 at = world.ToScreen(o.TransformPoint(p.position));
        float left = std::clamp(1 - p.age / lifetime, 0.0f, 1.0f);
        canvas->FillCircle(at.x, at.y, r, Faded(e.color, left));
    }
}

void SceneRenderer::PaintText(const Label& label, std::string_view text, float x, float y, float px, Color color,
                              Vector2 size)
{
    if (!label.outline) {
        canvas->DrawText(text, x, y, px, color);
        return;
    }
    // Eight copies a step away make the halo; its alpha follows the text's. Nine texts a run make
    // a picture worth keeping; its bounds leave room for glyphs that reach past their advance.
    // Set at whole pixels, so that a rising text stays the same picture, and shown at the text's
    // alpha, so that a fading one does too.
    x = std::round(x);
    y = std::round(y);
    // One pixel at small sizes and about a fourteenth of the font size above: 4 at 56 pixels.
    float d = OutlineStep(px);
    Canvas::Rect bounds = Grown({x, y, size.x, size.y}, d + std::ceil(px * 0.25f));
    Color solid = color;
    solid.a = 1;
    if (!canvas->BeginPicture(PictureKey(kOutlinedText).Add(text).Add(px).Add(solid).value(), bounds, color.a))
        return;
    // When pictures are kept, the text is painted solid and the alpha passed to BeginPicture fades
    // it when it is shown. Otherwise nothing would apply that alpha, so it goes into the colours.
    float alpha = canvas->KeepsPictures() ? 1 : color.a;
    Color halo = Color::Opposite(solid);
    halo.a = alpha;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                canvas->DrawText(text, x + d * static_cast<float>(dx), y + d * static_cast<float>(dy), px, halo);
    // Drawn last, so the text lies over the copies that make its halo.
    canvas->DrawText(text, x, y, px, Faded(solid, alpha));
    canvas->EndPicture();
}

// Paints line by line with one index that moves through the runs and does not go back, so the runs
// must be in the order of their lines. Each line is aligned by its own width within the label's
// rect.
void SceneRenderer::PaintLabel(const Element& e)
{
    const auto& label = *static_cast<const Label*>(e.source);
    const auto& runs = label.runs();
    int lines = label.lineCount();
    Canvas::Rect box = TextBox(e);
    float y = box.y;
    std::size_t run = 0;
    for (int line = 0; line < lines; ++line) {
        std::size_t index = e.firstLine + static_cast<std::size_t>(line);
        float width = lineWidths[index];
        float x = e.rect.x;
        if (label.alignment == Label::Alignment::Center)
            x += (e.rect.w - width) * 0.5f;
        else if (label.alignment == Label::Alignment::Right)
            x += e.rect.w - width;
        float start = x;
        Color last = e.color;
        for (; run < runs.size() && runs[run].line <= line; ++run) {
            std::uint32_t shown = runLengths[e.firstRun + run];
            if (runs[run].line == line && shown > 0) {
                // Run colours have not passed through Push or FinalColor, so dimming and the
                // label's alpha are applied here.
                Color color = e.dimmed ? Dimmed(runs[run].color) : runs[run].color;
                color.a *= label.alpha;
                PaintText(label, std::string_view(runs[run].text).substr(0, shown), x, y, e.scale, color,
                          {runWidths[e.firstRun + run], lineHeights[index]});
                // The ellipsis takes the colour of the last run that shows something; if the line
                // was cut before its first character, it takes the label's.
                last = color;
            }
            // Uses the width left after a cut, so runs that show nothing take no room.
            x += runWidths[e.firstRun + run];
        }
        if (lineEllipsis[index] >= 0)
            PaintText(label, kEllipsis, start + lineEllipsis[index], y, e.scale, last,
                      {width - lineEllipsis[index], lineHeights[index]});
        y += lineHeights[index] + e.b.y;
    }
}

std::string SceneRenderer::PathOf(const GameObject* object)
{
    std::string path;
    // Walks up from the object and puts each parent in front, which gives root/child/object. A
    // null object gives an empty path.
    for (const GameObject* o = object; o; o = o->parent())
        path = o == object ? o->name : o->name + "/" + path;
    return path;
}

const char* SceneRenderer::ShapeName(Shape shape)
{
    // There is no default, so compilers that check switches over an enum can point out a new shape
    // without a name.
    switch (shape) {
    case Shape::Path: return "path";
    case Shape::Waypoint: return "waypoint";
    case Shape::Slot: return "slot";
    case Shape::Glow: return "glow";
    case Shape::Unit: return "unit";
    case Shape::UnitBox: return "unitbox";
    case Shape::Dot: return "dot";
    case Shape::Muzzle: return "muzzle";
    case Shape::Choice: return "choice";
    case Shape::LevelUp: return "levelup";
    case Shape::Monster: return "monster";
    case Shape::Boss: return "boss";
    case Shape::Poison: return "poison";
    case Shape::Ice: return "ice";
    case Shape::Bullet: return "bullet";
    case Shape::Hit: return "hit";
    case Shape::Ring: return "ring";
    case Shape::Death: return "death";
    case Shape::Particles: return "particles";
    case Shape::Box: return "box";
    case Shape::Panel: return "panel";
    case Shape::RoundPanel: return "roundpanel";
    case Shape::ButtonFace: return "button";
    case Shape::Outline: return "outline";
    case Shape::Logo: return "logo";
    case Shape::Check: return "check";
    case Shape::Bar: return "bar";
    case Shape::Texture: return "texture";
    case Shape::Label: return "label";
    case Shape::Caret: return "caret";
    }
    return "?";
}

// Describes the last drawn frame as text, one line an element in paint order. It reads the scene
// through the list's pointers, so call it after Draw and before any of those objects is destroyed.
std::string SceneRenderer::TextDump() const
{
    std::string out;
    for (const Element& e : drawList) {
        // Labels and units are cast by their shape; the rest are asked for their type. Glows and
        // carets match neither and path legs have no source to match, so their text is empty.
        std::string text;
        if (e.shape == Shape::Label)
            text = static_cast<const Label*>(e.source)->text();
        else if (e.shape == Shape::Unit)
            text = fmt::format("{} L{}", ClassName(e.detail), ShownCircles(*static_cast<const Unit*>(e.source)));
        else if (e.shape == Shape::Particles)
            text = std::to_string(e.detail);
        else if (e.shape == Shape::Waypoint)
            text = e.detail == 1 ? "start" : e.detail == 2 ? "end" : "";
        else if (const auto* sprite = dynamic_cast<const Sprite*>(e.source))
            text = sprite->spriteName;
        else if (const auto* texture = dynamic_cast<const UITexture*>(e.source))
            text = texture->textureName;
        // An untinted, opaque slot reads like: slot board/cell 100,200 80x80 #2a3145ff "slot".
        out += fmt::format("{} {} {},{} {}x{} #{:02x}{:02x}{:02x}{:02x} \"{}\"\n", ShapeName(e.shape), PathOf(e.object),
                           std::lround(e.rect.x), std::lround(e.rect.y), std::lround(e.rect.w), std::lround(e.rect.h),
                           Byte(e.color.r), Byte(e.color.g), Byte(e.color.b), Byte(e.color.a), Escaped(text));
        // Goes in just before the line's closing newline, so the clip stays on the element's own
        // line.
        if (e.clipped)
            out.insert(out.size() - 1, fmt::format(" clip {},{} {}x{}", std::lround(e.clip.x), std::lround(e.clip.y),
                                                   std::lround(e.clip.w), std::lround(e.clip.h)));
    }
    return out;
}

} // namespace rd

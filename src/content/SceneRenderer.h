#pragma once
#include "content/HashingCanvas.h"
#include "content/StillElements.h"
#include "core/Canvas.h"
#include "core/Color.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rd {

class Camera;
class Component;
class Engine;
class GameObject;
class Label;
class Light;
class MonsterManager;
class ParticleSystem;
class Sprite;
class UIPanel;
class UITexture;
class Unit;

// Draws the frame from the scene objects: the board through the play camera (the object named
// "PlayCamera"), then every screen space (an object with a UIEventSystem) through its own camera.
// Each frame first lists what it draws, then paints the list, so the same list gives a text dump
// for golden-file tests. The lists keep their capacity: after warm-up a frame allocates nothing.
class SceneRenderer {
public:
    // What an element is painted as; its lowercase name is its kind in the dump.
    enum class Shape : std::uint8_t {
        Path,
        Waypoint,
        Slot,
        Glow,
        Unit,
        UnitBox,
        Dot,
        Muzzle,
        Choice,
        LevelUp,
        Monster,
        Boss,
        Poison,
        Ice,
        Bullet,
        Hit,
        Ring,
        Death,
        Particles,
        Box,
        Panel,
        RoundPanel,
        ButtonFace,
        Outline,
        Logo,
        Check,
        Bar,
        Texture,
        Label,
        Caret,
    };

    // One element of a frame, in screen pixels.
    struct Element {
        // How it is painted.
        Shape shape = Shape::Box;
        // The object it belongs to (for a path segment: the point it starts from).
        const GameObject* object = nullptr;
        // The component it shows, or null.
        const Component* source = nullptr;
        // The box it fills: what the dump prints and what culling tests.
        Canvas::Rect rect;
        // Colour with alpha, as drawn.
        Color color;
        // Two points: a path segment's ends; a ring's centre in a with its turn (radians) in b.x; a
        // label's line spacing in b.y.
        Vector2 a, b;
        // Pixels per unit of the element's space, times its object's scale (a label: font pixels).
        float scale = 1;
        // Colour class of a unit (1..6, 0 unknown), live particles, a waypoint's role.
        int detail = 0;
        // A label's first entry in the measured run and line lists.
        std::uint32_t firstRun = 0;
        std::uint32_t firstLine = 0;
        // Whether its button is held down.
        bool pressed = false;
        // Whether it shows a button that takes no presses (a spent one-time button): drawn dimmed.
        bool dimmed = false;
        // Whether it has looked the same for a while (only where the canvas keeps pictures): runs
        // of such elements are painted as one picture, keyed by the hashes of their calls (look).
        bool still = false;
        std::uint64_t look = 0;
        // Whether it lies in a panel and is drawn only inside clip (screen pixels, nested panels'
        // windows intersected).
        bool clipped = false;
        Canvas::Rect clip;
        // Draw order: space (0 = board), then layer (the board's kind order or the button depth),
        // then walk order.
        int group = 0;
        int layer = 0;
        std::uint32_t sequence = 0;
    };

    // Reserves the frame's lists.
    SceneRenderer();

    // Makes the engine draw each frame with a renderer owned by the engine's drawer.
    static void Install(Engine& engine);
    // Draws a frame of the running engine's objects.
    void Draw(Canvas& canvas);
    // The elements of the last frame, in draw order.
    const std::vector<Element>& elements() const { return drawList; }
    // The last frame as text, one line per element in draw order: kind, object path, rounded
    // screen rect, colour and text, then the clip rect of an element inside a panel.
    std::string TextDump() const;
    // Where a label element's text lines lie, in screen pixels: as wide as its widest line after
    // any shrinking or cutting, placed in its box as it is painted.
    Canvas::Rect TextBox(const Element& label) const;
    // An object's path from its root, names joined by '/'.
    static std::string PathOf(const GameObject* object);
    // The kind of a shape in the dump.
    static const char* ShapeName(Shape shape);

private:
    // How one space maps to the canvas.
    struct View {
        const Camera* camera = nullptr;
        // Camera pixels to canvas pixels (a camera with its own screen size).
        float sx = 1, sy = 1;
        // Canvas pixels per unit of the space (world unit or virtual pixel).
        float unit = 1;
        // The play camera looks down: sizes lie in x and z; screens lie in x and y.
        bool topDown = false;

        Vector2 ToScreen(Vector3 world) const;
        // The object's scale across the screen's two directions.
        Vector2 ScaleOf(const GameObject& object) const;
    };

    bool MakeView(const Camera& camera, bool topDown, View& view) const;
    void WalkWorld(const GameObject& object);
    void WalkScreen(const GameObject& object, int inheritedDepth);
    void EnterPanel(const UIPanel& panel);
    void AddWorldComponents(const GameObject& object);
    void AddPath(const MonsterManager& stages);
    void AddUnit(const Unit& unit);
    void AddWorldSprite(const Sprite& sprite);
    void AddGlow(const Light& light);
    void AddParticles(const ParticleSystem& system);
    void AddScreenSprite(const Sprite& sprite, int depth);
    void AddTexture(const UITexture& texture, int depth);
    void AddLabel(const Label& label, const View& view, int layer);
    // A label's text cursor: a bar of the text's colour and a line's height, centred on at.
    void AddCaret(const Label& label, Vector2 at, float height, int layer);
    // Measures a label's runs and lines at a font size into its entries of the lists.
    void MeasureLabel(const Label& label, const Element& e, float px);
    float WidestLine(const Element& e, int lines) const;
    // Cuts the lines wider than maxW, in screen pixels, to the characters that fit with an ellipsis.
    void CutLines(const Label& label, const Element& e, float px, float maxW);
    void Push(Element& element);

    // Notes each element's look and marks those that stood still long enough.
    void MarkStill();
    // Paints the run of still elements from first on as one picture; answers where the run ends.
    std::size_t PaintStillRun(std::size_t first);
    // Where the element may draw: its box, with room for what reaches past it.
    Canvas::Rect InkBox(const Element& element) const;
    void Paint(const Element& element);
    void PaintWorld(const Element& element);
    void PaintMonster(const Element& element);
    void PaintUnit(const Element& element);
    void PaintUnitPicture(const Element& element, int level);
    void PaintParticles(const Element& element);
    void PaintLabel(const Element& element);
    // One run of a label's text; size is the run's width and its line's height.
    void PaintText(const Label& label, std::string_view text, float x, float y, float px, Color color, Vector2 size);

    Canvas* canvas = nullptr;
    Vector2 canvasSize;
    View world;
    bool hasWorld = false;
    View screen;
    // The window of the panels around the object being walked, when there are any.
    bool clipping = false;
    Canvas::Rect clipRect;
    // The object being walked is, or lies on, a button that takes no presses.
    bool dimming = false;
    int group = 0;
    std::uint32_t sequence = 0;
    std::vector<Element> drawList;
    std::vector<const GameObject*> screenRoots;
    // Measured once per frame and reused by the paint: per run its width and the bytes it shows,
    // per line its width, height and where its ellipsis starts (negative: none).
    std::vector<float> runWidths;
    std::vector<std::uint32_t> runLengths;
    std::vector<float> lineWidths;
    std::vector<float> lineHeights;
    std::vector<float> lineEllipsis;
    bool warnedNoCamera = false;
    HashingCanvas hasher;
    StillElements stillness;
};

} // namespace rd

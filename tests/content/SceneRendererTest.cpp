/*
 * Draws small hand-built screens, and real battle boards, through SceneRenderer into a
 * RecordingCanvas and checks the calls, pictures and elements that come out. Most expected numbers
 * are worked out by hand from one scale, 1.5 screen pixels to a virtual pixel, and from the
 * canvas's rule that a character is half its font size wide. The renderer keeps state between
 * frames, which the tests of still runs rely on: they draw the same scene many times with one
 * renderer and look at the pictures of the last frame.
 */
#include "RecordingCanvas.h"

#include "battle/Unit.h"
#include "board/UnitMove.h"
#include "content/GameContent.h"
#include "content/Glyphs.h"
#include "content/Palette.h"
#include "content/SceneRenderer.h"
#include "content/StartScene.h"
#include "core/BoxCollider.h"
#include "core/Camera.h"
#include "core/GameObject.h"
#include "support/EngineFixture.h"
#include "support/PlayFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"
#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "ui/UITexture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace rd {
namespace {

using Op = RecordingCanvas::Op;

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Whether what a call draws on the screen lies inside a rectangle (a kept picture shows nothing
// past its bounds).
bool DrawsInside(const RecordingCanvas::Call& c, const Canvas::Rect& b, const Canvas::Rect& screen)
{
    // Cuts the box to the screen before comparing. The right and bottom edges are taken first;
    // once x and y are moved, adding the width would give a wrong edge.
    auto inside = [&](float x, float y, float w, float h) {
        float right = std::min(x + w, screen.x + screen.w), bottom = std::min(y + h, screen.y + screen.h);
        x = std::max(x, screen.x);
        y = std::max(y, screen.y);
        return x >= b.x && y >= b.y && right <= b.x + b.w && bottom <= b.y + b.h;
    };
    switch (c.op) {
    case Op::FillRect:
    case Op::StrokeRect: return inside(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
    case Op::FillCircle:
    // A circle is tested by the square around it.
    case Op::StrokeCircle: return inside(c.x - c.radius, c.y - c.radius, 2 * c.radius, 2 * c.radius);
    // Counts bytes, which for ASCII text gives the same width as the canvas's MeasureText.
    case Op::DrawText: return inside(c.x, c.y, 0.5f * c.size * static_cast<float>(c.text.size()), c.size);
    // Clears and clips count as outside, so a picture that holds one fails the check.
    default: return false;
    }
}

// Every picture holds calls, and only calls that draw inside its bounds where they show on the
// screen (by default anywhere).
void ExpectPicturesHoldTheirCalls(const RecordingCanvas& canvas, const Canvas::Rect& screen = {-1e9f, -1e9f, 2e9f, 2e9f})
{
    for (const auto& picture : canvas.pictures) {
        // An empty range fails too: a picture without calls would show nothing.
        EXPECT_LT(picture.first, picture.end);
        for (std::size_t i = picture.first; i < picture.end; ++i)
            EXPECT_TRUE(DrawsInside(canvas.calls[i], picture.bounds, screen)) << "call " << i << " of picture " << picture.key;
    }
}

// A screen space on a phone whose pixels are not virtual pixels: 1080 x 1920 pixels show
// 720 x 1280 virtual pixels, so one virtual pixel is 1.5 pixels and virtual (0, 0) is (540, 960).
class ScreenDrawTest : public EngineFixture {
protected:
    // The camera sees 2 x 640 = 1280 virtual pixels over a height of 1920, which gives the scale
    // of 1.5. The root stands at x = 5000, but the camera is its child, so positions below the
    // root still count from the middle of the screen.
    void SetUp() override
    {
        EngineFixture::SetUp();
        platform.screenSize = {1080, 1920};
        root = GameObject::Create("UIRoot");
        root->localPosition = {5000, 0, 0};
        GameObject* cameraObject = GameObject::Create("UICamera", root);
        cameraObject->localPosition = {0, 0, -100};
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 640;
        // The renderer reaches a space's camera through this component; with uiCamera reset the
        // whole space draws nothing, as a case further down checks.
        root->AddComponent<UIEventSystem>()->uiCamera = camera;
        screen = GameObject::Create("screen", root);
    }

    // The default size of 100 x 100 virtual pixels shows as 150 x 150 on the screen. A "panel"
    // sprite paints a single filled rectangle, which lets tests count fills.
    Sprite* AddPanel(GameObject* parent, const char* name, Vector3 at, Vector2 size = {100, 100})
    {
        GameObject* o = GameObject::Create(name, parent);
        o->localPosition = at;
        auto* sprite = o->AddComponent<Sprite>();
        sprite->spriteName = "panel";
        sprite->size = size;
        return sprite;
    }

    // The default font size of 20 shows as 30 pixels, so a character is 15 wide.
    Label* AddLabel(GameObject* parent, const char* name, Vector3 at, const char* text, int fontSize = 20)
    {
        GameObject* o = GameObject::Create(name, parent);
        o->localPosition = at;
        auto* label = o->AddComponent<Label>();
        label->fontSize = fontSize;
        label->SetText(text);
        return label;
    }

    void Draw()
    {
        // Empties the calls but not the pictures. A test that reads pictures after several draws
        // has to clear them itself, since their ranges point into the calls of the frame they were
        // drawn in.
        canvas.calls.clear();
        renderer.Draw(canvas);
    }

    // Draws the frame; its text calls.
    std::vector<RecordingCanvas::Call> DrawTexts()
    {
        Draw();
        return canvas.Of(Op::DrawText);
    }

    // Names in the order in which the elements are painted, one for each element, so a hidden or
    // clipped away object is missing from the list.
    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : renderer.elements())
            names.push_back(e.object->name);
        return names;
    }

    GameObject* root = nullptr;
    GameObject* screen = nullptr;
    Camera* camera = nullptr;
    // Lives through all draws of a test, because how long an element has looked the same is
    // counted from frame to frame.
    SceneRenderer renderer;
    RecordingCanvas canvas;
};

TEST_F(ScreenDrawTest, MarkupRunsKeepTheirColoursLineByLineWithTheLabelsAlpha)
{
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "[ff0000]RED[-] plain\n[00ff00]GREEN");
    // Half alpha must show up in each run, whether its colour comes from markup or from the label.
    label->alpha = 0.5f;
    Draw();

    auto texts = canvas.Of(Op::DrawText);
    // The line break and the colour change each start a new text call: "RED", " plain", "GREEN".
    ASSERT_EQ(texts.size(), 3u);
    // Font 20 virtual pixels is 30 pixels; each character measures 15. Lines centre on x = 690,
    // the two-line block on y = 960.
    struct Expected {
        const char* text;
        Color color;
        float x, y;
    } expected[] = {
        {"RED", {1, 0, 0, 0.5f}, 690 - 67.5f, 930},
        {" plain", {1, 1, 1, 0.5f}, 690 - 67.5f + 45, 930},
        {"GREEN", {0, 1, 0, 0.5f}, 690 - 37.5f, 960},
    };
    // The first line has 9 characters, 135 pixels, so it starts 67.5 left of the centre, and "
    // plain" follows 3 x 15 = 45 further on. "GREEN" is 75 wide and starts 37.5 left. The block is
    // 60 high and begins at 960 - 30 = 930.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].color, expected[i].color);
        EXPECT_FLOAT_EQ(texts[i].size, 30);
        EXPECT_FLOAT_EQ(texts[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(texts[i].y, expected[i].y);
    }
}

TEST_F(ScreenDrawTest, AlignmentPlacesEachLineInTheLabelsBox)
{
    // A 200-virtual-pixel box centred on x = 690 spans 540..840 pixels; "ab" is 30 pixels wide.
    const std::tuple<Label::Alignment, float> cases[] = {
        {Label::Alignment::Left, 540},
        {Label::Alignment::Center, 675},
        {Label::Alignment::Right, 810},
    };
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "ab");
    // Without a box width, left and right would have no edge to align to. Centred text starts at
    // 690 - 15 = 675, right-aligned text at 840 - 30 = 810.
    label->size = {200, 40};
    for (auto [alignment, x] : cases) {
        label->alignment = alignment;
        Draw();
        auto texts = canvas.Of(Op::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_FLOAT_EQ(texts[0].x, x) << static_cast<int>(alignment);
    }
}

TEST_F(ScreenDrawTest, ACaretStandsAfterTheLastLinesLastCharacterAndOnAnEmptyTextWhereTypingStarts)
{
    // "ab" is 30 pixels wide, each line 30 high; the label centres on (690, 960), its box 200 wide.
    const std::tuple<const char*, Label::Alignment, float, float> cases[] = {
        {"ab", Label::Alignment::Center, 705, 960},
        {"ab", Label::Alignment::Left, 570, 960},
        {"ab", Label::Alignment::Right, 840, 960},
        {"abcd\nab", Label::Alignment::Center, 705, 975},
        {"", Label::Alignment::Center, 690, 960},
        {"", Label::Alignment::Left, 540, 960},
    };
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "");
    // The width sets the edges for left and right alignment; the height of 0 still leaves the line
    // centred on y = 960.
    label->size = {200, 0};
    // A colour other than the default, so that a caret that ignored the label's colour would be
    // noticed.
    label->color = {0.2f, 0.4f, 0.6f, 1};
    for (auto [text, alignment, x, y] : cases) {
        SCOPED_TRACE(testing::Message() << '"' << text << "\" " << static_cast<int>(alignment));
        label->SetText(text);
        label->alignment = alignment;
        label->caret = true;
        Draw();
        // The caret is an element of its own, painted after its label's text, and it is there even
        // when the text is empty.
        const SceneRenderer::Element& caret = renderer.elements().back();
        ASSERT_EQ(caret.shape, SceneRenderer::Shape::Caret);
        // For "abcd\nab" the last line is 30 wide, so it ends at 690 + 15 = 705. The block covers
        // 930 to 990, which puts the middle of its second line at 975.
        EXPECT_NEAR(caret.rect.x + caret.rect.w * 0.5f, x, 0.01f);
        EXPECT_NEAR(caret.rect.y + caret.rect.h * 0.5f, y, 0.01f);
        EXPECT_FLOAT_EQ(caret.rect.h, 30);
        EXPECT_EQ(caret.color, label->color);

        // Switched off before the next case, and checked in the same pass so that no caret
        // outlives its flag.
        label->caret = false;
        Draw();
        EXPECT_TRUE(std::none_of(renderer.elements().begin(), renderer.elements().end(),
                                 [](const auto& e) { return e.shape == SceneRenderer::Shape::Caret; }));
    }
}

TEST_F(ScreenDrawTest, ATextWiderThanItsMaxWidthShrinksToIt)
{
    // Font 20 is 30 pixels, each character 15: ten of them are 150 pixels, a 50-virtual-pixel limit
    // is 75.
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "abcdefghij");
    label->maxWidth = 50;
    auto shrunk = DrawTexts();
    // The text needs 150 pixels and may take 75, so the font is halved from 30 to 15 and ten
    // characters of 7.5 fill the limit exactly.
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_FLOAT_EQ(shrunk[0].size, 15);
    EXPECT_FLOAT_EQ(shrunk[0].x, 690 - 37.5f);
    EXPECT_FLOAT_EQ(renderer.TextBox(renderer.elements().back()).w, 75);

    // 100 virtual pixels are 150 on the screen, exactly the text's width: a text that just reaches
    // the limit does not shrink.
    label->maxWidth = 100;
    EXPECT_FLOAT_EQ(DrawTexts().at(0).size, 30) << "a text that fits keeps its size";
}

TEST_F(ScreenDrawTest, AnEllipsisCutsEachTooLongLineAtAWholeCharacter)
{
    // 15 pixels per character, the ellipsis too; limits in virtual pixels (1.5 pixels each).
    const struct {
        const char* text;
        float maxWidth;
        const char* drawn;
    } cases[] = {
        {"[ff0000]abc[-]defgh", 60, "abc|de|\u2026"},
        {"[ff0000]abc[-]defgh", 40, "abc|\u2026"},
        {"[ff0000]abcdef[-]gh", 40, "abc|\u2026"},
        {"가나다라마", 40, "가나다|\u2026"},
        {"abcdef\nab", 40, "abc|\u2026|ab"},
        {"abc", 40, "abc"},
    };
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "");
    label->overflow = Label::Overflow::Ellipsis;
    label->alignment = Label::Alignment::Left;
    // The box is wider than the limits, so it is maxWidth that cuts. Its left edge, 690 - 150 =
    // 540, is where the lines start.
    label->size = {200, 40};
    // A limit of 60 is 90 pixels, room for six characters: five are kept and the ellipsis takes
    // the sixth place. A limit of 40 is 60 pixels, which leaves three and the ellipsis. Hangul is
    // cut by characters, not bytes, and a line that fits, such as "ab", gets no ellipsis.
    for (const auto& c : cases) {
        label->SetText(c.text);
        label->maxWidth = c.maxWidth;
        // The bars show where one text call ends and the next begins; the ellipsis is a call of
        // its own.
        std::string drawn;
        for (const auto& t : DrawTexts())
            drawn += (drawn.empty() ? "" : "|") + t.text;
        EXPECT_EQ(drawn, c.drawn) << c.text << " in " << c.maxWidth;
    }

    // The ellipsis follows the last character kept, in its colour.
    label->SetText("[ff0000]abc[-]defgh");
    label->maxWidth = 40;
    auto cut = DrawTexts();
    ASSERT_EQ(cut.size(), 2u);
    // Three kept characters take 45 pixels from the left edge at 540.
    EXPECT_FLOAT_EQ(cut[1].x, 540 + 45);
    EXPECT_EQ(cut[1].color, (Color{1, 0, 0, 1}));
}

TEST_F(ScreenDrawTest, AnOutlinedLabelDrawsEachRunOverAHaloThatStandsOutFromIt)
{
    Label* label = AddLabel(screen, "label", {100, 0, 0}, "[ffff00]A[-][0000b0]B");
    label->outline = true;
    auto texts = DrawTexts();
    // Two runs of nine texts each: 2 x (8 + 1) = 18.
    ASSERT_EQ(texts.size(), 18u);
    // Eight halo copies two pixels around the run, then the run itself.
    for (std::size_t run = 0; run < 2; ++run) {
        // The run itself comes last of its nine, at index 8 and 17, so that it is painted over its
        // halo.
        const auto& text = texts[run * 9 + 8];
        // The bright yellow run gets a black halo, the dark blue one a white halo; one fixed
        // colour would vanish against one of them.
        Color halo = run == 0 ? Color::Black() : Color::White();
        // A set drops repeated offsets, so a size of 8 proves that no two copies lie on the same
        // spot.
        std::set<std::pair<float, float>> offsets;
        for (std::size_t i = run * 9; i < run * 9 + 8; ++i) {
            EXPECT_EQ(texts[i].text, text.text);
            EXPECT_EQ(texts[i].color, halo) << text.text;
            offsets.insert({texts[i].x - text.x, texts[i].y - text.y});
        }
        EXPECT_EQ(offsets.size(), 8u);
        EXPECT_TRUE(offsets.count({2.0f, -2.0f}) && offsets.count({-2.0f, 0.0f})) << text.text;
    }
}

TEST_F(ScreenDrawTest, EachRunOfAnOutlinedLabelIsAPictureKeyedByWhatItShows)
{
    Label* first = AddLabel(screen, "first", {100, 0, 0}, "[ffff00]A[-][0000b0]B");
    Label* moved = AddLabel(screen, "moved", {-200, 300, 0}, "[ffff00]A[-][0000b0]B");
    Label* other = AddLabel(screen, "other", {0, -300, 0}, "[ffff00]A[-][0000b0]C");
    AddLabel(screen, "plain", {0, 200, 0}, "D");
    for (Label* label : {first, moved, other})
        label->outline = true;
    // Makes sure that index 0 below is the first picture of this frame.
    canvas.pictures.clear();
    Draw();
    ExpectPicturesHoldTheirCalls(canvas);
    // Two runs a label, nine texts each; the plain label is no picture.
    ASSERT_EQ(canvas.pictures.size(), 6u);
    for (const auto& picture : canvas.pictures)
        EXPECT_EQ(picture.end - picture.first, 9u);
    // In painting order: 0 and 1 belong to the first label, 2 and 3 to the moved one, 4 and 5 to
    // the other one. Keys must ignore position, or a canvas could not reuse a picture for the same
    // run elsewhere; they must differ by look, or it would show the wrong one.
    const auto& p = canvas.pictures;
    EXPECT_EQ(p[0].key, p[2].key) << "the same run elsewhere";
    EXPECT_EQ(p[1].key, p[3].key);
    EXPECT_NE(p[0].key, p[1].key) << "another text and colour";
    EXPECT_EQ(p[0].key, p[4].key);
    EXPECT_NE(p[1].key, p[5].key) << "another text";
}

TEST_F(ScreenDrawTest, VirtualPixelsMapToScreenPixelsThroughTheSpacesCamera)
{
    AddPanel(screen, "panel", {100, 50, 0}, {100, 40});
    // A camera given its own screen size maps the same virtual pixels to the same screen pixels.
    for (bool ownScreenSize : {false, true}) {
        // At 720 x 1280 the camera itself maps one virtual pixel to one pixel, so the renderer has
        // to scale its result up to the real screen to get the same rectangle.
        if (ownScreenSize)
            camera->SetScreenSize({720, 1280});
        Draw();
        auto fills = canvas.Of(Op::FillRect);
        ASSERT_EQ(fills.size(), 1u);
        // The centre is at 540 + 150 = 690 and, as virtual y points up and screen y down, at 960 -
        // 75 = 885. The rectangle is 150 x 60, so half of that is taken off.
        EXPECT_FLOAT_EQ(fills[0].rect.x, 690 - 75);
        EXPECT_FLOAT_EQ(fills[0].rect.y, 885 - 30);
        EXPECT_FLOAT_EQ(fills[0].rect.w, 150);
        EXPECT_FLOAT_EQ(fills[0].rect.h, 60);
    }
}

TEST_F(ScreenDrawTest, InactiveScreensAndSwitchedOffGraphicsDrawNothing)
{
    Sprite* panel = AddPanel(screen, "panel", {});
    Label* label = AddLabel(panel->gameObject(), "label", {}, "hello");
    Draw();
    // Both elements must show at first, otherwise the empty frames below would prove nothing.
    ASSERT_EQ(renderer.elements().size(), 2u);

    // Each case takes the graphics away by one means and puts them back, so the next case starts
    // from a full screen again.
    struct Case {
        const char* what;
        std::function<void()> off, on;
    } cases[] = {
        {"screen", [&] { screen->SetActive(false); }, [&] { screen->SetActive(true); }},
        {"space root", [&] { root->SetActive(false); }, [&] { root->SetActive(true); }},
        {"graphics", [&] { panel->SetEnabled(false), label->SetEnabled(false); },
         [&] { panel->SetEnabled(true), label->SetEnabled(true); }},
        {"alpha", [&] { panel->alpha = 0, label->alpha = 0; }, [&] { panel->alpha = 1, label->alpha = 1; }},
        {"camera", [&] { root->GetComponent<UIEventSystem>()->uiCamera.Reset(); },
         [&] { root->GetComponent<UIEventSystem>()->uiCamera = camera; }},
    };
    for (const Case& c : cases) {
        c.off();
        Draw();
        EXPECT_TRUE(renderer.elements().empty()) << c.what;
        // The frame is still cleared to the backdrop when there is nothing to paint, so the last
        // picture does not stay on the screen.
        ASSERT_EQ(canvas.calls.size(), 1u) << c.what;
        EXPECT_EQ(canvas.calls[0].op, Op::Clear);
        EXPECT_EQ(canvas.calls[0].color, Palette::backdrop);
        c.on();
    }
    // Shows that every case really restored what it had switched off.
    Draw();
    EXPECT_EQ(renderer.elements().size(), 2u);
}

TEST_F(ScreenDrawTest, ButtonDepthOrdersDrawingAndAModalsContentsStayOverItsCover)
{
    // A modal built first in the walk, as the message box is: its cover's button depth lifts the
    // frame and text after it too, over a screen built later.
    GameObject* modal = GameObject::Create("modal", screen);
    Sprite* cover = AddPanel(modal, "cover", {});
    // Depth 5 carries over to the siblings that follow the cover, the frame and the question,
    // though they have no button.
    cover->gameObject()->AddComponent<Button>()->depth = 5;
    AddPanel(modal, "frame", {});
    AddLabel(modal, "question", {}, "sure?");
    GameObject* okObject = AddPanel(modal, "ok", {})->gameObject();
    // A deeper button inside the modal keeps its own depth, and its caption goes with it.
    okObject->AddComponent<Button>()->depth = 6;
    AddLabel(okObject, "okCaption", {}, "OK");

    GameObject* later = GameObject::Create("later", screen);
    AddPanel(later, "background", {});
    GameObject* go = AddPanel(later, "go", {})->gameObject();
    go->AddComponent<Button>();
    AddLabel(go, "goCaption", {}, "GO");
    AddPanel(later, "afterGo", {});

    // Elements are ordered by depth, and equal depths keep the order of the walk. The later screen
    // therefore comes first, then the cover and what it lifts at 5, then the OK button with its
    // caption at 6.
    Draw();
    std::vector<std::string> expected{"background", "go",       "goCaption", "afterGo", "cover",
                                      "frame",      "question", "ok",        "okCaption"};
    EXPECT_EQ(DrawnNames(), expected);

    // Hidden, the cover lifts nothing: the frame falls back to its parent's depth.
    cover->gameObject()->SetActive(false);
    Draw();
    // Frame and question now come first because they are first in the walk at the same depth as
    // the later screen. The OK button stays last, since its depth of 6 never came from the cover.
    expected = {"frame", "question", "background", "go", "goCaption", "afterGo", "ok", "okCaption"};
    EXPECT_EQ(DrawnNames(), expected);
}

TEST_F(ScreenDrawTest, AButtonThatTakesNoPressesIsDrawnDimmedWithWhatItCarries)
{
    Sprite* face = AddPanel(screen, "spent", {0, 100, 0});
    face->spriteName = "button";
    face->color = {0, 0.8f, 0, 1};
    GameObject* button = face->gameObject();
    // A button takes presses while both its touch area and its Button component are enabled; the
    // loop below switches off one at a time.
    auto* area = button->AddComponent<BoxCollider>();
    area->size = {100, 100, 1};
    button->AddComponent<Button>();
    AddLabel(button, "caption", {}, "[ff0000]GO");
    AddLabel(screen, "beside", {0, -100, 0}, "[ff0000]GO");

    auto faceColour = [&] { return canvas.Of(Op::FillRect).back().color; };
    auto textColours = [&] {
        std::vector<Color> colours;
        for (const auto& call : canvas.Of(Op::DrawText))
            colours.push_back(call.color);
        return colours;
    };
    // A frame with the button working gives the full colours that the dimmed ones are compared
    // with.
    Draw();
    const Color red{1, 0, 0, 1};
    EXPECT_EQ(faceColour(), face->color);
    EXPECT_EQ(textColours(), (std::vector<Color>{red, red}));

    for (const char* off : {"touch area", "button"}) {
        SCOPED_TRACE(off);
        // Compared as a string, because comparing two char pointers would compare addresses.
        if (off == std::string("touch area"))
            area->SetEnabled(false);
        else
            button->GetComponent<Button>()->SetEnabled(false);
        Draw();
        Color spentFace = faceColour();
        EXPECT_FLOAT_EQ(spentFace.a, 0.5f);
        // The face has 0.8 more green than red when undimmed; a gap below 0.5 means that the
        // colour moved towards grey and did not merely fade.
        EXPECT_LT(spentFace.g - spentFace.r, 0.5f) << "greyed towards its brightness";
        std::vector<Color> texts = textColours();
        // The caption is drawn first and the label beside the button second, in the order they
        // were created.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_FLOAT_EQ(texts[0].a, 0.5f) << "the caption dims with its button";
        EXPECT_LT(texts[0].r - texts[0].g, 0.5f);
        EXPECT_EQ(texts[1], red) << "a label beside the button stays as it is";
        // Expects the flag on the face and its caption, and not on the label that merely stands
        // next to them.
        for (const auto& e : renderer.elements())
            EXPECT_EQ(e.dimmed, e.object != screen->FindChild("beside")) << e.object->name;
        // Switches both back on, whichever was off, so the second case tests the Button component
        // alone.
        area->SetEnabled(true);
        button->GetComponent<Button>()->SetEnabled(true);
    }
    Draw();
    // Dimming is worked out for the frame and leaves the sprite's own colour untouched, so the
    // face returns to it.
    EXPECT_EQ(faceColour(), face->color);
}

TEST_F(ScreenDrawTest, AFillTextureDrawsOnlyItsFilledPart)
{
    GameObject* o = GameObject::Create("bar", screen);
    auto* bar = o->AddComponent<UITexture>();
    bar->textureName = "progressBar";
    bar->size = {400, 20};
    // The whole bar is 400 x 1.5 = 600 pixels wide, so a quarter is 150. An amount above 1, here
    // 7, is drawn as a full bar.
    for (auto [fill, width] : {std::pair{0.25f, 150.0f}, {1.0f, 600.0f}, {0.0f, 0.0f}, {7.0f, 600.0f}}) {
        bar->fillAmount = fill;
        Draw();
        auto fills = canvas.Of(Op::FillRect);
        // An empty bar makes no fill call at all, not one of zero width.
        if (width == 0) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << fill;
        EXPECT_FLOAT_EQ(fills[0].rect.x, 540 - 300) << "grows from the left edge";
        EXPECT_FLOAT_EQ(fills[0].rect.w, width) << fill;
        EXPECT_FLOAT_EQ(fills[0].rect.h, 30);
    }
}

TEST_F(ScreenDrawTest, APanelClipsWhatLiesBelowItToItsWindow)
{
    // A 200 x 100 window at virtual (0, 100), shifted up 10 by scrolling: x 390..690, y 720..870.
    GameObject* list = GameObject::Create("list", screen);
    list->localPosition = {0, 100, 0};
    auto* panel = list->AddComponent<UIPanel>();
    panel->clipSize = {200, 100};
    // Moves the window, not the contents: its centre goes from y = 810 to 795, which gives 720 to
    // 870, while the panels below stay where they are.
    panel->SetClipOffset({0, 10});
    AddPanel(list, "inside", {}, {100, 40});
    AddPanel(list, "straddling", {100, 0, 0}, {100, 40});
    // Lies 300 virtual pixels above the list, wholly outside the window, so it must not become an
    // element.
    AddPanel(list, "away", {0, 300, 0}, {100, 40});
    // A panel inside it, not scrolled, clips to both windows: x 540..690, y 735..870.
    GameObject* inner = GameObject::Create("inner", list);
    inner->localPosition = {50, 0, 0};
    // Its own window covers y 735 to 885; the outer one ends at 870, which leaves 135 of its 150
    // pixels in height.
    inner->AddComponent<UIPanel>()->clipSize = {100, 100};
    AddPanel(inner, "nested", {});
    AddPanel(screen, "free", {0, 400, 0});
    Draw();

    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"inside", "straddling", "nested", "free"}));
    struct Expected {
        const char* name;
        bool clipped;
        Canvas::Rect clip;
    } expected[] = {
        {"inside", true, {390, 720, 300, 150}},
        {"straddling", true, {390, 720, 300, 150}},
        {"nested", true, {540, 735, 150, 135}},
        {"free", false, {}},
    };
    // Each clipped element is painted between its own push and pop.
    std::size_t call = 1;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // A clipped element takes three calls, so two more must follow the current one; without
        // this check the reads below could run past the end.
        ASSERT_LT(call + (e.clipped ? 2 : 0), canvas.calls.size());
        if (e.clipped) {
            const auto& push = canvas.calls[call++];
            ASSERT_EQ(push.op, Op::PushClip);
            EXPECT_TRUE(Near(push.rect.x, e.clip.x) && Near(push.rect.y, e.clip.y) && Near(push.rect.w, e.clip.w) &&
                        Near(push.rect.h, e.clip.h))
                << push.rect.x << "," << push.rect.y << " " << push.rect.w << "x" << push.rect.h;
        }
        // The painted rectangle keeps its full size; cutting it is left to the clip around it.
        EXPECT_EQ(canvas.calls[call++].op, Op::FillRect);
        if (e.clipped) {
            EXPECT_EQ(canvas.calls[call++].op, Op::PopClip);
        }
    }
    // The dump gives the box by its top-left corner: the panel centred on (540, 810), 150 x 60,
    // starts at 465,780. The line break in the searched text proves that nothing follows, so the
    // free panel has no clip entry.
    std::string dump = renderer.TextDump();
    EXPECT_NE(dump.find("UIRoot/screen/list/inside 465,780 150x60 #ffffffff \"panel\" clip 390,720 300x150\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("UIRoot/screen/free 465,285 150x150 #ffffffff \"panel\"\n"), std::string::npos) << dump;
}

// The calls of a mark, relative to its centre, rounded: what a player sees of its shape.
std::vector<std::tuple<int, int, int, int, int, int>> Signature(const RecordingCanvas& canvas)
{
    // Holds shape only. Colours are left out, since two classes that differ in colour alone must
    // count as looking alike. The last number folds y and the radius together.
    std::vector<std::tuple<int, int, int, int, int, int>> out;
    for (const auto& c : canvas.calls)
        out.emplace_back(static_cast<int>(c.op), std::lround(c.rect.x), std::lround(c.rect.y), std::lround(c.rect.w),
                         std::lround(c.x), std::lround(c.y * 10 + c.radius));
    return out;
}

TEST(ClassMarkTest, EachClassHasItsOwnShapeAndOthersNone)
{
    std::set<std::vector<std::tuple<int, int, int, int, int, int>>> seen;
    for (int colourClass = 1; colourClass <= 6; ++colourClass) {
        RecordingCanvas canvas;
        // Drawn around (0, 0), so that the recorded positions are already relative to the centre.
        Glyphs::ClassMark(canvas, colourClass, 0, 0, 100, Color::Black(), Color::White());
        ASSERT_FALSE(canvas.calls.empty()) << colourClass;
        // The insertion fails when an earlier class left the same signature.
        EXPECT_TRUE(seen.insert(Signature(canvas)).second) << "class " << colourClass << " looks like another";
    }
    // The values just outside 1 to 6, and a negative one, must paint nothing.
    for (int unknown : {0, 7, -1}) {
        RecordingCanvas canvas;
        Glyphs::ClassMark(canvas, unknown, 0, 0, 100, Color::Black(), Color::White());
        EXPECT_TRUE(canvas.calls.empty()) << unknown;
    }
}

// A headless backend that hands the engine a recording canvas every frame.
class DrawingPlatform : public HeadlessPlatform {
public:
    Canvas* BeginDraw() override
    {
        // Keeps the canvas down to one frame, so after RunFrames it holds the calls of the last
        // frame drawn.
        canvas.calls.clear();
        return &canvas;
    }
    // A member, so the pointer given to the engine stays good as long as the platform lives.
    RecordingCanvas canvas;
};

TEST(SceneRendererInstallTest, AnInstalledRendererDrawsEveryFrameOfTheEngine)
{
    Debug::SetEcho(false);
    // Declared before the engine, and so destroyed after it, because the engine works with this
    // platform and its canvas.
    DrawingPlatform platform;
    Engine engine(platform);
    Random::InitState(1);
    GameContent::Register();
    SceneRenderer::Install(engine);
    SceneManager::LoadScene(StartScene::name);
    engine.RunFrames(2);
    ASSERT_FALSE(platform.canvas.calls.empty());
    EXPECT_EQ(platform.canvas.calls[0].op, Op::Clear);
    auto texts = platform.canvas.Of(Op::DrawText);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text == "English"; }))
        << "the first launch's language panel";
}

// Frames an element must look the same before it joins a still run; once it has changed, again.
constexpr int kStillFrames = 30;
// At 60 frames a second this is four seconds, against half a second for the first join. The longer
// wait keeps something that changes now and then from being taken into a picture again and again.
constexpr int kStillAgainFrames = 240;

bool SameCall(const RecordingCanvas::Call& a, const RecordingCanvas::Call& b)
{
    // Compares exactly, without tolerance: both canvases get their numbers from the same
    // arithmetic, so any difference is a real one.
    return a.op == b.op && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.color == b.color && a.radius == b.radius && a.size == b.size && a.x == b.x &&
           a.y == b.y && a.text == b.text;
}

// The outermost pictures of the last frame, each with the texts it holds.
std::vector<std::vector<std::string>> StillRuns(const RecordingCanvas& canvas)
{
    std::vector<std::vector<std::string>> runs;
    for (const auto& picture : canvas.pictures) {
        // Nested pictures, such as the outlined runs in a still run, are skipped; their texts are
        // still found, as their calls lie within the outer range.
        if (picture.depth != 0)
            continue;
        auto& texts = runs.emplace_back();
        for (std::size_t i = picture.first; i < picture.end; ++i)
            if (canvas.calls[i].op == Op::DrawText)
                texts.push_back(canvas.calls[i].text);
    }
    return runs;
}

TEST_F(ScreenDrawTest, WhatStaysTheSameIsPaintedAsOnePictureOfTheCallsItWouldMake)
{
    // Wider than the screen: 1200 of its 1080 pixels.
    AddPanel(screen, "back", {0, 0, 0}, {800, 400});
    AddLabel(screen, "title", {0, 100, 0}, "TITLE");
    Label* ticking = AddLabel(screen, "ticking", {0, -50, 0}, "0");
    AddLabel(screen, "footer", {0, -150, 0}, "FOOTER");
    // Makes KeepsPictures answer true, which tells the renderer that grouping still elements is
    // worth it.
    canvas.keeps = true;
    // Draws 31 frames: the first shows the elements for the first time and the other 30 find them
    // unchanged. The ticking label has a new text each time and so never becomes still.
    for (int frame = 0; frame <= kStillFrames; ++frame) {
        ticking->SetText(std::to_string(frame));
        canvas.pictures.clear();
        Draw();
    }

    // The counter splits the still elements into two runs, and stays out of both.
    EXPECT_EQ(StillRuns(canvas), (std::vector<std::vector<std::string>>{{"TITLE"}, {"FOOTER"}}));
    // The first run holds the back panel and the title; the panel does not show in the list above
    // because that lists texts only.
    const Canvas::Rect& run = canvas.pictures[0].bounds;
    // The panel spans -60 to 1140, and the picture is cut to the 1080 pixels of the screen.
    EXPECT_TRUE(Near(run.x, 0) && Near(run.w, 1080)) << "no more of the panel than the screen shows";
    // The panel is 400 x 1.5 = 600 high around 960, so it starts at 660; two pixels are added on
    // each side.
    EXPECT_TRUE(Near(run.y, 960 - 300 - 2) && Near(run.h, 600 + 4)) << "the panel's box, with room for its edges";
    ExpectPicturesHoldTheirCalls(canvas, {0, 0, 1080, 1920});
    // The calls are those a canvas that keeps nothing gets.
    RecordingCanvas plain;
    // A renderer without history has no still elements yet, so it shows the plain calls of the
    // same scene. Grouping must change neither their order nor their values.
    SceneRenderer fresh;
    fresh.Draw(plain);
    ASSERT_EQ(canvas.calls.size(), plain.calls.size());
    for (std::size_t i = 0; i < plain.calls.size(); ++i)
        EXPECT_TRUE(SameCall(canvas.calls[i], plain.calls[i])) << "call " << i;

    // Once the canvas has them, only the counter is painted.
    for (const auto& picture : canvas.pictures)
        canvas.copies.insert(picture.key);
    // Changes the counter once more, so that it alone has to be painted. For the other elements
    // BeginPicture now answers false, and the renderer must skip their calls.
    ticking->SetText("next");
    Draw();
    auto texts = canvas.Of(Op::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "next");
    // The back panel's fill belongs to the first run, so it is not repeated either.
    EXPECT_TRUE(canvas.Of(Op::FillRect).empty());
}

TEST_F(ScreenDrawTest, AnElementJoinsAStillRunAfterHalfASecondUnchangedAndAfterChangingOnlyAfterFourSeconds)
{
    Label* label = AddLabel(screen, "label", {0, 0, 0}, "A");
    AddLabel(screen, "clipped", {0, 300, 0}, "B")->gameObject()->AddComponent<UIPanel>()->clipSize = {200, 100};
    canvas.keeps = true;
    // Clears the pictures before each draw, so the runs returned are those of the last frame
    // alone.
    auto runsAfter = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            canvas.pictures.clear();
            Draw();
        }
        return StillRuns(canvas);
    };
    using Runs = std::vector<std::vector<std::string>>;
    // After 30 draws the label has been found unchanged 29 times, one short of the limit; the next
    // draw makes it 30.
    EXPECT_EQ(runsAfter(kStillFrames), Runs{});
    // A label in a panel is drawn inside its window: a picture holds no clip.
    EXPECT_EQ(runsAfter(1), Runs{{"A"}});
    // The label in the panel has been still just as long, yet it is painted between its own push
    // and pop.
    EXPECT_EQ(canvas.Of(Op::PushClip).size(), 1u);
    label->SetText("C");
    // The first draw of "C" counts as the change itself. After 239 more it has been found
    // unchanged 239 times, and the draw after that is the 240th.
    EXPECT_EQ(runsAfter(1), Runs{});
    EXPECT_EQ(runsAfter(kStillAgainFrames - 1), Runs{});
    EXPECT_EQ(runsAfter(1), Runs{{"C"}});
    // Hidden for a frame, it starts again.
    label->gameObject()->SetActive(false);
    // The label is absent from this frame, which ends its still time; the result is of no interest
    // here.
    runsAfter(1);
    label->gameObject()->SetActive(true);
    EXPECT_EQ(runsAfter(1), Runs{});
}

TEST_F(ScreenDrawTest, AFadingRisingOutlinedTextStaysOnePictureShownAtItsAlpha)
{
    // Starts off the pixel grid on purpose, so that the whole positions checked below can only
    // come from rounding.
    Label* label = AddLabel(screen, "floater", {100.3f, 0, 0}, "+10");
    label->outline = true;
    std::uint64_t key = 0;
    // Both kinds of canvas are tried at each alpha with one renderer, so neither the alpha nor the
    // change of canvas may give the text a new key.
    for (float alpha : {1.0f, 0.5f, 0.25f}) {
        for (bool keeps : {false, true}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << (keeps ? ", kept" : ""));
            label->alpha = alpha;
            // 0.35 virtual pixels are 0.525 on the screen, so the text rises by fractions of a
            // pixel.
            label->gameObject()->localPosition.y += 0.35f;
            canvas.keeps = keeps;
            canvas.pictures.clear();
            Draw();
            ASSERT_EQ(canvas.pictures.size(), 1u);
            const auto& picture = canvas.pictures[0];
            // Zero stands for no key seen yet; every later picture is compared with the first one.
            if (key == 0)
                key = picture.key;
            EXPECT_EQ(picture.key, key);
            EXPECT_FLOAT_EQ(picture.opacity, alpha);
            // A canvas that keeps pictures fades them itself; elsewhere the calls carry the alpha.
            for (const auto& text : canvas.Of(Op::DrawText)) {
                // With a keeping canvas the calls stay opaque and the picture's opacity does the
                // fading. Putting the alpha in both places would fade the text twice.
                EXPECT_FLOAT_EQ(text.color.a, keeps ? 1 : alpha);
                // Whole pixels keep the glyphs the same at each height, which a picture reused
                // while the text moves depends on.
                EXPECT_EQ(text.x, std::round(text.x));
                EXPECT_EQ(text.y, std::round(text.y));
            }
        }
    }
}

class BoardDrawTest : public PlayFixture {};

TEST_F(BoardDrawTest, EachUnitIsDrawnInItsClassColourOverItsSlot)
{
    StartBattle(1, 0, 500);
    for (int i = 0; i < 6; ++i)
        board().OnRandomSelect();
    Frames(1);
    SceneRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas);

    Camera* camera = board().cam.Get();
    ASSERT_NE(camera, nullptr);
    // Pixels per world unit: the screen's height divided by the height the camera sees, twice its
    // orthographic size.
    float unit = platform.screenSize.y / (2 * camera->orthographicSize);
    // Finds the first filled rectangle of a colour centred on a point and returns its place among
    // the calls, or -1. Calls are recorded as they are painted, so a higher place means painted
    // later, on top.
    auto fillAt = [&](Vector2 at, Color color) {
        for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
            const auto& c = canvas.calls[i];
            if (c.op == Op::FillRect && c.color == color && Near(c.rect.x + c.rect.w / 2, at.x) &&
                Near(c.rect.y + c.rect.h / 2, at.y))
                return static_cast<int>(i);
        }
        return -1;
    };

    std::set<int> classes;
    for (const auto& column : board().unitPos) {
        for (const ClassPos* slot : column) {
            // The record's y goes in as the world's z.
            Vector2 at = camera->WorldToScreenPoint({slot->x, 1, slot->y});
            int slotFill = fillAt(at, Palette::slot);
            ASSERT_GE(slotFill, 0) << slot->indexWidth << "," << slot->indexHeight;
            EXPECT_NEAR(canvas.calls[static_cast<std::size_t>(slotFill)].rect.w, unit, 0.01f) << "one world unit wide";
            if (!slot->isUse)
                continue;
            const Unit* fighter = slot->unit->GetComponent<UnitMove>()->_myUnitInfo.Get();
            int colourClass = fighter->unitInfo->ColorClass();
            classes.insert(colourClass);
            // Classes count from 1 and the palette from 0, so class 1 takes entry 0.
            int unitFill = fillAt(at, Palette::unitClass[static_cast<std::size_t>(colourClass - 1)]);
            ASSERT_GE(unitFill, 0) << "class " << colourClass << " at " << slot->indexWidth << "," << slot->indexHeight;
            EXPECT_GT(unitFill, slotFill) << "a unit lies over its slot";
        }
    }
    // Guards the test itself: with units of a single class the colour check would say little.
    EXPECT_GE(classes.size(), 3u) << "the summons should give several classes";
}

TEST_F(BoardDrawTest, EveryLevelReadsAsANumberBadgeOnItsUnit)
{
    StartBattle(1, 0, 0);
    std::vector<std::pair<int, GameObject*>> placed;
    for (int level = 1; level <= 6; ++level) {
        // Placing a unit takes its slot off the free list, so the front is a new slot in each
        // round.
        const ClassPos* free = board().posList.front();
        // The level is the ten-thousands digit of the id: 10011 for level 1 up to 60011 for level
        // 6.
        placed.emplace_back(level, PlaceUnitObject(*player().FindUnit(level * 10000 + 11), free->indexWidth, free->indexHeight));
    }
    Frames(1);
    SceneRenderer renderer;
    RecordingCanvas canvas;
    renderer.Draw(canvas);

    auto texts = canvas.Of(Op::DrawText);
    for (auto [level, unit] : placed) {
        const SceneRenderer::Element* drawn = nullptr;
        // The element belongs to the child object that carries the Unit, not to the placed object
        // itself.
        for (const auto& e : renderer.elements())
            if (e.shape == SceneRenderer::Shape::Unit && e.object == unit->GetComponentInChildren<Unit>()->gameObject())
                drawn = &e;
        ASSERT_NE(drawn, nullptr) << level;
        const Canvas::Rect& r = drawn->rect;
        // Looks inside this unit's own box, because the same digit may be written elsewhere on the
        // screen. A digit is half its size wide, and one pixel of slack is allowed at the bottom.
        auto badge = std::find_if(texts.begin(), texts.end(), [&](const auto& t) {
            return t.text == std::to_string(level) && t.x >= r.x && t.x + t.size * 0.5f <= r.x + r.w && t.y >= r.y &&
                   t.y + t.size <= r.y + r.h + 1;
        });
        ASSERT_NE(badge, texts.end()) << "level " << level;
        // Large enough to read at a glance: the old level dots were a seventh of the unit across.
        EXPECT_GE(badge->size, 0.25f * r.w) << "level " << level;
    }
}

TEST_F(BoardDrawTest, EachUnitIsAPictureKeyedByItsLookWhereverItStands)
{
    StartBattle(1, 0, 0);
    // Two units of one id on different slots, one of the next level and one of another class: the
    // first pair must share a key, the others must not.
    GameObject* a = PlaceUnitObject(*player().FindUnit(10011), 0, 0);
    GameObject* same = PlaceUnitObject(*player().FindUnit(10011), 3, 4);
    GameObject* higher = PlaceUnitObject(*player().FindUnit(20011), 1, 2);
    GameObject* otherClass = PlaceUnitObject(*player().FindUnit(10012), 4, 1);
    Frames(1);
    SceneRenderer renderer;
    RecordingCanvas canvas;
    // A single frame on a canvas that does not keep pictures, so no still run lies around the
    // units' own pictures.
    renderer.Draw(canvas);
    ExpectPicturesHoldTheirCalls(canvas);

    // The picture whose bounds are centred on the unit's box.
    auto keyOf = [&](GameObject* placed) -> std::uint64_t {
        const GameObject* body = placed->GetComponentInChildren<Unit>()->gameObject();
        for (const auto& e : renderer.elements()) {
            if (e.shape != SceneRenderer::Shape::Unit || e.object != body)
                continue;
            for (const auto& picture : canvas.pictures)
                if (Near(picture.bounds.x + picture.bounds.w / 2, e.rect.x + e.rect.w / 2) &&
                    Near(picture.bounds.y + picture.bounds.h / 2, e.rect.y + e.rect.h / 2))
                    return picture.key;
        }
        // Reported as a failure before 0 is returned, since two missing pictures would otherwise
        // compare as equal. ASSERT macros cannot be used in a lambda that returns a value.
        ADD_FAILURE() << "no picture for " << placed->name;
        return 0;
    };
    EXPECT_EQ(keyOf(a), keyOf(same));
    EXPECT_NE(keyOf(a), keyOf(higher));
    EXPECT_NE(keyOf(a), keyOf(otherClass));
}

} // namespace
} // namespace rd

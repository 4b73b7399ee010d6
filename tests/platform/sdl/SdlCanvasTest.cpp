/*
 * Draws shapes and text through SdlCanvas and judges them by the pixels of the finished frame.
 * Begin opens a frame on a known background and End closes it, after which the pixel helpers read
 * the platform's frame surface. The debug log is the second witness: the constructor clears it,
 * and tests then look for warnings or errors. The text tests also watch the cache of rendered
 * runs, which the fixture limits to three so that eviction is easy to cause.
 */
#include "CountingAllocator.h"
#include "SdlTestSupport.h"

#include "core/Debug.h"
#include "platform/sdl/SdlCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace rd {
namespace {

using test::PixelAt;

// Blue lies only in the background and red only in the paint, so the helpers below can tell the
// two apart by channel.
const Color kBackground = Color::FromBytes(0, 0, 64);
const Color kPaint = Color::FromBytes(255, 0, 0);

class SdlCanvasTest : public ::testing::Test {
protected:
    // The log is cleared once the platform stands, so messages from its construction do not count
    // in a test.
    explicit SdlCanvasTest(int w = 64, int h = 64) : platform(Options(w, h)) { Debug::Clear(); }

    SdlPlatform::Options Options(int w, int h)
    {
        SdlPlatform::Options options = test::HeadlessOptions(folder.path, w, h);
        options.canvas.textCacheCapacity = 3;
        return options;
    }

    // Pair each call with End. The reference is for drawing within this frame, and pixels are read
    // after End.
    Canvas& Begin()
    {
        Canvas* canvas = platform.BeginDraw();
        EXPECT_NE(canvas, nullptr);
        canvas->Clear(kBackground);
        return *canvas;
    }
    void End() { platform.EndDraw(); }

    SDL_Color At(int x, int y) const { return PixelAt(platform.FrameSurface(), x, y); }
    // Asks for mostly paint: an edge pixel half covered comes out near (128, 0, 32) and does not
    // count.
    bool Painted(int x, int y) const
    {
        SDL_Color c = At(x, y);
        return c.r > 128 && c.b < 32;
    }
    // An exact match, so a faintly tinted edge pixel is neither background nor Painted.
    bool IsBackground(int x, int y) const
    {
        SDL_Color c = At(x, y);
        return c.r == 0 && c.g == 0 && c.b == 64;
    }
    // Pixels of a box that differ from the background.
    int InkIn(int x0, int y0, int x1, int y1) const
    {
        // The right and bottom bounds are not included: (0, 0, 64, 64) is the whole default frame.
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += IsBackground(x, y) ? 0 : 1;
        return ink;
    }
    bool LoggedAt(Debug::Level level) const
    {
        for (const Debug::Line& line : Debug::Lines())
            if (line.level == level)
                return true;
        return false;
    }

    // Must stay declared before platform: members are built in this order, and the platform's
    // options take their path from the folder.
    test::TempFolder folder;
    SdlPlatform platform;
};

// Points go in painted or clear only where the result is certain; partly covered edge pixels
// belong in neither.
struct ShapeCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::vector<std::pair<int, int>> painted;
    std::vector<std::pair<int, int>> clear;
};

TEST_F(SdlCanvasTest, ShapesLandOnTheirPixels)
{
    // Rects are x, y, width, height, so {10, 10, 20, 20} covers 10 to 29. A stroke of 3 on {8, 8,
    // 40, 40} takes columns 8 to 10 and 45 to 47, which leaves 11 and 44 clear. A stroke of 6 on a
    // side of 10 meets itself in the middle and fills the rect. The ring of radius 12 and width 3
    // reaches inwards from 20 to about 23, so 21 is painted and 19 and 25 are not.
    const std::vector<ShapeCase> cases = {
        {"rect covers exactly its pixels", [](Canvas& c) { c.FillRect({10, 10, 20, 20}, kPaint); },
         {{10, 10}, {29, 10}, {10, 29}, {29, 29}}, {{9, 10}, {30, 10}, {10, 9}, {10, 30}}},
        {"rounded rect keeps its corners clear", [](Canvas& c) { c.FillRect({8, 8, 40, 40}, kPaint, 12); },
         {{28, 8}, {8, 28}, {47, 28}, {28, 47}, {28, 28}, {12, 12}}, {{8, 8}, {9, 9}, {47, 47}, {8, 47}, {47, 8}}},
        {"radius past half the side makes a pill inside the rect", [](Canvas& c) { c.FillRect({20, 4, 20, 56}, kPaint, 500); },
         {{30, 4}, {30, 32}, {20, 32}}, {{20, 4}, {19, 32}, {40, 32}, {30, 60}}},
        {"stroke lies inside the rect", [](Canvas& c) { c.StrokeRect({8, 8, 40, 40}, kPaint, 3); },
         {{8, 8}, {10, 28}, {47, 28}, {28, 47}}, {{11, 28}, {28, 28}, {44, 28}, {7, 28}, {48, 28}}},
        {"rounded stroke keeps corner and middle clear", [](Canvas& c) { c.StrokeRect({8, 8, 40, 40}, kPaint, 3, 10); },
         {{28, 8}, {8, 28}, {28, 47}}, {{8, 8}, {28, 28}, {28, 12}}},
        {"stroke wider than half fills", [](Canvas& c) { c.StrokeRect({8, 8, 10, 10}, kPaint, 6); },
         {{12, 12}, {8, 8}}, {{18, 12}}},
        {"circle", [](Canvas& c) { c.FillCircle(32, 32, 10, kPaint); },
         {{32, 32}, {24, 32}, {39, 32}, {32, 24}, {32, 39}}, {{20, 32}, {43, 32}, {32, 20}, {32, 43}, {23, 23}}},
        {"ring has a hole", [](Canvas& c) { c.StrokeCircle(32, 32, 12, kPaint, 3); },
         {{21, 32}, {42, 32}, {32, 21}, {32, 42}}, {{32, 32}, {25, 32}, {32, 25}, {19, 32}, {32, 45}}},
        {"rect reaching far past the frame covers it", [](Canvas& c) { c.FillRect({-1e10f, -1e10f, 3e10f, 3e10f}, kPaint, 8); },
         {{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 32}}, {}},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        // Each shape gets a frame of its own, cleared by Begin, so no earlier shape can supply its
        // pixels.
        Canvas& canvas = Begin();
        shape.draw(canvas);
        End();
        for (auto [x, y] : shape.painted)
            EXPECT_TRUE(Painted(x, y)) << "(" << x << ", " << y << ") should be painted";
        for (auto [x, y] : shape.clear)
            EXPECT_TRUE(IsBackground(x, y)) << "(" << x << ", " << y << ") should be clear";
    }
}

TEST_F(SdlCanvasTest, DegenerateShapesDrawNothing)
{
    // NaN compares false with everything, so a check such as "width <= 0" lets it through; each
    // parameter that may carry it is tried.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Canvas& canvas = Begin();
    canvas.FillRect({10, 10, 0, 20}, kPaint);
    canvas.FillRect({10, 10, -5, 20}, kPaint, 4);
    canvas.FillRect({10, 10, nan, 20}, kPaint);
    canvas.FillRect({nan, 10, 20, 20}, kPaint, 4);
    canvas.StrokeRect({10, nan, 20, 20}, kPaint, 2);
    canvas.FillCircle(nan, 32, 10, kPaint);
    canvas.StrokeRect({10, 10, 20, 20}, kPaint, 0);
    canvas.StrokeRect({10, 10, 20, 20}, kPaint, -2, 4);
    canvas.FillCircle(32, 32, 0, kPaint);
    canvas.FillCircle(32, 32, nan, kPaint);
    canvas.StrokeCircle(32, 32, 10, kPaint, nan);
    canvas.FillRect({0, 0, 64, 64}, Color{1, 0, 0, 0});
    canvas.DrawText("", 0, 0, 20, kPaint);
    canvas.DrawText("A", 0, 0, nan, Color{1, 0, 0, 0});
    End();
    EXPECT_EQ(InkIn(0, 0, 64, 64), 0);
    // Such input is ignored quietly and not reported as an error.
    EXPECT_FALSE(LoggedAt(Debug::Level::Error));
}

TEST_F(SdlCanvasTest, AlphaBlendsOverWhatIsBelow)
{
    Canvas& canvas = Begin();
    canvas.FillRect({0, 0, 64, 64}, Color::Black());
    canvas.FillRect({0, 0, 32, 64}, Color{1, 1, 1, 0.5f});
    canvas.FillCircle(48, 32, 8, Color{1, 1, 1, 0.5f});
    End();
    // Half white over black gives about 128. The centre of the circle is checked as well, because
    // a circle built from overlapping pieces would blend twice there and come out near 191.
    for (auto [x, y] : {std::pair{16, 32}, std::pair{48, 32}}) {
        SDL_Color c = At(x, y);
        EXPECT_NEAR(c.r, 128, 3);
        EXPECT_NEAR(c.g, 128, 3);
    }
}

TEST_F(SdlCanvasTest, ClipsIntersectAndRestore)
{
    Canvas& canvas = Begin();
    canvas.PushClip({0, 0, 32, 64});
    canvas.FillRect({0, 0, 64, 64}, kPaint);
    // This clip spans columns 16 to 47, but the outer one ends at 31, so green may only land on 16
    // to 31.
    canvas.PushClip({16, 0, 32, 64});
    canvas.FillRect({0, 0, 64, 64}, Color::FromBytes(0, 255, 0));
    canvas.PopClip();
    // Lies left of the inner clip, so it shows only if the pop brought the outer one back.
    canvas.FillCircle(4, 60, 3, Color::FromBytes(0, 0, 255));
    canvas.PopClip();
    // Lies outside both clips, so it shows only once no clip is left.
    canvas.FillRect({60, 0, 4, 4}, Color::FromBytes(255, 255, 255));
    End();
    EXPECT_TRUE(Painted(15, 5));
    EXPECT_EQ(At(16, 5).g, 255);
    EXPECT_EQ(At(31, 5).g, 255);
    EXPECT_TRUE(IsBackground(32, 5)) << "the inner clip must not reach past the outer one";
    EXPECT_EQ(At(4, 60).b, 255) << "popping restores the outer clip";
    EXPECT_EQ(At(62, 2).r, 255) << "popping the last clip draws everywhere again";
}

TEST_F(SdlCanvasTest, EmptyClipHidesEverythingAndSlipsAreLogged)
{
    Canvas& canvas = Begin();
    canvas.PushClip({0, 0, 10, 10});
    // The two clips share no pixel. The empty result must hide everything and not be taken for "no
    // clip", for fills, circles and text alike.
    canvas.PushClip({20, 20, 10, 10});
    canvas.FillRect({0, 0, 64, 64}, kPaint);
    canvas.FillCircle(5, 5, 5, kPaint);
    canvas.DrawText("A", 0, 0, 20, kPaint);
    canvas.PopClip();
    // Left pushed at the end of the frame: the next frame must not stay clipped.
    End();
    EXPECT_EQ(InkIn(0, 0, 64, 64), 0);

    Canvas& next = Begin();
    EXPECT_TRUE(LoggedAt(Debug::Level::Warning));
    next.FillRect({40, 40, 10, 10}, kPaint);
    // The clip left over from the last frame is gone, so this pop has nothing to remove; it must
    // be logged and the frame still end normally.
    next.PopClip();
    End();
    EXPECT_TRUE(Painted(45, 45));
    EXPECT_TRUE(LoggedAt(Debug::Level::Error)) << "PopClip without a push";
}

class SdlTextTest : public SdlCanvasTest {
protected:
    // Wider than the default so that whole lines of text fit.
    SdlTextTest() : SdlCanvasTest(256, 64) {}
    SdlCanvas& canvas() { return *platform.canvas(); }
};

TEST_F(SdlTextTest, HangulRendersGlyphsInsideItsMeasuredBox)
{
    ASSERT_TRUE(canvas().HasFont()) << "fonts-nanum is needed";
    const std::string text = "리뷰를 작성해주세요";
    float w = 0, h = 0;
    canvas().MeasureText(text, 20, w, h);
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 15);
    Begin().DrawText(text, 4, 4, 20, Color::White());
    End();
    // Ink is compared with the area of the measured box: over a tenth proves that something was
    // drawn, under a half that it is not solid blocks.
    int box = static_cast<int>(w * h);
    int ink = InkIn(4, 4, 4 + static_cast<int>(w), 4 + static_cast<int>(h));
    EXPECT_GT(ink, box / 10);
    EXPECT_LT(ink, box / 2) << "glyphs, not filled boxes";
    EXPECT_EQ(InkIn(0, 4 + static_cast<int>(h) + 1, 256, 64), 0) << "nothing below the measured box";
    EXPECT_FALSE(LoggedAt(Debug::Level::Warning)) << "every syllable has a glyph";
}

TEST_F(SdlTextTest, MissingGlyphsAreReported)
{
    // An emoji and a Tibetan syllable, which the font is expected to lack. The Hangul test relies
    // on the same warning when it checks that none was logged.
    Begin().DrawText("\U0001F600\u0F00", 4, 4, 20, Color::White());
    End();
    EXPECT_TRUE(LoggedAt(Debug::Level::Warning));
}

TEST_F(SdlTextTest, RunsAreCachedAndTintedWhenDrawn)
{
    SDL_Texture* first = canvas().TextTexture("가", 24);
    ASSERT_NE(first, nullptr);
    // The same pointer means the run was not rendered again. Size is part of the key, so 32 makes
    // a second run.
    EXPECT_EQ(canvas().TextTexture("가", 24), first);
    EXPECT_NE(canvas().TextTexture("가", 32), first);
    EXPECT_EQ(canvas().CachedRunCount(), 2u);

    // One run drawn twice in one frame in two colours: each copy keeps its own colour.
    Canvas& c = Begin();
    c.DrawText("가", 0, 0, 24, Color::FromBytes(255, 0, 0));
    c.DrawText("가", 128, 0, 24, Color::FromBytes(0, 255, 0));
    End();
    EXPECT_EQ(canvas().CachedRunCount(), 2u);
    int red = 0, green = 0, wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 256; ++x) {
            SDL_Color p = At(x, y);
            // Skips the background and the faint edges of glyphs; only strong pixels are judged by
            // colour.
            if (std::max(p.r, p.g) < 128)
                continue;
            // The copies start at 0 and 128, so each half must hold one colour only. If the tint
            // belonged to the shared texture at the end of the frame, both would come out alike.
            bool left = x < 128;
            if (left ? p.r > 128 && p.g < 32 : p.g > 128 && p.r < 32)
                ++(left ? red : green);
            else
                ++wrong;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(wrong, 0);

    float w = 0, h = 0;
    int tw = 0, th = 0;
    canvas().MeasureText("가", 24, w, h);
    // The first texture is still valid here, since two cached runs leave the limit of three
    // untouched.
    SDL_QueryTexture(first, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(w, tw);
    EXPECT_EQ(h, th);
}

TEST_F(SdlTextTest, CacheDropsTheLeastRecentlyDrawnRun)
{
    // The fixture keeps three runs.
    for (const char* text : {"A", "B", "C"})
        canvas().TextTexture(text, 20);
    // Asking for A again makes B the oldest run, so D pushes out B and not A.
    canvas().TextTexture("A", 20);
    canvas().TextTexture("D", 20);
    EXPECT_EQ(canvas().CachedRunCount(), 3u);
    EXPECT_TRUE(canvas().IsCached("A", 20));
    EXPECT_FALSE(canvas().IsCached("B", 20));
    EXPECT_TRUE(canvas().IsCached("C", 20));
    EXPECT_TRUE(canvas().IsCached("D", 20));
    // The evicted run renders again on its next draw.
    EXPECT_NE(canvas().TextTexture("B", 20), nullptr);
    EXPECT_TRUE(canvas().IsCached("B", 20));
}

TEST_F(SdlTextTest, AMeasuredRunIsKeptAndDrawsAsAFreshOne)
{
    const std::string text = "점수 1,234";
    float w = 0, h = 0;
    canvas().MeasureText(text, 24, w, h);
    EXPECT_TRUE(canvas().IsCached(text, 24)) << "measured once, not by the font every frame";
    Begin().DrawText(text, 4, 4, 24, Color::FromBytes(250, 200, 40));
    End();
    std::vector<std::uint32_t> kept;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            SDL_Color c = At(x, y);
            // Packs the three colour channels into one number, row by row, so pixel (x, y) is
            // found at y * 256 + x.
            kept.push_back(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    float keptW = 0, keptH = 0;
    canvas().MeasureText(text, 24, keptW, keptH);
    EXPECT_EQ(keptW, w);
    EXPECT_EQ(keptH, h);

    // Forces the next draw to render the run afresh, which gives the second picture to compare
    // with the first.
    canvas().DropTextCache();
    Begin().DrawText(text, 4, 4, 24, Color::FromBytes(250, 200, 40));
    End();
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            SDL_Color c = At(x, y);
            differing += kept[static_cast<std::size_t>(y * 256 + x)] != static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_EQ(differing, 0);
    // Two blank frames would also be equal, so there must be some ink.
    EXPECT_GT(InkIn(4, 4, 4 + static_cast<int>(w), 4 + static_cast<int>(h)), 20);
}

TEST_F(SdlTextTest, NewTextsAfterWarmUpAllocateNothing)
{
    // The fixture keeps three runs: every text below drops one. Warm-up opens the two sizes.
    const char* texts[] = {"1,000", "1,010", "+10", "GAME OVER", "1,020", "STAGE 12"};
    Canvas& c = Begin();
    float w = 0, h = 0;
    c.MeasureText("0", 18, w, h);
    c.DrawText("0", 0, 0, 20, Color::White());
    bench::StartCountingAllocations();
    // Six texts, measured at 18 and drawn at 20, make twelve different runs taking turns in room
    // for three, so none is still there when its turn comes again.
    for (int round = 0; round < 5; ++round)
        for (const char* text : texts) {
            c.MeasureText(text, 18, w, h);
            c.DrawText(text, 0, 0, 20, Color::FromBytes(255, 200, 0));
        }
    EXPECT_EQ(bench::StopCountingAllocations(), 0);
    End();
    EXPECT_EQ(canvas().CachedRunCount(), 3u);
}

TEST_F(SdlTextTest, EmptyTextMeasuresOneLineHigh)
{
    // Starting at -1 shows that the outputs are really written, since an untouched width could not
    // equal 0.
    float w = -1, h = -1, lineW = 0, lineH = 0;
    canvas().MeasureText("", 20, w, h);
    canvas().MeasureText("Ag", 20, lineW, lineH);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, lineH);
    EXPECT_EQ(canvas().TextTexture("", 20), nullptr);
}

TEST_F(SdlTextTest, BoldHasHeavierStrokes)
{
    Canvas& c = Begin();
    c.DrawText("점수 12,345", 0, 0, 24, Color::White());
    // The weight changes within one frame: the upper 32 rows hold the first drawing, the lower 32
    // the bold one, and their ink is compared below.
    canvas().SetWeight(SdlCanvas::Weight::Bold);
    EXPECT_FALSE(canvas().IsCached("점수 12,345", 24)) << "each weight has its own runs";
    c.DrawText("점수 12,345", 0, 32, 24, Color::White());
    End();
    // Asks for more than a tenth extra ink, so a stray pixel or two cannot pass for bold.
    EXPECT_GT(InkIn(0, 32, 256, 64), InkIn(0, 0, 256, 32) * 11 / 10);
}

// Does without the fixture, because the font path has to be in the options before the platform is
// built.
TEST(SdlCanvasFontTest, UnreadableFontFallsBackToTheSystemFont)
{
    Debug::Clear();
    test::TempFolder folder;
    SdlPlatform::Options options = test::HeadlessOptions(folder.path);
    options.canvas.font = folder.path / "missing.ttf";
    SdlPlatform platform(options);
    ASSERT_NE(platform.canvas(), nullptr);
    EXPECT_EQ(platform.canvas()->FontPath().filename(), "NanumGothic.ttf");
    EXPECT_NE(platform.canvas()->TextTexture("한", 20), nullptr);
    bool logged = false;
    // The fallback must not be silent: an error has to name the file that could not be read.
    for (const Debug::Line& line : Debug::Lines())
        logged |= line.level == Debug::Level::Error && line.text.find("missing.ttf") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace rd

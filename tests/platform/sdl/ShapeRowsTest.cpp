#include "SdlTestSupport.h"

#include "platform/sdl/SdlCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace rd {
namespace {

const Color kBackground = Color::FromBytes(20, 30, 60);

// One frame size, two canvases: shapes as triangles (the plain path) and as rows of pixels.
class ShapeRowsTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120;

    static SdlPlatform::Options Options(const std::filesystem::path& folder, SdlCanvas::ShapeFill fill)
    {
        SdlPlatform::Options options = test::HeadlessOptions(folder, kW, kH);
        options.canvas.shapeFill = fill;
        return options;
    }

    static void Paint(SdlPlatform& platform, const std::function<void(Canvas&)>& draw)
    {
        Canvas* canvas = platform.BeginDraw();
        ASSERT_NE(canvas, nullptr);
        canvas->Clear(kBackground);
        draw(*canvas);
        platform.EndDraw();
    }

    static bool Same(SDL_Color a, SDL_Color b)
    {
        // Blending rounds differently in the two paths.
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    }

    // Whether a pixel of the plain picture lies on an edge of what it shows.
    bool OnEdge(int x, int y) const
    {
        SDL_Color c = test::PixelAt(triangles.FrameSurface(), x, y);
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && !Same(c, test::PixelAt(triangles.FrameSurface(), nx, ny)))
                return true;
        }
        return false;
    }

    // Pixels that differ away from the plain picture's edges, and pixels painted at all. On an
    // edge a row may differ: SDL fills a quad of triangles that is a rectangle as one, its height
    // cut to whole pixels apart from its top, where the rows follow the outline.
    void Compare(const std::function<void(Canvas&)>& draw, int& offEdge, int& painted)
    {
        Paint(triangles, draw);
        Paint(rows, draw);
        offEdge = painted = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                SDL_Color b = test::PixelAt(rows.FrameSurface(), x, y);
                if (!Same(test::PixelAt(triangles.FrameSurface(), x, y), b) && !OnEdge(x, y))
                    ++offEdge;
                if (b.r != 20 || b.g != 30 || b.b != 60)
                    ++painted;
            }
    }

    test::TempFolder folder;
    SdlPlatform triangles{Options(folder.path, SdlCanvas::ShapeFill::Triangles)};
    SdlPlatform rows{Options(folder.path, SdlCanvas::ShapeFill::Rows)};
};

struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
};

TEST_F(ShapeRowsTest, RowsPaintWhatTrianglesPaint)
{
    ASSERT_FALSE(triangles.canvas()->FillsRows());
    ASSERT_TRUE(rows.canvas()->FillsRows());
    const Color red = Color::FromBytes(230, 40, 40), see = Color{0.9f, 0.9f, 0.2f, 0.4f};
    const std::vector<Case> cases = {
        {"rect between pixels", [&](Canvas& c) { c.FillRect({10.3f, 7.8f, 50.6f, 33.4f}, red); }},
        {"rounded rect", [&](Canvas& c) { c.FillRect({12.5f, 9.25f, 97.1f, 71.7f}, red, 17.3f); }},
        {"pill", [&](Canvas& c) { c.FillRect({40.2f, 3.6f, 31.3f, 110.9f}, red, 500); }},
        {"stroke", [&](Canvas& c) { c.StrokeRect({8.6f, 8.4f, 120.2f, 90.7f}, red, 3.4f); }},
        {"rounded stroke", [&](Canvas& c) { c.StrokeRect({8.6f, 8.4f, 120.2f, 90.7f}, red, 6.2f, 24.5f); }},
        {"small circle", [&](Canvas& c) { c.FillCircle(20.4f, 20.7f, 2.6f, red); }},
        {"large circle past the frame", [&](Canvas& c) { c.FillCircle(130.3f, 90.1f, 61.7f, red); }},
        {"ring", [&](Canvas& c) { c.StrokeCircle(80.5f, 60.2f, 44.3f, red, 5.6f); }},
        {"thin ring", [&](Canvas& c) { c.StrokeCircle(60.7f, 50.3f, 13.2f, red, 1.5f); }},
        {"left of and above the frame", [&](Canvas& c) {
             c.FillRect({-30.7f, -12.2f, 70.3f, 40.5f}, red, 9.5f);
             c.FillCircle(-3.5f, 60.5f, 20.2f, red);
         }},
        {"translucent over opaque", [&](Canvas& c) {
             c.FillRect({20, 20, 120, 80}, red, 12);
             c.FillCircle(60.5f, 55.5f, 40.3f, see);
             c.StrokeRect({5.5f, 5.5f, 150, 110}, see, 9, 30);
             c.FillRect({0, 0, kW, kH}, Color{0, 0, 0, 0.5f});
         }},
        {"clipped", [&](Canvas& c) {
             c.PushClip({30.4f, 20.6f, 70.2f, 50.7f});
             c.FillCircle(60, 45, 50, red);
             c.StrokeCircle(90.5f, 70.5f, 30, see, 8);
             c.PopClip();
         }},
    };
    for (const Case& shape : cases) {
        SCOPED_TRACE(shape.name);
        int offEdge = 0, painted = 0;
        Compare(shape.draw, offEdge, painted);
        EXPECT_GT(painted, 0);
        EXPECT_EQ(offEdge, 0);
    }
}

} // namespace
} // namespace rd

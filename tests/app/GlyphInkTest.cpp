#include "GlyphInk.h"

#include "core/Canvas.h"
#include "core/Debug.h"
#include "platform/sdl/SdlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rd {
namespace {

// The check the screenshots rely on, against the fault it is there for: a font without Hangul draws
// each syllable as the same box.
class GlyphInkTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEcho(false); }

    // Draws the text white on a panel colour with a font and returns what the check says.
    std::string Check(const std::filesystem::path& font, std::string_view text)
    {
        SdlPlatform::Options options = test::HeadlessOptions(folder.path, 480, 120);
        options.canvas.font = font;
        SdlPlatform platform(options);
        Canvas* canvas = platform.BeginDraw();
        canvas->Clear(Color::FromBytes(0x22, 0x29, 0x3D));
        canvas->DrawText(text, 20, 30, 40, Color::White());
        std::vector<GlyphInk::Cell> cells;
        GlyphInk::AppendCells(cells, text, 20, 30, 40, *canvas);
        platform.EndDraw();
        return GlyphInk::Problem(platform.FrameSurface(), cells);
    }

    test::TempFolder folder;
};

constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kLatinOnly = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(GlyphInkTest, RealGlyphsPassAndMissingOnesAreCaught)
{
    for (const char* text : {"게임 시작", "이어하기", "로비로", "소환", "START", "CONTINUE"})
        EXPECT_EQ(Check(kNanum, text), "") << text;
    if (!std::filesystem::exists(kLatinOnly))
        GTEST_SKIP() << "no Latin-only font to draw missing Hangul with";
    for (const char* text : {"게임 시작", "이어하기", "소환"})
        EXPECT_NE(Check(kLatinOnly, text), "") << text;
    EXPECT_EQ(Check(kLatinOnly, "START"), "");
}

} // namespace
} // namespace rd

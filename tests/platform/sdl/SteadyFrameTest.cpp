/*
 * Checks that a repeated frame on the SDL platform makes no heap allocation. One lambda plays a
 * whole frame: it pushes a mouse motion, polls input, draws shapes and texts between BeginDraw and
 * EndDraw, then plays a sound. Three uncounted rounds come first, and twenty counted ones follow.
 */
#include "CountingAllocator.h"
#include "SdlTestSupport.h"

#include "core/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace rd {
namespace {

TEST(SdlSteadyFrameTest, ARepeatedFrameAllocatesNothing)
{
    test::TempFolder folder;
    SdlPlatform::Options options = test::HeadlessOptions(folder.path, 320, 240);
    options.audio = true;
    SdlPlatform platform(options);
    std::filesystem::path tone = folder.path / "tone.wav";
    test::WriteTone(tone, 0.1f);
    std::vector<PointerEvent> events;
    // Reserved ahead so that the test's own list does not grow while allocations are counted.
    events.reserve(64);

    auto frame = [&](int i) {
        events.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = i % 300;
        SDL_PushEvent(&e);
        platform.PollInput(events);
        platform.FrameTime();
        Canvas* canvas = platform.BeginDraw();
        canvas->Clear(Color::Black());
        canvas->PushClip({10, 10, 300, 200});
        canvas->FillRect({20, 20, 100, 40}, Color::FromBytes(200, 80, 20), 8);
        canvas->StrokeRect({20, 80, 100, 40}, Color::White(), 2, 6);
        canvas->FillCircle(200, 60, 30, Color{0, 1, 0, 0.5f});
        canvas->StrokeCircle(200, 150, 30, Color::White(), 4);
        canvas->DrawText("스테이지 12", 20, 140, 22, Color::White());
        // The alpha steps through 0, 0.1 .. 0.9 with i, so the same text is drawn at changing
        // opacity: i = 13 gives 0.3.
        canvas->DrawText("Gold 1,234", 20, 170, 18, Color{1, 1, 0, 0.1f * static_cast<float>(i % 10)});
        float w, h;
        canvas->MeasureText("스테이지 12", 22, w, h);
        canvas->PopClip();
        platform.EndDraw();
        platform.PlaySound(tone, 0.5f);
    };
    for (int i = 0; i < 3; ++i)
        frame(i);

    bench::StartCountingAllocations();
    for (int i = 3; i < 23; ++i)
        frame(i);
    EXPECT_EQ(bench::StopCountingAllocations(), 0);
}

} // namespace
} // namespace rd

/*
 * Drives StillElements and HashingCanvas directly and judges them by the values they return.
 * StillElements is fed scripted frames, BeginFrame first and then one Note per element; it
 * remembers earlier frames, so the order of frames and notes decides the answers. HashingCanvas is
 * compared by the hash left after a single call.
 */
#include "content/HashingCanvas.h"
#include "content/StillElements.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace rd {
namespace {

TEST(StillElementsTest, AnElementIsStillAfterItsWaitAndStartsAfreshWhenMissedOrDoubled)
{
    // Still after one unchanged frame; after three once it has changed.
    StillElements still(1, 3, 8);
    struct Frame {
        // Ids noted with their looks, and what each note answers.
        std::vector<std::uint64_t> ids, looks;
        std::vector<bool> answers;
    };
    // Id 2 changes in frame 2, so it answers false in frames 3 and 4 and true in frame 5. Doubling
    // id 1 in frame 3 costs it the long wait too: in frame 5 one unchanged frame is not enough for
    // it, though it is for id 3, which only missed a frame.
    const Frame frames[] = {
        {{1, 2, 3}, {10, 20, 30}, {false, false, false}},
        {{1, 2, 3}, {10, 20, 30}, {true, true, true}},
        {{1, 2, 3}, {10, 21, 30}, {true, false, true}},
        // 3 missed a frame; 1 comes twice.
        {{1, 2, 1}, {10, 21, 10}, {true, false, false}},
        {{1, 2, 3}, {10, 21, 30}, {false, false, false}},
        // 1 came back looking changed; 2 has waited its three frames; 3 is new again.
        {{1, 2, 3}, {10, 21, 30}, {false, true, true}},
    };
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        still.BeginFrame();
        for (std::size_t i = 0; i < frames[f].ids.size(); ++i)
            EXPECT_EQ(still.Note(frames[f].ids[i], frames[f].looks[i]), frames[f].answers[i]) << "frame " << f << " note " << i;
    }
}

TEST(StillElementsTest, WhatTheTableCannotHoldIsNeverStill)
{
    // With room for eight, ids 9 to 12 stay false in all three frames although their looks never
    // change.
    StillElements still(1, 1, 8);
    for (int frame = 0; frame < 3; ++frame) {
        still.BeginFrame();
        for (std::uint64_t id = 1; id <= 12; ++id)
            EXPECT_EQ(still.Note(id, id), frame > 0 && id <= 8) << "frame " << frame << " id " << id;
    }
}

TEST(HashingCanvasTest, EveryArgumentOfEveryCallChangesTheHash)
{
    using Paint = std::function<void(Canvas&, float)>;
    const Color c{0.5f, 0.25f, 1, 1};
    // Each entry lets v reach one argument, or pick between two texts at 8.5, which lies between
    // the 8 and 9 passed below.
    const Paint paints[] = {
        [&](Canvas& k, float v) { k.FillRect({v, 2, 3, 4}, c, 1); },
        [&](Canvas& k, float v) { k.FillRect({1, 2, 3, v}, c, 1); },
        [&](Canvas& k, float v) { k.FillRect({1, 2, 3, 4}, {v, 0.25f, 1, 1}, 1); },
        [&](Canvas& k, float v) { k.FillRect({1, 2, 3, 4}, c, v); },
        [&](Canvas& k, float v) { k.StrokeRect({1, 2, 3, 4}, c, v, 1); },
        [&](Canvas& k, float v) { k.FillCircle(1, v, 3, c); },
        [&](Canvas& k, float v) { k.StrokeCircle(1, 2, 3, {1, 1, 1, v}, 1); },
        [&](Canvas& k, float v) { k.DrawText("ab", 1, 2, v, c); },
        [&](Canvas& k, float v) { k.DrawText(v > 8.5f ? "ab" : "ac", 1, 2, 3, c); },
        [&](Canvas& k, float v) {
            float w = 0, h = 0;
            k.MeasureText(v > 8.5f ? "abcde" : "abcdf", 3, w, h);
        },
        [&](Canvas& k, float v) { k.PushClip({1, 2, v, 4}); },
    };
    auto hash = [](const Paint& paint, float v) {
        HashingCanvas canvas;
        canvas.Reset();
        paint(canvas, v);
        return canvas.value();
    };
    for (std::size_t i = 0; i < std::size(paints); ++i) {
        EXPECT_EQ(hash(paints[i], 8), hash(paints[i], 8)) << i;
        EXPECT_NE(hash(paints[i], 8), hash(paints[i], 9)) << i;
        // Different entries must differ as well: the first two both pass an 8, but in different
        // places of the rectangle.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(hash(paints[i], 8), hash(paints[j], 8)) << i << " and " << j;
    }
}

} // namespace
} // namespace rd

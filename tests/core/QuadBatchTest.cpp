#include "platform/web/QuadBatch.h"

#include <gtest/gtest.h>

namespace rd {
namespace {

TEST(QuadBatchTest, AShapesQuadReachesItsFringePastTheEdgesAndCarriesItsMeasures)
{
    QuadBatch batch;
    batch.SetFringe(2);
    // A rounded outline 20 × 10 about (50, 40), its radius more than its half height.
    batch.AddShape(50, 40, 10, 5, 8, 1.5f, Color(1, 0.5f, 0, 0.25f));
    ASSERT_EQ(batch.Quads(), 1u);
    const QuadBatch::Vertex* v = batch.Vertices();
    const float xs[4] = {38, 62, 62, 38}, ys[4] = {33, 33, 47, 47};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, xs[i]);
        EXPECT_FLOAT_EQ(v[i].y, ys[i]);
        EXPECT_FLOAT_EQ(v[i].u, xs[i] - 50);
        EXPECT_FLOAT_EQ(v[i].v, ys[i] - 40);
        EXPECT_FLOAT_EQ(v[i].halfW, 10);
        EXPECT_FLOAT_EQ(v[i].halfH, 5);
        EXPECT_FLOAT_EQ(v[i].radius, 5);
        EXPECT_FLOAT_EQ(v[i].line, 1.5f);
    }
    // Red, green, blue, alpha in memory order, as the shader's bytes read them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&v[0].rgba);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 64);
}

TEST(QuadBatchTest, ATextsQuadCoversItsPieceAndIsMarkedAsText)
{
    QuadBatch batch;
    batch.AddText(10, 20, 30, 40, 0.25f, 0.5f, 0.75f, 1, Color(1, 1, 1, 1));
    const QuadBatch::Vertex* v = batch.Vertices();
    const float xs[4] = {10, 40, 40, 10}, ys[4] = {20, 20, 60, 60};
    const float us[4] = {0.25f, 0.75f, 0.75f, 0.25f}, vs[4] = {0.5f, 0.5f, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, xs[i]);
        EXPECT_FLOAT_EQ(v[i].y, ys[i]);
        EXPECT_FLOAT_EQ(v[i].u, us[i]);
        EXPECT_FLOAT_EQ(v[i].v, vs[i]);
        EXPECT_LT(v[i].line, 0);
    }
}

TEST(QuadBatchTest, FillsToItsRoomAndStartsEmptyAgain)
{
    QuadBatch batch;
    EXPECT_TRUE(batch.Empty());
    for (std::size_t i = 0; i < QuadBatch::kQuads; ++i) {
        ASSERT_FALSE(batch.Full());
        batch.AddShape(0, 0, 1, 1, 0, 0, Color(1, 1, 1, 1));
    }
    EXPECT_TRUE(batch.Full());
    batch.Clear();
    EXPECT_TRUE(batch.Empty());
}

} // namespace
} // namespace rd

#include "platform/web/QuadBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// How many of the batch's quads hold the point (x, y).
int Covering(const QuadBatch& batch, float x, float y)
{
    int n = 0;
    for (std::size_t q = 0; q < batch.Quads(); ++q) {
        const QuadBatch::Vertex* v = batch.Vertices() + q * 4;
        n += x > v[0].x && x < v[2].x && y > v[0].y && y < v[2].y;
    }
    return n;
}

// The distance of a point from a rounded box's edge, negative inside, as the fragment shader tells it.
float EdgeDistance(float x, float y, float halfW, float halfH, float r)
{
    const float qx = std::abs(x) - halfW + r, qy = std::abs(y) - halfH + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

TEST(QuadBatchTest, AWideOutlinesQuadsCoverItsBandOnceAndLeaveItsMiddleOut)
{
    struct Case {
        float halfW, halfH, radius, line;
        std::size_t quads;
    };
    const Case cases[] = {
        {361, 361, 361, 27, 4}, // a splash's ring
        {200, 80, 12, 4, 4},    // a panel's frame
        {100, 60, 0, 50, 1},    // too thick: no middle worth leaving out
        {20, 20, 20, 2, 1},     // too small
    };
    for (const Case& c : cases) {
        QuadBatch batch;
        batch.SetFringe(2);
        batch.AddShape(500, 400, c.halfW, c.halfH, c.radius, c.line, Color(1, 0, 0, 1));
        ASSERT_EQ(batch.Quads(), c.quads) << c.halfW << " x " << c.halfH;
        for (std::size_t q = 0; q < batch.Quads(); ++q) {
            const QuadBatch::Vertex* v = batch.Vertices() + q * 4;
            EXPECT_FLOAT_EQ(v[0].u, v[0].x - 500);
            EXPECT_FLOAT_EQ(v[2].v, v[2].y - 400);
        }
        int hollow = 0;
        for (float y = -c.halfH - 3; y <= c.halfH + 3; y += 1.7f) {
            for (float x = -c.halfW - 3; x <= c.halfW + 3; x += 1.3f) {
                const float d = EdgeDistance(x, y, c.halfW, c.halfH, c.radius);
                const int covering = Covering(batch, 500 + x, 400 + y);
                // Within the band and its smoothing (a pixel each side), exactly one quad.
                if (d < 1 && d > -c.line - 1) {
                    ASSERT_EQ(covering, 1) << x << ", " << y;
                }
                ASSERT_LE(covering, 1) << x << ", " << y;
                hollow += d < -c.line - 1 && covering == 0;
            }
        }
        EXPECT_EQ(hollow > 0, c.quads == 4) << c.halfW << " x " << c.halfH;
    }
}

TEST(QuadBatchTest, FillsToItsRoomAndStartsEmptyAgain)
{
    QuadBatch batch;
    EXPECT_TRUE(batch.Empty());
    while (!batch.Full())
        batch.AddShape(0, 0, 100, 100, 0, 1, Color(1, 1, 1, 1));
    EXPECT_EQ(batch.Quads(), QuadBatch::kQuads);
    batch.Clear();
    EXPECT_TRUE(batch.Empty());
}

} // namespace
} // namespace rd

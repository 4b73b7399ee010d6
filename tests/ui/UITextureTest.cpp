/*
 * Checks how a fill amount outside 0 to 1 is clamped and which rectangle of the texture is left
 * filled.
 */
#include "core/GameObject.h"
#include "support/EngineFixture.h"
#include "ui/UITexture.h"

#include <limits>

namespace rd {
namespace {

using UITextureTest = EngineFixture;

TEST_F(UITextureTest, FillAmountIsClampedAndFillsFromTheLeftOrBottom)
{
    UITexture* bar = GameObject::Create("imgStar")->AddComponent<UITexture>();
    bar->size = {400, 40};
    struct Case {
        float fill;
        UITexture::FillDirection direction;
        float clamped;
        UITexture::Area area;
    };
    using D = UITexture::FillDirection;
    // NaN compares false with every number, so plain range checks can let it through; it has to
    // count as an empty bar.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bar is centred on its origin, spanning -200 to 200 and -20 to 20. A fill of 0.25 keeps
    // 400 * 0.25 = 100 units from the left edge, ending at -100.
    const Case cases[] = {
        {0.25f, D::Horizontal, 0.25f, {{-200, -20}, {-100, 20}}},
        {1, D::Horizontal, 1, {{-200, -20}, {200, 20}}},
        {0, D::Horizontal, 0, {{-200, -20}, {-200, 20}}},
        {1.7f, D::Horizontal, 1, {{-200, -20}, {200, 20}}},
        {-0.3f, D::Horizontal, 0, {{-200, -20}, {-200, 20}}},
        {nan, D::Horizontal, 0, {{-200, -20}, {-200, 20}}},
        {0.5f, D::Vertical, 0.5f, {{-200, -20}, {200, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        bar->fillAmount = c.fill;
        bar->fillDirection = c.direction;
        EXPECT_EQ(bar->ClampedFillAmount(), c.clamped);
        UITexture::Area area = bar->FilledArea();
        EXPECT_EQ(area.min, c.area.min);
        EXPECT_EQ(area.max, c.area.max);
    }
}

} // namespace
} // namespace rd

#include "ui/UITexture.h"

namespace rd {

float UITexture::ClampedFillAmount() const
{
    // Written so that NaN fails every comparison and ends up empty rather than full.
    if (!(fillAmount > 0))
        return 0;
    return fillAmount < 1 ? fillAmount : 1;
}

UITexture::Area UITexture::FilledArea() const
{
    float fill = ClampedFillAmount();
    Vector2 low{-size.x * 0.5f, -size.y * 0.5f};
    Vector2 high{size.x * 0.5f, size.y * 0.5f};
    if (fillDirection == FillDirection::Horizontal)
        high.x = low.x + size.x * fill;
    else
        high.y = low.y + size.y * fill;
    return {low, high};
}

} // namespace rd

/*
 * Shows loading progress as a percentage and a bar, with one random help picture that is switched
 * off again when the screen hides.
 */
#include "screens/UILoading.h"

#include "core/Format.h"
#include "core/Random.h"

namespace rd {

void UILoading::Awake() { uiType = UITYPE::UILoading; }

void UILoading::Show(bool bShow)
{
    UIBase::Show(bShow);
    if (!bShow)
        for (auto& help : objHelp)
            if (GameObject* o = help.Get())
                o->SetActive(false);
}

void UILoading::showLoadingImage()
{
    // Without pictures there is no valid index to draw.
    if (objHelp.empty())
        return;
    int r = Random::Range(0, static_cast<int>(objHelp.size()));
    for (std::size_t i = 0; i < objHelp.size(); ++i)
        if (GameObject* o = objHelp[i].Get())
            o->SetActive(static_cast<int>(i) == r);
}

// A progress of 0.45 gives "45%" and a bar filled to 0.45.
void UILoading::SetProgress(float progress)
{
    if (Label* label = labelLoading.Get())
        label->SetText(FormatN0(static_cast<double>(progress) * 100.0) + "%");
    if (UITexture* bar = imgStar.Get())
        bar->fillAmount = progress;
}

} // namespace rd

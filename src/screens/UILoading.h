#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "screens/UIBase.h"
#include "ui/Label.h"
#include "ui/UITexture.h"

#include <vector>

namespace rd {

// The loading screen shown during every scene change: a percentage, a bar and one help picture.
class UILoading : public UIBase {
public:
    Ref<Label> labelLoading;
    Ref<UITexture> imgStar;
    std::vector<Ref<GameObject>> objHelp;

    void Show(bool bShow) override;
    // Shows one help picture, drawn at random.
    void showLoadingImage();
    // "{0:N0}%" and the bar's fill, for a progress 0..1.
    void SetProgress(float progress);

protected:
    void Awake() override;
};

} // namespace rd

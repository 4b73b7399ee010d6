#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "screens/UIBase.h"
#include "ui/InputField.h"
#include "ui/Label.h"

#include <array>

namespace rd {

// The lobby screen: best score, nickname, the three ways into a battle, ranking and outside pages.
class UIGameStart : public UIBase {
public:
    Ref<Label> labelBestScore;
    Ref<GameObject> panelNickName;
    Ref<InputField> uiInput;
    Ref<Label> labelNickName;
    Ref<Label> labelHalfStage;
    Ref<Label> labelHalfStage2;
    Ref<GameObject> panelGameStart;
    Ref<GameObject> panelQuickStart;

    void OnClickGameStart();
    void OnClickStartYes();
    void OnClickStartNo();
    void OnClickStartJust();
    void OnClickRank();
    void OnSubmitNickName();
    void OnClickEnterNickName();
    void OnClickCloseNickName();
    void OnClickChangeNickName();
    void OnClickFaceBook();
    void OnClickGameUrl();

    void Show(bool bShow) override;
    bool OnEscape() override;
    // Loads the play scene behind the loading screen and brings up the battle screen.
    Routine StartGame();

    // The proposed nicknames of a language.
    static const std::array<const char*, 20>& RandomNames(int language);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void ShowBestScore();
    void Click();
    void SetNickName(const std::string& name);
    void AskToContinue();
    void StartBattle();
};

} // namespace rd

#pragma once
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Routine.h"

namespace rd {

// The start scene: asks for the language at the very first launch, shows the logo and loads the
// lobby.
class GameStart : public Component {
public:
    Ref<GameObject> logo;
    // The backdrop behind the logo.
    Ref<GameObject> background;
    // The language choice.
    Ref<GameObject> panelLanguage;

    void OnLanguage_Korean();
    void OnLanguage_English();

protected:
    void Awake() override;

private:
    void ChooseLanguage(int language);
    Routine StartLobby();
};

} // namespace rd

#pragma once
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"
#include "screens/UIBase.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Label.h"

namespace rd {

// The options panel over the lobby or the battle: sound, placement mode, language, the device id,
// help, signing in and out of the games service, and in a battle the way back to the lobby.
class UIOption : public UIBase {
public:
    Ref<LocalizationManager> labelSound;
    Ref<LocalizationManager> labelType;
    Ref<LocalizationManager> labelLanguage;
    Ref<Label> labelID;
    // The account button's caption: what a press does, sign out or sign in.
    Ref<LocalizationManager> labelAccount;
    // The confirmation of the return to the lobby.
    Ref<GameObject> objHome;
    // Slide of the panel: forwards brings it out.
    Ref<Tween> tweenOption;
    // The help panel, moved by its position tween.
    Ref<Tween> panelHelpMenu;
    // The panel or the help panel is out.
    bool openScreen = false;

    void OnClickOption(bool goHome);
    void OnClickOptionClose();
    void OnClickSound();
    void OnClickOptionType();
    void OnClickOptionLanguage();
    void OnClickOptionHome();
    void OnClickOptionHomeClose();
    void OnClickLobby();
    void OnClickHelp();
    void OnClickHelpClose();
    // Signs the player out of the games service, or in when nobody is signed in.
    void OnClickAccount();
    // Sets the account button's caption by whether the player is signed in now.
    void ShowAccount();

    bool OnEscape() override;

    // Texts of the three option labels for a language (0 Korean, 1 English).
    static const char* SoundText(int language, bool on);
    static const char* TypeText(int language, int dragType);
    static const char* LanguageText(int language);

protected:
    void Awake() override;

private:
    void Init();
    void Click();
    void PutAway();
    GameObject* HelpPanel() const;
    // Holds the battle still while the panel is out over it.
    void HoldBattle();

    // The panel is out (openScreen also marks a help that stayed away).
    bool panelOut = false;
};

} // namespace rd

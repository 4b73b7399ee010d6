/*
 * Hands the resources a builder that assembles the lobby: the main buttons first, then three modal
 * panels for the nickname, the quick-start question and the plain quick start. Presses go to
 * methods of the UIGameStart component on the root, except for sign-in and achievements, which go
 * to the games service. The builder stores in that component the labels, the input field and the
 * panels it works with, and activates the root only when all of them are set.
 */
#include "content/LobbyLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "ui/Sprite.h"
#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "screens/UIGameStart.h"
#include "services/GooglePlayGameInfo.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Label.h"

namespace rd {

namespace {
// The games service is a launch-wide manager, looked up when the control is used.
void SignIn()
{
    // Managers creates the service after the screen manager, so it may not exist yet when a screen
    // is built. Looking it up at the press avoids keeping an early null; without a service the
    // press does nothing.
    if (GooglePlayGameInfo* games = GooglePlayGameInfo::Inst())
        games->SignIn();
}

void ShowAchievements()
{
    if (GooglePlayGameInfo* games = GooglePlayGameInfo::Inst())
        games->OnClickAchievements();
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIGameStart", parent);
    // Stays inactive while it is assembled, so that UIGameStart is not active with unset labels or
    // panels.
    root->SetActive(false);
    Widgets::AddPanel(root, "background", {}, Widgets::fullScreen, Widgets::fullScreen, Palette::backdrop);
    auto* screen = root->AddComponent<UIGameStart>();
    using S = UIGameStart;

    Widgets::AddLabel(root, "title", {0, 440, 0}, "[FFC107]RANDOM[-] DEFENCE", 64)->maxWidth = 2 * Widgets::safeHalfWidth;
    screen->labelBestScore = Widgets::AddLabel(root, "labelBestScore", {0, 320, 0}, "Best Score : 0", 38);
    screen->labelBestScore->maxWidth = 2 * Widgets::safeHalfWidth;
    // Gets no caption, as its text is the player's name and not a translated word; the label below
    // is a child of the button and is kept by the screen.
    Button* name = Widgets::AddButton(root, "btnNickName", {0, 230, 0}, 420, 70, Widgets::Call(screen, &S::OnClickChangeNickName),
                                      {}, Palette::buttonGrey);
    screen->labelNickName = Widgets::AddLabel(name->gameObject(), "labelNickName", {}, "GUEST", 34);
    // The button's 420 less 24, which leaves 12 on either side of a long name.
    screen->labelNickName->maxWidth = 396;

    Widgets::Caption(Widgets::AddButton(root, "btnStart", {0, -60, 0}, 420, 120, Widgets::Call(screen, &S::OnClickGameStart), {},
                               Palette::buttonGreen),
            "게임 시작", "START", 48);
    Widgets::Caption(Widgets::AddButton(root, "btnRank", {0, -210, 0}, 420, 90, Widgets::Call(screen, &S::OnClickRank), {},
                               Palette::buttonBlue),
            "랭킹", "RANKING");
    // The small buttons come in pairs at -110 and 110. At 200 wide they cover -210 to -10 and 10
    // to 210, so a pair lines up with the 420 of the wide buttons and keeps a gap of 20.
    Widgets::Caption(Widgets::AddButton(root, "btnSignIn", {-110, -330, 0}, 200, 80, SignIn, {}, Palette::buttonGrey), "로그인",
            "SIGN IN", 28);
    Widgets::Caption(Widgets::AddButton(root, "btnAchievements", {110, -330, 0}, 200, 80, ShowAchievements, {},
                               Palette::buttonGrey),
            "업적", "AWARDS", 28);
    Widgets::Caption(Widgets::AddButton(root, "btnStore", {-110, -470, 0}, 200, 70, Widgets::Call(screen, &S::OnClickGameUrl), {},
                               Palette::buttonGrey),
            "스토어", "STORE", 26);
    Widgets::Caption(Widgets::AddButton(root, "btnSocial", {110, -470, 0}, 200, 70, Widgets::Call(screen, &S::OnClickFaceBook), {},
                               Palette::buttonGrey),
            "소식", "NEWS", 26);

    GameObject* nick = Widgets::AddModal(root, "panelNickName", 2 * Widgets::safeHalfWidth, 380);
    Widgets::AddLocalized(nick, "title", {0, 130, 0}, "닉네임", "NICKNAME", 36);
    Sprite* field = Widgets::AddPanel(nick, "uiInput", {0, 30, 0}, 480, 80, Palette::slot, "roundPanel");
    // The sprite, touch area, button and input field share one object. The touch area repeats the
    // sprite's size, so both numbers must change together.
    field->gameObject()->AddComponent<BoxCollider>()->size = {480, 80, 1};
    // The controls of all three panels are set to depth 2, while the lobby's own buttons keep what
    // AddButton gives them. A control added to a panel needs the same line.
    field->gameObject()->AddComponent<Button>()->depth = 2;
    auto* input = field->gameObject()->AddComponent<InputField>();
    input->label = Widgets::AddLabel(field->gameObject(), "text", {}, "", 34);
    input->label->maxWidth = 456;
    input->maxLength = 12;
    // The field keeps this callback, so it holds a Ref and not a bare pointer: a submit after the
    // screen is gone finds null and does nothing. The submitted text is not passed on to the
    // screen.
    input->onSubmit = [ref = Ref<S>(screen)](const std::string&) {
        if (S* s = ref.Get())
            s->OnSubmitNickName();
    };
    screen->uiInput = input;
    // "OK" reads the same in both languages, so it is given directly, while the close button gets
    // a translated caption.
    Button* ok = Widgets::AddButton(nick, "btnOk", {-120, -110, 0}, 200, 80, Widgets::Call(screen, &S::OnClickEnterNickName),
                                    "OK", Palette::buttonGreen);
    ok->depth = 2;
    Button* close = Widgets::AddButton(nick, "btnClose", {120, -110, 0}, 200, 80,
                                       Widgets::Call(screen, &S::OnClickCloseNickName), {}, Palette::buttonGrey);
    close->depth = 2;
    Widgets::Caption(close, "닫기", "CLOSE");
    // The panel keeps the active state AddModal gave it; the two panels below are switched off
    // here.
    screen->panelNickName = nick;

    GameObject* question = Widgets::AddModal(root, "panelGameStart", 2 * Widgets::safeHalfWidth, 360);
    Widgets::AddLocalized(question, "title", {0, 110, 0}, "빠른 시작", "QUICK START", 36);
    // The stage number is only a starting text; the screen holds the label in order to replace it.
    // The plain quick-start panel has its own label, labelHalfStage2, so both need updating.
    screen->labelHalfStage = Widgets::AddLabel(question, "labelHalfStage", {0, 30, 0}, "STAGE : 10", 40);
    Button* yes = Widgets::AddButton(question, "btnYes", {-120, -100, 0}, 200, 80, Widgets::Call(screen, &S::OnClickStartYes),
                                     {}, Palette::buttonGreen);
    yes->depth = 2;
    Widgets::Caption(yes, "예", "YES");
    Button* no = Widgets::AddButton(question, "btnNo", {120, -100, 0}, 200, 80, Widgets::Call(screen, &S::OnClickStartNo), {},
                                    Palette::buttonGrey);
    no->depth = 2;
    Widgets::Caption(no, "아니오", "NO");
    question->SetActive(false);
    screen->panelGameStart = question;

    // The variant without a choice: one start button in place of yes and no, with its own handler.
    GameObject* quick = Widgets::AddModal(root, "panelQuickStart", 2 * Widgets::safeHalfWidth, 360);
    Widgets::AddLocalized(quick, "title", {0, 110, 0}, "빠른 시작", "QUICK START", 36);
    screen->labelHalfStage2 = Widgets::AddLabel(quick, "labelHalfStage2", {0, 30, 0}, "STAGE : 10", 40);
    Button* go = Widgets::AddButton(quick, "btnStartJust", {0, -100, 0}, 300, 80, Widgets::Call(screen, &S::OnClickStartJust),
                                    {}, Palette::buttonGreen);
    go->depth = 2;
    Widgets::Caption(go, "시작", "START");
    quick->SetActive(false);
    screen->panelQuickStart = quick;

    // Must stay last, after every reference and handler above is in place.
    root->SetActive(true);
    return root;
}
} // namespace

void LobbyLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd

/*
 * Builds the achievements screen and registers it as a template. Build makes the root and its
 * modal frame, fills the screen's rows through BuildRow, and hands the labels and rows to the
 * UIAchievement component, which works on them from then on.
 */
#include "content/AchievementLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "screens/UIAchievement.h"
#include "sound_language/GameTexts.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {

namespace {
// Above the lobby and the options gear, below the message box, as the ranking.
constexpr int kCoverDepth = 10;
constexpr float kRowWidth = 540;
constexpr float kRowHeight = 64;
// Ten more than the row height, which leaves a gap of 10 between rows.
constexpr float kRowDistance = 74;
constexpr float kFirstRow = 330;

Label* Text(GameObject* row, const char* name, float x, float width, int fontSize)
{
    Label* label = Widgets::AddLabel(row, name, {x, 0, 0}, "", fontSize);
    label->maxWidth = width;
    return label;
}

UIAchievement::Row BuildRow(GameObject* frame, std::size_t i)
{
    // Rows run downwards from kFirstRow: row 2 sits at 330 - 74 * 2 = 182. More rows than fit
    // above the close button at -455 would need a smaller distance.
    Sprite* face = Widgets::AddPanel(frame, "row" + std::to_string(i), {0, kFirstRow - kRowDistance * static_cast<float>(i), 0},
                                     kRowWidth, kRowHeight, UIAchievement::openFace, "roundPanel");
    GameObject* row = face->gameObject();
    Sprite* check = Widgets::AddPanel(row, "imgCheck", {-230, 0, 0}, 44, 44, Palette::accent, "check");
    Sprite* open = Widgets::AddPanel(row, "imgOpen", {-230, 0, 0}, 36, 36, UIAchievement::openText, "ring");
    // Filled by position, so the order here must follow the fields of Row. Both marks sit at the
    // same place, left of the texts.
    return {face, Text(row, "labelStage", -50, 240, 30), Text(row, "labelState", 165, 170, 26), check->gameObject(),
            open->gameObject()};
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIAchievement", parent);
    // Stays inactive until the last widget is attached, so the screen never becomes active half
    // built.
    root->SetActive(false);
    auto* screen = root->AddComponent<UIAchievement>();

    GameObject* frame = Widgets::AddModal(root, "frame", 2 * Widgets::safeHalfWidth, 1080, kCoverDepth);
    Widgets::AddLocalized(frame, "title", {0, 470, 0}, GameTexts::awards.korean, GameTexts::awards.english, 40);
    screen->labelCount = Widgets::AddLabel(frame, "labelCount", {0, 410, 0}, "", 30);
    screen->labelCount->maxWidth = kRowWidth;
    screen->labelCount->color = Palette::accent;
    for (std::size_t i = 0; i < screen->rows.size(); ++i)
        screen->rows[i] = BuildRow(frame, i);

    Button* close = Widgets::AddButton(frame, "btnClose", {0, -455, 0}, 300, 80,
                                       Widgets::Call(screen, &UIAchievement::OnClickClose), {}, Palette::buttonRed);
    // One above the frame's own depth, since the button lies on the modal.
    close->depth = kCoverDepth + 1;
    Widgets::Caption(close, "닫기", "CLOSE");

    root->SetActive(true);
    return root;
}
} // namespace

void AchievementLayout::Register() { Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); }); }

} // namespace rd

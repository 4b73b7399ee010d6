#include "content/RankLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "screens/RankItem.h"
#include "screens/UIRank.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"
#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"
#include "ui/UIWrapContentExt.h"

namespace rd {

namespace {
// Above the lobby and the options gear, below the message box.
constexpr int kCoverDepth = 10;
constexpr float kRowWidth = 540;
constexpr float kRowHeight = 62;
constexpr int kRowDistance = 70;
constexpr Vector2 kWindow{560, 740};

// A column's text stays inside its width: a name is cut with an ellipsis, a number shrinks.
Label* Column(GameObject* row, const char* name, float x, float width, Label::Alignment alignment, Label::Overflow overflow)
{
    Label* label = Widgets::AddLabel(row, name, {x, 0, 0}, "", 28);
    label->size = {width, kRowHeight};
    label->alignment = alignment;
    label->maxWidth = width;
    label->overflow = overflow;
    return label;
}

// A row is a touch area of its own so that a press on it drags the list rather than the cover.
GameObject* BuildRow(GameObject* parent)
{
    Button* touch = Widgets::AddButton(parent, "RankItem", {}, kRowWidth, kRowHeight, {}, {}, Palette::buttonGrey);
    touch->depth = kCoverDepth + 1;
    GameObject* row = touch->gameObject();
    row->SetActive(false);
    auto* item = row->AddComponent<RankItem>();
    Sprite* mine = Widgets::AddPanel(row, "imgMyRank", {}, kRowWidth, kRowHeight, Palette::accent, "button");
    // Faint enough over the row's face that white text still reads.
    mine->color.a = 0.25f;
    mine->gameObject()->SetActive(false);
    item->imgMyRank = mine->gameObject();
    item->labelRank = Column(row, "labelRank", -215, 90, Label::Alignment::Center, Label::Overflow::Shrink);
    item->labelName = Column(row, "labelName", -35, 250, Label::Alignment::Left, Label::Overflow::Ellipsis);
    item->labelScore = Column(row, "labelScore", 180, 160, Label::Alignment::Right, Label::Overflow::Shrink);
    return row;
}

GameObject* Build(GameObject* parent)
{
    GameObject* root = GameObject::Create("UIRank", parent);
    root->SetActive(false);
    auto* screen = root->AddComponent<UIRank>();
    screen->rankItem = RankLayout::rowPath;

    GameObject* frame = Widgets::AddModal(root, "frame", 2 * Widgets::safeHalfWidth, 1080, kCoverDepth);
    Widgets::AddLocalized(frame, "title", {0, 485, 0}, "랭킹", "RANKING", 40);
    screen->labelRank = Widgets::AddLabel(frame, "labelRank", {0, 425, 0}, "MY RANK : 0", 32);
    screen->labelRank->maxWidth = 560;
    screen->labelRankLoad = Widgets::AddLabel(frame, "labelRankLoad", {0, -398, 0}, "", 26);
    LocalizationManager* offline = Widgets::AddLocalized(frame, "labelOffline", {0, -432, 0},
                                                         "오프라인: 서버에 연결할 수 없습니다", "OFFLINE: THE SERVER CANNOT BE REACHED", 24);
    if (Label* line = offline->label.Get())
        line->maxWidth = kWindow.x;
    offline->gameObject()->SetActive(false);
    screen->objOffline = offline->gameObject();

    GameObject* view = GameObject::Create("ScrollView", frame);
    view->localPosition = {0, 0, 0};
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipSize = kWindow;
    view->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;

    GameObject* grid = GameObject::Create("Grid", view);
    // The first row's centre sits half a row below the window's top edge.
    grid->localPosition = {0, kWindow.y * 0.5f - kRowDistance * 0.5f, 0};
    auto* list = grid->AddComponent<UIWrapContentExt>();
    list->itemSize = kRowDistance;
    list->cullContent = true;
    screen->content = list;

    Button* close = Widgets::AddButton(frame, "btnClose", {0, -495, 0}, 300, 70, Widgets::Call(screen, &UIRank::OnClickClose),
                                       {}, Palette::buttonRed);
    close->depth = kCoverDepth + 1;
    Widgets::Caption(close, "닫기", "CLOSE");

    root->SetActive(true);
    return root;
}
} // namespace

void RankLayout::Register()
{
    Resources::RegisterTemplate(path, [](GameObject* parent) { return Build(parent); });
    Resources::RegisterTemplate(rowPath, [](GameObject* parent) { return BuildRow(parent); });
}

} // namespace rd

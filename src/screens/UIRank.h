#pragma once
#include "core/Ref.h"
#include "core/Routine.h"
#include "screens/UIBase.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace rd {

class GameObject;
class Label;
class UIWrapContentExt;

// The ranking screen: the player's rank in a header line and the server's ranking in a scrolling
// list of recycled rows, fetched afresh every time the screen shows.
class UIRank : public UIBase {
public:
    // Rows cloned from the row template, whatever the length of the ranking.
    static constexpr int kRows = 20;

    // The scrolling list.
    Ref<UIWrapContentExt> content;
    // Template path of one row (carries a RankItem).
    std::string rankItem;
    // "MY RANK : {0}"
    Ref<Label> labelRank;
    // The loading text.
    Ref<Label> labelRankLoad;
    // The line under the loading text that says the ranking cannot be reached: shown from a fetch's
    // first failed attempt until an answer comes.
    Ref<GameObject> objOffline;
    bool isLoading = false;
    float loadingTime = 0;
    int count = 0;
    std::string strLoad;

    // Shows or hides the screen; showing fetches the ranking and refreshes the list.
    void Show(bool bShow) override;
    // Closes the screen.
    void OnClickClose();
    // Whether the ranking has an entry at a real index.
    bool OnCheckContent(int realIndex) const;
    // Fills a row with the entry at its real index.
    void OnInitializeItem(GameObject* item, int wrapIndex, int realIndex);
    // The back key closes the screen, and does nothing more.
    bool OnEscape() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void init();
    void RefreshList();
    void StartFetch();
    void ShowOffline(bool offline);
    Routine GetFilelist();
    // False when the header's rank is not a number; the building stops there.
    bool SetFilelist(const nlohmann::json& answer);
};

} // namespace rd

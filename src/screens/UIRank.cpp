/*
 * Fetches the ranking from the server and shows it through a fixed set of recycled rows. Awake
 * clones the rows and hands the list two callbacks, then a coroutine asks the server until an
 * answer with text arrives. The parsed answer goes into PlayerData's rankList, which the callbacks
 * read whenever the list checks an index or fills a row. While isLoading is set, Update animates
 * the loading text.
 */
#include "screens/UIRank.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/HttpClient.h"
#include "core/Platform.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "data/PlayerData.h"
#include "screens/RankItem.h"
#include "services/Global.h"
#include "sound_language/AudioManager.h"
#include "ui/Label.h"
#include "ui/UIWrapContentExt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rd {

namespace {

constexpr std::array<const char*, 4> kLoadingTexts{"LOADING", "LOADING.", "LOADING..", "LOADING..."};
// An empty answer is asked again, first after a second, then twice as long each time up to this.
constexpr float kFirstRetry = 1;
constexpr float kLongestRetry = 30;

void SetLabel(const Ref<Label>& label, const std::string& text)
{
    if (Label* l = label.Get())
        l->SetText(text);
}

// A string comes back as it is and other values as their JSON text, so "7" and 7 both give 7. A
// missing key, a null or an element that is not an object gives an empty string.
std::string Text(const nlohmann::json& element, const char* key)
{
    if (!element.is_object())
        return {};
    auto it = element.find(key);
    if (it == element.end() || it->is_null())
        return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// "score" of an element: -1 when absent, null or not a whole number, so the element is skipped.
std::int32_t Score(const nlohmann::json& element)
{
    if (!element.is_object())
        return -1;
    auto it = element.find("score");
    // The range is tested before the conversion, as a larger number would not survive it:
    // 3000000000 gives -1. A score sent as text, such as "120", gives -1 as well.
    if (it == element.end() || !it->is_number_integer() || *it > INT32_MAX || *it < INT32_MIN)
        return -1;
    return it->get<std::int32_t>();
}

} // namespace

void UIRank::Awake()
{
    uiType = UITYPE::UIRank;
    init();
    StartFetch();
}

void UIRank::init()
{
    UIWrapContentExt* list = content.Get();
    if (!list)
        return;
    for (int i = 0; i < kRows; ++i) {
        GameObject* row = Resources::Instantiate(rankItem, list->gameObject());
        // A row that cannot be made ends the cloning, and the list goes on with the rows it
        // already has.
        if (!row)
            break;
        row->localPosition = Vector3::Zero();
        row->localScale = Vector3::One();
        row->SetActive(true);
    }
    // The callbacks hold a Ref instead of a bare pointer and look the screen up at each call, so
    // they do nothing once it is gone.
    list->onInitializeItem = [self = Ref<UIRank>(this)](GameObject* item, int wrapIndex, int realIndex) {
        if (UIRank* rank = self.Get())
            rank->OnInitializeItem(item, wrapIndex, realIndex);
    };
    list->onCheckItem = [self = Ref<UIRank>(this)](int realIndex) {
        UIRank* rank = self.Get();
        return rank && rank->OnCheckContent(realIndex);
    };
    RefreshList();
}

void UIRank::OnEnable()
{
    StartFetch();
    RefreshList();
}

void UIRank::Show(bool bShow)
{
    UIBase::Show(bShow);
    if (!bShow)
        return;
    StartFetch();
    RefreshList();
}

void UIRank::RefreshList()
{
    if (UIWrapContentExt* list = content.Get()) {
        list->FirstTime(true);
        list->SortAlphabetically();
        list->UpdateContent();
    }
}

// Starts a fetch only while the object is active in the hierarchy. Awake, OnEnable and Show all
// come through here, so the test sits in one place.
void UIRank::StartFetch()
{
    if (gameObject()->activeInHierarchy())
        StartRoutine(GetFilelist());
}

Routine UIRank::GetFilelist()
{
    std::string address = fmt::format("{0}ReceiveAll/?account={1}", Global::urls, UrlEncode(Global::Account()));
    isLoading = true;
    float retry = kFirstRetry;
    std::shared_ptr<HttpRequest> request;
    for (;;) {
        request = Engine::Current().platform().Http().Get(address);
        co_await request;
        if (!request->Text().empty())
            break;
        Debug::Log("Null error");
        ShowOffline(true);
        // Asking again at once would flood a server that is down; the screen waits instead.
        co_await Seconds{retry};
        // The waits run 1, 2, 4, 8, 16 and then 30 seconds, since doubling 16 gives 32 and is cut
        // to the limit.
        retry = std::min(retry * 2, kLongestRetry);
    }
    ShowOffline(false);
    SetLabel(labelRankLoad, "");
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so ends in the warning below.
    nlohmann::json answer = nlohmann::json::parse(request->Text(), nullptr, false);
    if (!answer.is_array()) {
        Debug::LogWarning("ReceiveAll: the answer is not a JSON array");
        co_return;
    }
    if (!SetFilelist(answer))
        co_return;
    isLoading = false;
    SetLabel(labelRankLoad, "");
}

void UIRank::ShowOffline(bool offline)
{
    if (GameObject* line = objOffline.Get())
        line->SetActive(offline);
}

// Rebuilds rankList from the answer. Element 0 describes the asking player and the others are the
// ranking, in the order the server sent them.
bool UIRank::SetFilelist(const nlohmann::json& answer)
{
    PlayerData* player = PlayerData::Inst();
    if (!player)
        return false;
    player->rankList.clear();
    for (std::size_t k = 0; k < answer.size(); ++k) {
        const nlohmann::json& element = answer[k];
        UserInfo entry;
        entry.nickname = Text(element, "nickname");
        entry.score = Score(element);
        // The rank is the entry's place among those kept, so a skipped element leaves no gap:
        // after a header, a good, a bad and a good element, the good ones rank 1 and 2.
        entry.rank = static_cast<std::int32_t>(player->rankList.size()) + 1;
        // This applies to the header too: without a valid score, the rank label and userInfo.rank
        // keep their earlier values.
        if (entry.score < 0)
            continue;
        if (k != 0) {
            player->rankList.push_back(std::move(entry));
            continue;
        }
        // The header is the asking player: "account" carries the rank.
        std::string rank = Text(element, "account");
        SetLabel(labelRank, fmt::format("MY RANK : {0}", rank));
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(rank.data(), rank.data() + rank.size(), value);
        // The whole text must be a number. For "12a" from_chars reads 12 without an error, and
        // only the comparison with the end rejects it.
        if (rank.empty() || error != std::errc{} || end != rank.data() + rank.size()) {
            Debug::LogWarning("ReceiveAll: the rank \"" + rank + "\" is not a number");
            return false;
        }
        player->userInfo.rank = value;
    }
    RefreshList();
    return true;
}

bool UIRank::OnCheckContent(int realIndex) const
{
    PlayerData* player = PlayerData::Inst();
    return player && realIndex >= 0 && realIndex < static_cast<int>(player->rankList.size());
}

// The passed check proves both that PlayerData exists and that the index is in range, so the
// lookup below needs no test of its own.
void UIRank::OnInitializeItem(GameObject* item, int, int realIndex)
{
    if (!item || !OnCheckContent(realIndex))
        return;
    if (RankItem* row = item->GetComponent<RankItem>())
        row->SetItem(PlayerData::Inst()->rankList[static_cast<std::size_t>(realIndex)]);
}

void UIRank::Update()
{
    if (isLoading) {
        // loadingTime starts at 0, so the first text appears on the first frame of loading. After
        // that a step comes every half second, and the four texts repeat about every two seconds.
        loadingTime -= Time::deltaTime;
        if (loadingTime <= 0) {
            loadingTime = 0.5f;
            strLoad = kLoadingTexts[static_cast<std::size_t>(count)];
            // The remainder keeps count within 0 to 3, which the array index above depends on.
            count = (count + 1) % static_cast<int>(kLoadingTexts.size());
            SetLabel(labelRankLoad, strLoad);
        }
    }
}

bool UIRank::OnEscape()
{
    if (!isShow())
        return false;
    Show(false);
    return true;
}

void UIRank::OnClickClose()
{
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
    Show(false);
}

} // namespace rd

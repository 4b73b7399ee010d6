/*
 * Talks to the score server over HTTP: a log entry and a version check at start-up, and sending or
 * fetching the best score on request. Each exchange is a routine that suspends until its request
 * is done and then logs the outcome. Awake has to fix the base address first, because the routes
 * are appended to it. A higher fetched score goes to the settings store, then to the live player
 * object and the lobby label; a newer server version leads to a message box that opens the store
 * page or quits.
 */
#include "services/Global.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/HttpClient.h"
#include "core/Platform.h"
#include "core/SettingsStore.h"
#include "data/ClientInfo.h"
#include "data/PlayerData.h"
#include "screens/UIGameStart.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "services/GameConfig.h"
#include "ui/Label.h"

#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace rd {

namespace {

HttpClient& Http() { return Engine::Current().platform().Http(); }

// Reads the live player object, not the stored setting, and gives 0 while no such object exists.
std::int32_t BestScore()
{
    PlayerData* player = Engine::FindObjectOfType<PlayerData>();
    return player ? player->bestScore : 0;
}

// "score" of a Receive answer: -1 when absent or null, nothing when it is not an int.
std::optional<long long> ReadScore(const std::string& text)
{
    // Parsing does not throw; a discarded result is no object either, so the one check below
    // covers broken text as well.
    nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    if (!answer.is_object()) {
        Debug::LogWarning("Receive: the answer is not a JSON object");
        return std::nullopt;
    }
    auto it = answer.find("score");
    // With -1 a missing score never beats a stored score of 0 or more, so Receive leaves the
    // record alone.
    if (it == answer.end() || it->is_null())
        return -1;
    // The type is tested before the range. 2147483647 passes and 2147483648 does not; 12.0 is
    // refused too, as JSON reads it as a float.
    if (!it->is_number_integer() || *it > std::numeric_limits<std::int32_t>::max() ||
        *it < std::numeric_limits<std::int32_t>::min()) {
        Debug::LogWarning("Receive: \"score\" is not a whole number: " + it->dump());
        return std::nullopt;
    }
    return it->get<long long>();
}

} // namespace

void Global::Awake()
{
    // The language stays unstored until the player picks one; the placement mode defaults to 0.
    if (SettingsStore::HasKey("Language"))
        language = SettingsStore::GetInt("Language");
    // Unlike the language, the default is written back, so the key exists from the first start on.
    if (SettingsStore::HasKey("DragType")) {
        dragType = SettingsStore::GetInt("DragType");
    } else {
        dragType = 0;
        SettingsStore::SetInt("DragType", 0);
    }
    urls = GameConfig::Get("serverUrl");
    // Routes are appended bare: without the slash "host" and "Send" would join to "hostSend".
    if (!urls.empty() && urls.back() != '/')
        urls += '/';
    // Both routines build their address from urls, so they start only after it is complete.
    // Neither waits for the other.
    StartRoutine(SendLog("Game in"));
    StartRoutine(ReceiveVersion());
}

std::string Global::Account() { return Engine::Current().platform().DeviceUniqueIdentifier(); }

void Global::OnClickSend() { StartRoutine(Send()); }

void Global::ShowReceive() { StartRoutine(Receive()); }

void Global::OpenWebPage() { Engine::Current().platform().OpenURL(GameConfig::Get("storePage")); }

Routine Global::Send()
{
    std::string nickname = SettingsStore::HasKey("NickName") ? SettingsStore::GetString("NickName") : "GUEST";
    HttpForm form;
    form.AddField("nickname", nickname);
    form.AddField("account", Account());
    form.AddField("score", std::to_string(BestScore()));
    auto request = Http().PostForm(urls + "Send", form);
    co_await request;
    // A failure is only logged, with no retry. The success line reads the score afresh, so it can
    // differ from the one sent if it changed during the wait.
    if (request->IsError())
        Debug::Log("Send Error!!");
    else
        Debug::Log(fmt::format("<<<<<< Send => account : {0} , score : {1} >>>>>>", Account(), BestScore()));
}

// The text is taken by value because the routine still uses it after suspending, when a caller's
// string may be gone.
Routine Global::SendLog(std::string comment)
{
    HttpForm form;
    form.AddField("account", Account());
    form.AddField("contents", comment);
    auto request = Http().PostForm(urls + "Log", form);
    co_await request;
    if (request->IsError())
        Debug::Log("Log Error!!");
    else
        Debug::Log(fmt::format("<<<<<< Log => account : {0} , contents : {1} >>>>>>", Account(), comment));
}

Routine Global::Receive()
{
    // Here the account is part of the address itself, so it has to be URL-encoded.
    auto request = Http().Get(urls + "Receive/?account=" + UrlEncode(Account()));
    co_await request;
    if (request->IsError() || request->Text().empty()) {
        Debug::Log("ReceiveScore Error!!");
        co_return;
    }
    std::optional<long long> score = ReadScore(request->Text());
    if (!score)
        co_return;
    int stored = SettingsStore::HasKey("BestScore") ? SettingsStore::GetInt("BestScore") : 0;
    // Only a strictly higher score is adopted: with 500 stored, an answer of 500 or 300 changes
    // nothing, while 700 replaces it.
    if (*score > stored) {
        // Loses nothing, since ReadScore has already limited the value to this range.
        auto value = static_cast<std::int32_t>(*score);
        SettingsStore::SetInt("BestScore", value);
        if (PlayerData* player = PlayerData::Inst())
            player->bestScore = value;
        // Which screens exist depends on the moment the answer arrives, so the manager, the lobby
        // and its label are each checked before use.
        UIManager* screens = Engine::FindObjectOfType<UIManager>();
        if (screens && screens->isExist<UIGameStart>()) {
            if (auto* lobby = screens->GetUI<UIGameStart>(); lobby && lobby->labelBestScore)
                lobby->labelBestScore->SetText(fmt::format("Best Score : {0}", value));
        }
    }
    Debug::Log(fmt::format("<<<<<< Receive => account : {0} , score : {1} >>>>>>", Account(), BestScore()));
}

std::optional<std::vector<long long>> Global::ParseVersion(std::string_view text)
{
    // "1.4.12" gives {1, 4, 12}. One bad component rejects the whole text, and so does an empty
    // text, which counts as a single empty component.
    std::vector<long long> parts;
    for (std::size_t begin = 0;;) {
        std::size_t end = text.find('.', begin);
        std::string_view part = text.substr(begin, end == std::string_view::npos ? text.npos : end - begin);
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        // Trimming lets an answer that ends in a line break still count as a version.
        while (!part.empty() && isSpace(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && isSpace(part.back()))
            part.remove_suffix(1);
        long long value = 0;
        auto [next, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill the whole part, so "3b" fails, as does a value too large for long
        // long. A leading minus is accepted, a leading plus is not.
        if (part.empty() || error != std::errc{} || next != part.data() + part.size())
            return std::nullopt;
        parts.push_back(value);
        if (end == std::string_view::npos)
            return parts;
        // After a trailing dot begin equals the text's length, which substr allows; the empty part
        // is then refused.
        begin = end + 1;
    }
}

Routine Global::ReceiveVersion()
{
    auto request = Http().Get(urls + "Version");
    co_await request;
    // The reference stays valid across the later wait because the routine holds request until it
    // ends.
    const std::string& answer = request->Text();
    if (request->IsError() || answer.empty()) {
        Debug::Log("ReceiveVersion Error!!");
        co_return;
    }
    Debug::Log(answer);
    Debug::Log(ClientInfo::VERSION);
    auto server = ParseVersion(answer);
    auto local = ParseVersion(ClientInfo::VERSION);
    if (!server || !local) {
        Debug::LogWarning("Version: \"" + answer + "\" is not a version");
        co_return;
    }
    // Components are compared from the left and the first difference decides. Server 1.4.0 against
    // local 1.3.9 is newer at the second component; server 1.4.9 against local 1.4.2 is not, as
    // only the last one differs. A server version with a single component never prompts.
    bool newer = false;
    // The server's last component is never compared.
    for (std::size_t i = 0; i + 1 < server->size(); ++i) {
        // A local version that runs out of components while still equal ends the check without a
        // prompt: local "1" against server "1.2.0".
        if (i >= local->size())
            co_return;
        // Stopping here keeps local 2.0.0 from looking older than server 1.9.0 at the second
        // component.
        if ((*local)[i] > (*server)[i]) {
            Debug::Log("Review Version");
            break;
        }
        if ((*local)[i] < (*server)[i]) {
            newer = true;
            break;
        }
    }
    if (newer) {
        // The answer may come while the start scene shows, before the lobby brings the message box.
        co_await Until{[] { return Engine::FindObjectOfType<UIManager>() != nullptr; }};
        AskForNewVersion();
    }
    Debug::Log(fmt::format("<<<<<< VERSION : {0} >>>>>>", answer));
}

void Global::AskForNewVersion()
{
    UIMessage* box = UIMessage::Inst();
    if (!box)
        return;
    // A language never stored counts as Korean.
    bool korean = !SettingsStore::HasKey("Language") || SettingsStore::GetInt("Language") == 0;
    box->Open(korean ? "새로운 버전이 있습니다.\n[ff0000]★[-] 마켓으로 가기 [ff0000]★[-]"
                     : "[ff0000]★[-] new version [ff0000]★[-]\ngo to the market",
              [this](UIMessage::eMessageType answer) {
                  // Yes leaves the game running behind the store page; any other answer closes it.
                  if (answer == UIMessage::eMessageType::yes)
                      OpenWebPage();
                  else
                      Engine::Current().platform().Quit();
              });
}

} // namespace rd

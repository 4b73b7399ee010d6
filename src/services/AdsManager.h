#pragma once
#include "battle/BattleEvents.h"
#include "core/Singleton.h"
#include "services/AdsService.h"

#include <memory>

namespace rd {

// Shows an occasional full-screen video between stages of a long run: at most one for every ten
// minutes of play, asked for at the battle's ad breaks. A video grants nothing; its outcome only
// goes to the log.
class AdsManager : public Singleton<AdsManager>, private BattleListener {
public:
    // Seconds of frame time since the manager was created or the last video was asked for; a paused
    // battle does not count.
    float adTime = 0;

    // Asks for a video when more than ten minutes have passed; returns at once.
    void ShowVideo();

    // The service managers made from now on use; null = each makes a LocalAdsService of its own.
    static void SetService(std::shared_ptr<AdsService> service);
    // The service this manager talks to.
    AdsService& Service();

protected:
    // Initialises the advertising service with the configured game id.
    void Awake() override;
    // Counts the frame time.
    void Update() override;

private:
    void HandleShowResultVedio(AdsService::ShowResult result);
    void OnAdBreak(std::int32_t stage) override;

    std::shared_ptr<AdsService> service;
    BattleEvents::Subscription events{*this};
};

} // namespace rd

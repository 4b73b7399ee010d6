#pragma once
#include "core/Debug.h"
#include "core/Resources.h"
#include "services/AdsManager.h"
#include "services/GameConfig.h"
#include "services/GooglePlayGameInfo.h"
#include "services/LocalAdsService.h"
#include "services/LocalGamesService.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace rd {

// A fresh engine with the packaged config and local services the test can look into; every manager
// made during the test talks to these.
class ServicesFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Resources::SetRoots({RD_RESOURCE_DIR});
        GameConfig::Reset();
        UseServices(std::make_shared<LocalGamesService>(), std::make_shared<LocalAdsService>());
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        UseServices(nullptr, nullptr);
        GameConfig::Reset();
    }

    void UseServices(std::shared_ptr<LocalGamesService> gamesService, std::shared_ptr<LocalAdsService> adsService)
    {
        games = std::move(gamesService);
        ads = std::move(adsService);
        GooglePlayGameInfo::SetService(games);
        AdsManager::SetService(ads);
    }

    // Lines of any level that equal the text.
    static int CountLines(std::string_view text)
    {
        return static_cast<int>(std::count_if(Debug::Lines().begin(), Debug::Lines().end(),
                                              [&](const Debug::Line& line) { return line.text == text; }));
    }

    std::shared_ptr<LocalGamesService> games;
    std::shared_ptr<LocalAdsService> ads;
};

} // namespace rd

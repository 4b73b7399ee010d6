/*
 * Opens the ranking from the lobby against a scripted server, runs frames until the list has
 * arrived, and checks a single screenshot. The row objects tell which rows are the first and the
 * player's own, the renderer's elements tell where those were drawn, and the frame's pixels then
 * show highlight and glyphs.
 */
#include "GlyphInk.h"
#include "ShotFixture.h"

#include "data/PlayerData.h"
#include "screens/RankItem.h"
#include "screens/UIRank.h"
#include "services/Global.h"
#include "support/ScriptedServer.h"
#include "ui/Label.h"
#include "ui/UIPanel.h"
#include "ui/UIWrapContentExt.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

namespace rd {
namespace {

using test::ScriptedServer;

// The ranking screen drawn over the lobby with thirty players, the player fourth: rows inside the
// clipped window only, the own row highlighted, names drawn as glyphs.
class RankShotTest : public ShotFixture {
protected:
    // The leading object carries the player's own place and score and isn't one of the thirty
    // rows. Scores fall by 100 a row from 3900, so i == 3 gets 3600, the same score as the
    // player's, in fourth place.
    static std::string Ranking()
    {
        std::string rows = R"([{"account":"4","score":3600})";
        for (int i = 0; i < 30; ++i)
            rows += fmt::format(R"(,{{"nickname":"{}","score":{}}})", i == 3 ? "별빛" : fmt::format("Player{:02}", i),
                                3900 - 100 * i);
        return rows + "]";
    }
};

TEST_F(RankShotTest, TheOwnRowStandsOutAndRowsStayInsideTheWindow)
{
    ScriptedServer server([](const ScriptedServer::Request& r) {
        return ScriptedServer::Reply{200, r.target.starts_with("/ReceiveAll") ? Ranking() : "{\"score\":null}"};
    });
    IntoLobby(Language::English);
    // Set before the tap, so that the ranking is requested from the scripted server.
    Global::urls = server.Url();
    Tap("btnRank");
    UIRank* rank = Screen<UIRank>();
    ASSERT_NE(rank, nullptr);
    // The reply arrives in real time, so each frame is followed by a short sleep. The loop gives
    // up after 3000 rounds, and the size assertion then reports the failure.
    for (int i = 0; i < 3000 && (rank->isLoading || PlayerData::Inst()->rankList.size() != 30); ++i) {
        runner->Frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(PlayerData::Inst()->rankList.size(), 30u);
    Frames(30);
    SDL_Surface* frame = Shot("ranking_en");

    std::vector<RankItem*> rows;
    rank->content->gameObject()->GetComponentsInChildren(rows, false);
    auto* panel = UIPanel::Find(*rank->content->gameObject());
    ASSERT_NE(panel, nullptr);
    const RankItem* mine = nullptr;
    const RankItem* first = nullptr;
    for (const RankItem* row : rows) {
        const SceneRenderer::Element* drawn = Drawn(row->gameObject());
        // Rows without a drawn element are passed over, so mine and first stay null unless those
        // rows really show.
        if (!drawn)
            continue;
        EXPECT_TRUE(drawn->clipped) << row->labelRank->text() << " is drawn without the window's clip";
        if (row->info.rank == 4)
            mine = row;
        if (row->info.rank == 1)
            first = row;
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rank->labelRank->text(), "MY RANK : 4");
    EXPECT_TRUE(mine->imgMyRank->activeSelf());
    Canvas::Rect own = Middle(Drawn(mine->gameObject())->rect, 0.8f);
    Canvas::Rect top = Middle(Drawn(first->gameObject())->rect, 0.8f);
    // The plain row is the control: it proves that the grey can be found in a row's middle, which
    // gives the low share in the own row its meaning.
    EXPECT_GT(Share(frame, top, Palette::buttonGrey, 10), 0.5f) << "a plain row shows its face";
    EXPECT_LT(Share(frame, own, Palette::buttonGrey, 10), 0.1f) << "the own row is highlighted";
    const SceneRenderer::Element* name = Drawn(mine->labelName->gameObject());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GlyphInk::Problem(frame, GlyphInk::CellsOf(*name, *runner->backend().canvas())), "");
}

} // namespace
} // namespace rd

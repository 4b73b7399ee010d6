#pragma once
#include <array>

namespace rd {

// The game's help, in Korean and English: shown on the loading screen (one card at a time) and in
// the options' help panel (all of them).
struct HelpTexts {
    struct Card {
        const char* korean;
        const char* english;
    };
    static constexpr std::array<Card, 5> cards{{
        {"[FFD54F]소환[-]\n코인을 내고 빈 칸에 무작위 유닛을 부릅니다.\n소환할 때마다 가격이 10씩 오릅니다.",
         "[FFD54F]Summon[-]\nPay coins to call a random unit onto a free slot.\nEach summon costs 10 more than the last."},
        {"[FFD54F]합치기[-]\n같은 유닛을 끌어 다른 같은 유닛 위에 놓으면\n한 단계 높은 유닛이 됩니다 (최고 6단계).",
         "[FFD54F]Merge[-]\nDrop a unit on an equal one to make\none unit of the next level (up to level 6)."},
        {"[FFD54F]강화[-]\n여섯 색마다 강화 버튼이 있습니다.\n강화할수록 그 색의 공격이 강해집니다.",
         "[FFD54F]Upgrade[-]\nEach of the six colours has its own upgrade.\nEvery level makes that colour hit harder."},
        {"[FFD54F]공격 방식[-]\n가까운 적, 차례대로, 나누어 공격 중에서\n유닛이 적을 고르는 방법을 정합니다.",
         "[FFD54F]Attack type[-]\nNearest, in turn or spread:\nchoose how your units pick their targets."},
        {"[FFD54F]자동 진행[-]\nNEXT를 누르면 다음 스테이지가 시작됩니다.\n길게 누르면 AUTO: 스테이지가 이어집니다.",
         "[FFD54F]Auto play[-]\nTap NEXT to start the next stage.\nHold it for AUTO: stages follow by themselves."},
    }};
};

} // namespace rd

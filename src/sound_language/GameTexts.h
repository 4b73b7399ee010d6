#pragma once

namespace rd {

// Texts the game writes into its labels itself, in Korean and English. "{0}" stands for a value.
struct GameTexts {
    struct Text {
        const char* korean;
        const char* english;

        // The text in a language: 0 Korean, any other English.
        constexpr const char* In(int language) const { return language == 0 ? korean : english; }
    };

    // The games service's notices; {0} is the player's name there.
    static constexpr Text signedIn{"{0}님으로 로그인되었습니다", "Signed in as {0}"};
    static constexpr Text signedOut{"로그아웃되었습니다", "Signed out"};
    static constexpr Text signInFailed{"로그인하지 못했습니다", "Sign-in failed"};
    // The options' account button, by what a press does.
    static constexpr Text signIn{"로그인", "SIGN IN"};
    static constexpr Text signOut{"로그아웃", "SIGN OUT"};

    // The banner when the ad break switches auto play off.
    static constexpr Text autoStoppedHeading{"[FFD54F]자동 진행 꺼짐[-]", "[FFD54F]AUTO OFF[-]"};
    static constexpr Text autoStopped{"NEXT를 눌러 계속하세요", "Tap NEXT to go on"};

    // The achievements screen; {0} is a stage, then the number reached.
    static constexpr Text awards{"업적", "AWARDS"};
    static constexpr Text awardStage{"스테이지 {0}", "STAGE {0}"};
    static constexpr Text reached{"달성", "REACHED"};
    static constexpr Text notReached{"미달성", "NOT YET"};
    static constexpr Text awardsReached{"{0} / 10 달성", "{0} / 10 REACHED"};
};

} // namespace rd

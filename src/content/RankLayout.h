#pragma once

namespace rd {

// The ranking screen's layout "UI/UIRank" (header, loading text, the clipped scrolling list, the
// close button) and its row template "UI/RankItem".
class RankLayout {
public:
    static constexpr const char* path = "UI/UIRank";
    static constexpr const char* rowPath = "UI/RankItem";
    static void Register();
};

} // namespace rd

#pragma once

namespace rd {

class GameObject;
class NoticeBanner;

// The notice over every screen, above the message box: a strip near the bottom edge, or near the top
// over a battle.
class NoticeLayout {
public:
    // Builds the notice under the screens' root, hidden.
    static NoticeBanner* Add(GameObject* root);
};

} // namespace rd

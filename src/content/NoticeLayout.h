#pragma once

namespace rd {

class GameObject;
class NoticeBanner;

// The notice over every screen: a strip near the bottom edge, above the message box.
class NoticeLayout {
public:
    // Builds the notice under the screens' root, hidden.
    static NoticeBanner* Add(GameObject* root);
};

} // namespace rd

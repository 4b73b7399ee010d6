#pragma once

namespace rd {

class BattleFeedback;
class GameObject;

// The battle screen's feedback: pooled floating numbers, banners and the end sting, in virtual
// pixels of the screen camera.
class FeedbackLayout {
public:
    // Builds the feedback under the battle screen's root, below the end panel that comes later.
    static BattleFeedback* Add(GameObject* root);
    // Gives the end panel its sting: a flash over it and a punch of its scale as it opens.
    static void AddSting(BattleFeedback& feedback, GameObject& gameEnd);
};

} // namespace rd

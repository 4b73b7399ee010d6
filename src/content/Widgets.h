#pragma once
#include "core/Color.h"
#include "core/Ref.h"
#include "core/Vector3.h"

#include <functional>
#include <string>
#include <string_view>

namespace rd {

class Button;
class GameObject;
class Label;
class LocalizationManager;
class Sprite;
class Tween;
class TweenAlpha;
class TweenScale;

// Small builders the layouts share: labels, localised labels, panels and buttons, positioned in
// virtual pixels of the screen camera.
class Widgets {
public:
    // Half the width every screen keeps its widgets in: the narrowest phone (9:21) shows 634
    // virtual pixels across, so this leaves a margin at its edges.
    static constexpr float safeHalfWidth = 300;
    // A backdrop or cover this large fills every screen from 3:4 to 9:21.
    static constexpr float fullScreen = 2000;

    // A handler that calls a method of a component while it lives (a Ref, never a raw pointer).
    template <class T>
    static std::function<void()> Call(T* target, void (T::*method)())
    {
        return [ref = Ref<T>(target), method] {
            if (T* t = ref.Get())
                (t->*method)();
        };
    }

    // A label with a text.
    static Label* AddLabel(GameObject* parent, std::string name, Vector3 at, std::string_view text = {},
                           int fontSize = 30);
    // A label whose text and font follow the language: Korean and English texts.
    static LocalizationManager* AddLocalized(GameObject* parent, std::string name, Vector3 at, std::string_view korean,
                                             std::string_view english, int fontSize = 30);
    // A filled panel of a size.
    static Sprite* AddPanel(GameObject* parent, std::string name, Vector3 at, float width, float height, Color color,
                            std::string_view shape = "panel");
    // A modal panel: a full-screen cover that keeps presses from reaching what lies behind it (its
    // touch area sits at coverDepth), then the panel's frame; contents go under the returned object.
    static GameObject* AddModal(GameObject* parent, std::string name, float width, float height, int coverDepth = 1);
    // A localised caption on a button; it shrinks to stay inside the face.
    static LocalizationManager* Caption(Button* button, std::string_view korean, std::string_view english,
                                        int fontSize = 34);
    // A button with its touch area, its face and a caption; the handler runs on a click.
    static Button* AddButton(GameObject* parent, std::string name, Vector3 at, float width, float height,
                             std::function<void()> onClick, std::string_view caption = {}, Color face = Color::White());

    // A fade of a graphic from full to nothing after a hold; switched off until played.
    static TweenAlpha* AddFade(GameObject* o, float hold, float duration);
    // A pop from larger to the object's size; switched off until played.
    static TweenScale* AddPunch(GameObject* o, float from, float duration);
    // Hides the object when the tween ends.
    static void HideAtEnd(Tween& tween, GameObject* o);
};

} // namespace rd

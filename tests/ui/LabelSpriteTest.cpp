/*
 * Checks that a label hands back its text unchanged, markup included, that a graphic's final
 * colour is its own colour with alpha multiplied in, and that a TweenAlpha on the same object
 * drives that alpha frame by frame.
 */
#include "core/GameObject.h"
#include "core/TweenAlpha.h"
#include "support/EngineFixture.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <string>

namespace rd {
namespace {

using LabelSpriteTest = EngineFixture;

TEST_F(LabelSpriteTest, LabelKeepsItsTextExactlyAsGiven)
{
    Label* label = GameObject::Create("Label")->AddComponent<Label>();
    EXPECT_EQ(label->text(), "");
    for (const std::string text : {"[a0fa00]READY[-]", "[FF6F6F]3[-] / 10", "WAVE 7\nBOSS", "  padded  ",
                                   "골드 [ffd700]1,200[-]", "[-]", ""}) {
        SCOPED_TRACE(text);
        label->SetText(text);
        EXPECT_EQ(label->text(), text);
    }
}

TEST_F(LabelSpriteTest, AlphaMultipliesTheTintOfLabelsAndSprites)
{
    GameObject* object = GameObject::Create("Widgets");
    Graphic* graphics[] = {object->AddComponent<Label>(), object->AddComponent<Sprite>()};
    // Both graphics sit on one object, so the white check on the second pass also shows that
    // tinting the label left the sprite alone.
    for (Graphic* graphic : graphics) {
        EXPECT_EQ(graphic->FinalColor(), Color::White());
        graphic->color = Color::FromBytes(0xFF, 0x6F, 0x6F, 128);
        graphic->alpha = 0.5f;
        // Only the fourth channel is scaled, 128 / 255 * 0.5 or about 0.251.
        EXPECT_EQ(graphic->FinalColor(), (Color{1, 0x6F / 255.0f, 0x6F / 255.0f, 128 / 255.0f * 0.5f}));
    }
}

TEST_F(LabelSpriteTest, TweenAlphaFadesALabelOut)
{
    GameObject* object = GameObject::Create("Toast");
    Label* label = object->AddComponent<Label>();
    label->SetText("[a0fa00]READY[-]");
    auto* fade = object->AddComponent<TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = 0.5f;
    fade->ResetToBeginning();
    EXPECT_EQ(label->alpha, 1.0f);

    // Thirty frames span the 0.5 second fade, so fifteen reach its midpoint.
    Frames(15);
    EXPECT_NEAR(label->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(label->FinalColor().a, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(label->alpha, 0.0f);
    EXPECT_FALSE(fade->enabled());

    // And back in, for the next message.
    fade->PlayReverse();
    // The finished tween was disabled, so PlayReverse has to enable it again for these frames to
    // count.
    Frames(30);
    EXPECT_EQ(label->alpha, 1.0f);
    EXPECT_EQ(label->text(), "[a0fa00]READY[-]");
}

} // namespace
} // namespace rd

#include "ui/InputField.h"
#include "ui/Label.h"
#include "UIFixture.h"

#include <string>
#include <vector>

namespace rd {
namespace {

using Log = std::vector<std::string>;

// The nickname panel: a field with its touch area and label, and a spot beside it.
class InputFieldTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        field = AddField("uiInput", {0, 200, 0});
    }

    InputField* AddField(const std::string& name, Vector3 at)
    {
        GameObject* o = GameObject::Create(name, screen);
        o->localPosition = at;
        o->AddComponent<BoxCollider>()->size = {400, 80, 1};
        o->AddComponent<Label>();
        auto* input = o->AddComponent<InputField>();
        input->onChange = [this, name](const std::string& v) { changes.push_back(name + ":" + v); };
        input->onSubmit = [this, name](const std::string& v) { submits.push_back(name + ":" + v); };
        return input;
    }

    Label* LabelOf(InputField* f) const { return f->GetComponent<Label>(); }
    void Type(const std::string& utf8)
    {
        platform.TypeText(utf8);
        Frames(1);
    }
    void Backspace()
    {
        platform.PressBackspace();
        Frames(1);
    }
    void Focus(InputField* f) { Tap(ScreenOf(f->gameObject())); }

    InputField* field = nullptr;
    Log changes;
    Log submits;
};

TEST_F(InputFieldTest, AClickFocusesItAndAClickElsewhereEndsTheFocus)
{
    Type("ignored");
    EXPECT_EQ(field->value(), "");
    EXPECT_FALSE(platform.textInput);

    Focus(field);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(platform.textInput);
    Type("닉네임");
    Type("7");
    EXPECT_EQ(field->value(), "닉네임7");
    EXPECT_EQ(LabelOf(field)->text(), "닉네임7");
    EXPECT_EQ(changes, (Log{"uiInput:닉네임", "uiInput:닉네임7"}));

    // On empty screen space, which the world then sees.
    Tap(ScreenOf(field->gameObject(), {0, -300, 0}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(platform.textInput);
    Type("x");
    EXPECT_EQ(field->value(), "닉네임7");

    // A press that starts on the focused field and slides off keeps the focus.
    Focus(field);
    platform.PressPointer(ScreenOf(field->gameObject()));
    Frames(1);
    platform.ReleasePointer(ScreenOf(field->gameObject(), {0, -300, 0}));
    Frames(1);
    EXPECT_TRUE(field->isFocused());
    // One that starts on another button and slides off does not.
    Button* ok = AddButton(screen, "btnOk", {0, -500, 0});
    platform.PressPointer(ScreenOf(ok->gameObject()));
    Frames(1);
    platform.ReleasePointer(ScreenOf(ok->gameObject(), {0, 200, 0}));
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log, (Log{"btnOk press", "btnOk release"}));
}

TEST_F(InputFieldTest, MaxLengthCountsCharactersNotBytes)
{
    struct Case {
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
    };
    const Case cases[] = {
        {4, {"abcdef"}, "abcd"},
        {4, {"리뷰를작성"}, "리뷰를작"},
        {3, {"ab", "cd", "e"}, "abc"},
        {2, {"a★b"}, "a★"},
        {0, {"리뷰를 작성해주세요"}, "리뷰를 작성해주세요"},
    };
    Focus(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        field->maxLength = 0;
        field->SetValue("");
        field->maxLength = c.maxLength;
        for (const std::string& t : c.typed)
            Type(t);
        EXPECT_EQ(field->value(), c.expected);
    }

    // A value set by code is cut the same way.
    field->maxLength = 3;
    field->SetValue("플레이어1");
    EXPECT_EQ(field->value(), "플레이");
    EXPECT_EQ(LabelOf(field)->text(), "플레이");
}

TEST_F(InputFieldTest, BackspaceDeletesOneWholeCharacter)
{
    Focus(field);
    Type("A한★");
    Backspace();
    EXPECT_EQ(field->value(), "A한");
    Backspace();
    EXPECT_EQ(field->value(), "A");
    Backspace();
    Backspace();
    EXPECT_EQ(field->value(), "");
    EXPECT_EQ(changes, (Log{"uiInput:A한★", "uiInput:A한", "uiInput:A", "uiInput:"}));

    // In one frame the typed text comes first, then the Backspace.
    platform.TypeText("ab");
    platform.PressBackspace();
    Frames(1);
    EXPECT_EQ(field->value(), "a");
}

TEST_F(InputFieldTest, CompositionIsShownButNotCommitted)
{
    Focus(field);
    Type("한");
    platform.composition = "그";
    Frames(1);
    EXPECT_EQ(field->value(), "한");
    EXPECT_EQ(LabelOf(field)->text(), "한그");
    // Backspace while composing belongs to the input method.
    Backspace();
    EXPECT_EQ(field->value(), "한");
    platform.composition = "글";
    Frames(1);
    EXPECT_EQ(LabelOf(field)->text(), "한글");
    EXPECT_EQ(changes, (Log{"uiInput:한"}));

    // The input method commits the syllable.
    platform.composition.clear();
    Type("글");
    EXPECT_EQ(field->value(), "한글");
    EXPECT_EQ(LabelOf(field)->text(), "한글");

    // Composition left over after the focus ends is not shown.
    platform.composition = "ㅇ";
    Tap(ScreenOf(field->gameObject(), {0, -300, 0}));
    EXPECT_EQ(LabelOf(field)->text(), "한글");
}

TEST_F(InputFieldTest, TheCaretBlinksWhileFocusedStaysSteadyAfterEachChangeAndGoesWithTheFocus)
{
    Label* label = LabelOf(field);
    auto framesPerHalf = static_cast<int>(InputField::caretBlink / platform.frameTime + 0.5f);
    EXPECT_FALSE(label->caret);
    Focus(field);
    EXPECT_TRUE(label->caret);
    Frames(framesPerHalf + 1);
    EXPECT_FALSE(label->caret) << "off for the second half of the blink";
    Frames(framesPerHalf);
    EXPECT_TRUE(label->caret) << "and on again";

    Frames(framesPerHalf);
    ASSERT_FALSE(label->caret);
    Type("a");
    EXPECT_TRUE(label->caret) << "typing shows it at once";
    Frames(framesPerHalf - 2);
    EXPECT_TRUE(label->caret);
    // Composing is typing too: the caret stays after the syllable being composed.
    Frames(4);
    ASSERT_FALSE(label->caret);
    platform.composition = "한";
    Frames(1);
    EXPECT_EQ(label->text(), "a한");
    EXPECT_TRUE(label->caret);
    platform.composition.clear();

    Tap(ScreenOf(field->gameObject(), {0, -300, 0}));
    EXPECT_FALSE(label->caret);
    Frames(framesPerHalf * 3);
    EXPECT_FALSE(label->caret) << "no blink without the focus";
}

TEST_F(InputFieldTest, EnterSubmitsTheValueAndEndsTheFocus)
{
    platform.PressSubmit();
    Frames(1);
    EXPECT_EQ(submits, Log{});

    Focus(field);
    Type("GUEST");
    platform.PressSubmit();
    Frames(1);
    EXPECT_EQ(submits, (Log{"uiInput:GUEST"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(platform.textInput);
    EXPECT_EQ(events->selectedObject(), nullptr);
}

TEST_F(InputFieldTest, TypedTextIsShownLiterally)
{
    Focus(field);
    Type("[ff0000]X[-]\n\tY");
    EXPECT_EQ(field->value(), "[ff0000]X[-]Y");
    ASSERT_EQ(LabelOf(field)->runs().size(), 1u);
    EXPECT_EQ(LabelOf(field)->runs()[0].text, "[ff0000]X[-]Y");
}

TEST_F(InputFieldTest, FocusMovesBetweenFieldsAndLeavesWithTheScreen)
{
    // The field gaining the focus updates before the one losing it.
    InputField* second = field;
    InputField* first = AddField("uiInput2", {0, 0, 0});
    Focus(first);
    Focus(second);
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isFocused());
    EXPECT_TRUE(platform.textInput);
    Type("B");
    EXPECT_EQ(first->value(), "");
    EXPECT_EQ(second->value(), "B");

    // The screen closes under the focused field.
    screen->SetActive(false);
    EXPECT_FALSE(second->isFocused());
    EXPECT_FALSE(platform.textInput);
    screen->SetActive(true);
    Type("C");
    EXPECT_EQ(second->value(), "B");

    // Focus from code, as a panel opening on the field does.
    second->Focus();
    EXPECT_TRUE(platform.textInput);
    Type("C");
    EXPECT_EQ(second->value(), "BC");
}

} // namespace
} // namespace rd

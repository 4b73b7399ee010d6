/*
 * Checks how the message box handles several questions at once. Questions are opened from the test
 * or from inside a callback, answered by tapping the box's buttons, and each callback adds a line
 * to a shared list. That list shows which question heard which answer, and in what order. The box
 * shows the latest question on top, and earlier ones wait below until it is answered.
 */
#include "content/Managers.h"
#include "screens/UIMessage.h"
#include "support/FlowFixture.h"

#include <string>
#include <vector>

namespace rd {
namespace {

using Answer = UIMessage::eMessageType;

// The message box of a launch's screen manager, answered by taps; each callback writes down which
// question heard which answer.
class MessageBoxTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        // Creates the managers directly, without launching into the start scene; the box is ready
        // a frame later.
        Managers::Create();
        Frames(1);
        box = UIMessage::Inst();
        ASSERT_NE(box, nullptr);
    }

    UIMessage::Callback Hear(std::string question)
    {
        // The question is captured by value, because the callback is called long after Hear has
        // returned.
        return [this, question](Answer answer) { heard.push_back(question + (answer == Answer::yes ? " yes" : " no")); };
    }
    std::string Shown() { return box->isShow() ? box->labelText->text() : "<hidden>"; }

    UIMessage* box = nullptr;
    std::vector<std::string> heard;
};

TEST_F(MessageBoxTest, AQuestionOpenedOverAnotherIsAnsweredAloneThenTheEarlierOneWaitsAgain)
{
    box->Open("A", Hear("A"));
    box->Open("B", [this](Answer answer) {
        // Hear builds the recording callback and it is called on the spot, so B's answer is
        // written down before C opens.
        Hear("B")(answer);
        // Opened from a callback while A still waits below.
        box->Open("C", Hear("C"));
    });
    EXPECT_EQ(Shown(), "B");
    EXPECT_TRUE(box->IsAsking("A"));

    Tap(box->btnYes.Get());
    EXPECT_EQ(heard, std::vector<std::string>{"B yes"});
    EXPECT_EQ(Shown(), "C");
    // The extra frames would let an answer that still lingered reach C or A and add a second line.
    Frames(3);
    EXPECT_EQ(heard.size(), 1u) << "nothing else heard B's answer";

    Tap(box->btnNo.Get());
    EXPECT_EQ(heard, (std::vector<std::string>{"B yes", "C no"}));
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(box->btnChoice, Answer::none) << "A waits for its own answer";
    Frames(3);
    EXPECT_EQ(Shown(), "A");

    Tap(box->btnYes.Get());
    EXPECT_EQ(heard, (std::vector<std::string>{"B yes", "C no", "A yes"}));
    EXPECT_EQ(Shown(), "<hidden>");
    EXPECT_FALSE(box->IsAsking("A"));
}

TEST_F(MessageBoxTest, ACallbackThatAsksAgainShowsItsQuestionAfterTheBoxHid)
{
    box->Open("first", [this](Answer answer) {
        Hear("first")(answer);
        box->Open("second", Hear("second"));
    });
    Tap(box->btnYes.Get());
    // The box hides after an answer, and the question asked inside the callback must survive that.
    EXPECT_EQ(Shown(), "second");
    Frames(3);
    EXPECT_EQ(Shown(), "second");
    Tap(box->btnNo.Get());
    EXPECT_EQ(heard, (std::vector<std::string>{"first yes", "second no"}));
    EXPECT_EQ(Shown(), "<hidden>");
}

TEST_F(MessageBoxTest, HidingTheBoxDropsItsQuestionsSoTheNextOneIsAnsweredAlone)
{
    box->Open("dropped", Hear("dropped"));
    // Hidden without an answer, so the waiting callback is dropped and must not hear the next tap.
    box->Show(false);
    EXPECT_FALSE(box->IsAsking("dropped"));
    box->Open("next", Hear("next"));
    Tap(box->btnYes.Get());
    EXPECT_EQ(heard, std::vector<std::string>{"next yes"});
    EXPECT_EQ(Shown(), "<hidden>");
}

} // namespace
} // namespace rd

#include "core/GameObject.h"
#include "support/EngineFixture.h"
#include "ui/Label.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace rd {
namespace {

using Runs = std::vector<std::string>;

std::string Hex(Color c)
{
    char out[8];
    std::snprintf(out, sizeof out, "%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return out;
}

// "text#colour@line" per run.
Runs Describe(const Label& label)
{
    Runs out;
    for (const TextRun& run : label.runs())
        out.push_back(run.text + "#" + Hex(run.color) + "@" + std::to_string(run.line));
    return out;
}

using LabelMarkupTest = EngineFixture;

TEST_F(LabelMarkupTest, MarkupBecomesColouredRunsOnLines)
{
    struct Case {
        const char* text;
        Runs runs;
        int lines;
    };
    // Uncoloured text carries the label's own colour, 123456 here.
    const Case cases[] = {
        {"[a0fa00]READY[-]", {"READY#a0fa00@0"}, 1},
        {"[FF6F6F]3[-] / 10", {"3#ff6f6f@0", " / 10#123456@0"}, 1},
        {"SPEED\n[000000]X2[-]", {"SPEED#123456@0", "X2#000000@1"}, 2},
        {"[ff0000]A[00ff00]B[-]C[-]D", {"A#ff0000@0", "B#00ff00@0", "C#ff0000@0", "D#123456@0"}, 1},
        {"[ff0000]A\nB[-]", {"A#ff0000@0", "B#ff0000@1"}, 2},
        {"[ff0000]A[-][ff0000]B[-]", {"AB#ff0000@0"}, 1},
        // Nothing to end: dropped. Never ended: lasts to the end.
        {"[-]x[-]y", {"xy#123456@0"}, 1},
        {"[ff0000]open", {"open#ff0000@0"}, 1},
        // Not a colour: literal text.
        {"[zzzzzz]", {"[zzzzzz]#123456@0"}, 1},
        {"[a0fa0]x [a0fa00ff]y [] [-", {"[a0fa0]x [a0fa00ff]y [] [-#123456@0"}, 1},
        {"a[[ff0000]b[-]]", {"a[#123456@0", "b#ff0000@0", "]#123456@0"}, 1},
        {"리뷰를 작성해주세요\n[ffcc00]★ ★ ★ ★ ★[-]", {"리뷰를 작성해주세요#123456@0", "★ ★ ★ ★ ★#ffcc00@1"}, 2},
        {"A\n\nB", {"A#123456@0", "B#123456@2"}, 3},
        {"\n", {}, 2},
        {"", {}, 0},
    };
    Label* label = GameObject::Create("labelEnemyNumber")->AddComponent<Label>();
    label->color = Color::FromBytes(0x12, 0x34, 0x56);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->SetText(c.text);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(Describe(*label), c.runs);
        EXPECT_EQ(label->lineCount(), c.lines);
    }
}

TEST_F(LabelMarkupTest, ATextGivesTheSameRunsWhateverTheLabelShowedBefore)
{
    // Plain texts are taken in place over the runs of the text before; each pair must end as a
    // fresh label would show the second text, colours included.
    const char* texts[] = {"1,234", "0", "[ff0000]7[-]", "A\nB", "x[", "", "[a0fa00]", "99"};
    const Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    auto full = [](const Label& label) {
        Runs out = Describe(label);
        for (const TextRun& run : label.runs())
            out.push_back(std::to_string(run.color.a));
        out.push_back(std::to_string(label.lineCount()));
        return out;
    };
    for (bool markup : {true, false}) {
        for (const char* before : texts) {
            for (const char* after : texts) {
                SCOPED_TRACE(std::string(before) + " then " + after + (markup ? "" : " without markup"));
                Label* reused = GameObject::Create("reused")->AddComponent<Label>();
                Label* fresh = GameObject::Create("fresh")->AddComponent<Label>();
                reused->markup = fresh->markup = markup;
                reused->SetText(before);
                reused->SetText(after);
                fresh->SetText(after);
                EXPECT_EQ(full(*reused), full(*fresh));
                // A colour set afterwards reaches the same runs the same way.
                reused->color = fresh->color = tint;
                EXPECT_EQ(full(*reused), full(*fresh));
            }
        }
    }
}

TEST_F(LabelMarkupTest, RunsFollowTheLabelColourAndTheMarkupSwitch)
{
    Label* label = GameObject::Create("labelSpeed")->AddComponent<Label>();
    label->SetText("SPEED\n[000000]X2[-]");
    EXPECT_EQ(Describe(*label), (Runs{"SPEED#ffffff@0", "X2#000000@1"}));

    // A colour set after the text reaches the plain runs; its alpha reaches every run.
    label->color = Color{1, 0, 0, 0.5f};
    EXPECT_EQ(Describe(*label), (Runs{"SPEED#ff0000@0", "X2#000000@1"}));
    for (const TextRun& run : label->runs())
        EXPECT_EQ(run.color.a, 0.5f);

    // Without markup the brackets are shown as typed; line breaks still break.
    label->markup = false;
    EXPECT_EQ(Describe(*label), (Runs{"SPEED#ff0000@0", "[000000]X2[-]#ff0000@1"}));
    label->SetText("[a0fa00]READY[-]");
    EXPECT_EQ(Describe(*label), (Runs{"[a0fa00]READY[-]#ff0000@0"}));
}

} // namespace
} // namespace rd

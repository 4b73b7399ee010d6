/*
 * Drives the board with seeded random input and checks after each step that its separate records
 * still agree. Walk draws an action, plays it through the pointer, the options screen or the
 * summon call, runs a frame and stops at the first report from Faults. Faults compares the slots,
 * the free list posList, the save records and the units under unitStore, coming from the slots
 * first and then from the units. A failure prints the seed, the step and the actions so far, so
 * that the walk can be run again.
 */
#include "board/SlotPos.h"
#include "board/UnitController.h"
#include "board/UnitMove.h"
#include "screens/UIOption.h"
#include "services/Global.h"
#include "support/PlayFixture.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

namespace rd {
namespace {

// A seeded random walk over the board: presses, drags, taps, placement mode changes, summons and
// merges in any order, with the board's promises checked after every step.
class BoardWalkTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        StartBattle(1, 0, 0);
        Frames(1);
    }

    int UnitId(const GameObject& u)
    {
        const UnitMove* move = u.GetComponent<UnitMove>();
        const Unit* fighter = move ? move->_myUnitInfo.Get() : nullptr;
        // -1 stands for a missing link in the chain from object to catalogue entry, so callers
        // need no null checks of their own for it.
        return fighter && fighter->unitInfo ? fighter->unitInfo->unitID : -1;
    }

    // A point over slot [w, h], anywhere on it; w = 5 is off the board.
    Vector2 Over(int w, int h, float dx, float dz)
    {
        if (w >= GameInfo::arrSlot)
            return board().cam->WorldToScreenPoint({-6, 1, 6});
        ClassPos& slot = *board().unitPos[w][h];
        // Slot coordinates are local to unitStore, and slot.y is the local z, so the point goes
        // through the store's transform before the camera's.
        Vector3 world = board().unitStore->TransformPoint({slot.x + dx, 1, slot.y + dz});
        return board().cam->WorldToScreenPoint(world);
    }

    // Every broken promise of the board, one per line; empty when it is whole.
    std::string Faults()
    {
        std::ostringstream out;
        std::map<const GameObject*, int> slotsHolding;
        for (const auto& column : board().unitPos) {
            for (ClassPos* s : column) {
                ClassPos* entry = board().SaveEntry(s->indexWidth, s->indexHeight);
                // The count shows duplicates too: a free slot listed twice is as wrong as one not
                // listed.
                auto listed = std::count(board().posList.begin(), board().posList.end(), s);
                std::string at = "[" + std::to_string(s->indexWidth) + "," + std::to_string(s->indexHeight) + "] ";
                if (listed != (s->isUse ? 0 : 1))
                    out << at << "is listed free " << listed << " times while " << (s->isUse ? "used" : "empty") << "\n";
                if (entry->save_use != s->isUse)
                    out << at << "save mark says " << entry->save_use << ", slot says " << s->isUse << "\n";
                if (!s->isUse)
                    continue;
                GameObject* u = s->unit.Get();
                if (!u || u->IsDestroying()) {
                    out << at << "holds no live unit\n";
                    continue;
                }
                // Counted per unit, so one unit held by two slots shows up as 2 in the second
                // pass.
                slotsHolding[u] += 1;
                if (entry->save_unitID != UnitId(*u))
                    out << at << "saved as " << entry->save_unitID << ", holds " << UnitId(*u) << "\n";
                // In mode 0 a pressed unit follows the pointer, so the unit in hand may be away
                // from its slot.
                bool held = UnitController::Inst()->unit.Get() == u && Global::Inst()->dragType == 0;
                if (!held && (std::abs(u->localPosition.x - s->x) > 1e-4f || std::abs(u->localPosition.z - s->y) > 1e-4f))
                    out << at << "unit " << u->name << " stands off its slot\n";
            }
        }
        std::size_t units = 0;
        // This pass starts from the units and finds the ones no slot knows, which the loop over
        // slots cannot see. Units on their way out, as after a merge, are left aside.
        for (const auto& child : board().unitStore->children()) {
            if (!child->GetComponent<UnitMove>() || child->IsDestroying())
                continue;
            ++units;
            int held = slotsHolding.count(child.get()) ? slotsHolding[child.get()] : 0;
            if (held != 1)
                out << "unit " << child->name << " is held by " << held << " slots\n";
        }
        // The board has 5 x 5 slots. The map counts distinct units, so a unit in two slots also
        // makes this sum fall short.
        if (board().posList.size() + slotsHolding.size() != 25)
            out << board().posList.size() << " free slots beside " << slotsHolding.size() << " used ones\n";
        if (units != slotsHolding.size())
            out << units << " units for " << slotsHolding.size() << " used slots\n";
        return out.str();
    }

    // Two equal units that merge, or none.
    std::pair<ClassPos*, ClassPos*> EqualPair()
    {
        std::vector<ClassPos*> used;
        for (const auto& column : board().unitPos)
            for (ClassPos* s : column)
                if (s->isUse && s->unit)
                    used.push_back(s);
        // Ids from 60000 up have no next level, so two of 60013 are not offered.
        for (ClassPos* a : used)
            for (ClassPos* b : used)
                if (a != b && UnitId(*a->unit) == UnitId(*b->unit) && UnitId(*a->unit) <= 59999)
                    return {a, b};
        return {nullptr, nullptr};
    }

    void Walk(unsigned seed, int steps)
    {
        // The seed fixes the walk for one toolchain; the distributions, and the order in which
        // point() evaluates its draws, may differ on another.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto point = [&] {
            // Mostly over a slot, now and then off the board, anywhere within the slot's square.
            int w = pick(12) == 0 ? 5 : pick(5);
            std::uniform_real_distribution<float> jitter(-0.55f, 0.55f);
            return Over(w, pick(5), jitter(rng), jitter(rng));
        };
        UIOption* options = UIManager::Inst()->GetUI<UIOption>();
        ASSERT_NE(options, nullptr);
        bool down = false;
        std::string trail;
        for (int step = 0; step < steps; ++step) {
            int action = pick(9);
            switch (action) {
            case 0: // press and keep holding
                if (!down)
                    platform.PressPointer(point());
                down = true;
                break;
            case 1: // move while held
                // Sent whether or not the pointer is down.
                platform.MovePointer(point());
                break;
            case 2: // release
                if (down)
                    platform.ReleasePointer(point());
                down = false;
                break;
            case 3: { // tap
                if (down)
                    break;
                Vector2 at = point();
                platform.PressPointer(at);
                platform.ReleasePointer(at);
                break;
            }
            case 4: // the options screen's placement toggle, or a stored mode out of range
                if (pick(8) == 0)
                    Global::Inst()->dragType = 5;
                else
                    options->OnClickOptionType();
                break;
            case 5: // summon with coins enough
                player().totalCoin = 1000000;
                board().OnRandomSelect();
                break;
            case 6:
            case 7: { // a merge as a player makes it in the current mode
                auto [a, b] = EqualPair();
                if (down || !a)
                    break;
                Vector2 from = Over(a->indexWidth, a->indexHeight, 0, 0);
                Vector2 to = Over(b->indexWidth, b->indexHeight, 0, 0);
                // In mode 0 this is one drag: press, move, release. In other modes it is two taps,
                // the first to choose the unit and the second on the slot it goes to; the frame
                // between lets the board act on the first touch before the pointer moves.
                platform.PressPointer(from);
                if (Global::Inst()->dragType != 0)
                    platform.ReleasePointer(from);
                Frames(1);
                platform.MovePointer(to);
                if (Global::Inst()->dragType != 0)
                    platform.PressPointer(to);
                platform.ReleasePointer(to);
                break;
            }
            default: // a few frames with nothing new
                Frames(pick(3));
                break;
            }
            Frames(1);
            trail += std::to_string(action);
            std::string faults = Faults();
            // A failed ASSERT leaves Walk but not the test, so the test asks HasFatalFailure
            // before it goes on to the next seed.
            ASSERT_TRUE(faults.empty()) << "seed " << seed << ", step " << step << ", actions " << trail << "\n" << faults;
        }
    }
};

TEST_F(BoardWalkTest, NoWalkOfTouchesModesSummonsAndMergesCorruptsTheBoard)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        if (seed > 1) {
            // The first seed uses the board that the test framework has already set up; the others
            // need a new one, as a walk leaves its units behind.
            engine.reset();
            SetUp();
        }
        Walk(seed, 400);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace rd

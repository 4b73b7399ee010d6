#pragma once
#include "battle/Bullet.h"
#include "battle/Effect.h"
#include "battle/Unit.h"
#include "board/UnitMove.h"
#include "core/Resources.h"
#include "support/PlayFixture.h"

#include <deque>
#include <string>

namespace rd {

// A battle with a field built by hand: an empty board, units of chosen entries on chosen slots and
// monsters standing where the test puts them. NEXT is never pressed, so the stage loop spawns
// nothing of its own.
class BattleFixture : public PlayFixture {
protected:
    // Starts a battle at a stage and takes the free first unit off the board.
    void StartEmptyBattle(int stage = 9)
    {
        StartBattle(stage);
        for (const auto& column : board().unitPos) {
            for (ClassPos* slot : column) {
                if (!slot->isUse)
                    continue;
                Object::Destroy(slot->unit.Get());
                slot->isUse = false;
                board().posList.push_back(slot);
                board().SaveEntry(slot->indexWidth, slot->indexHeight)->SaveFile(false, 0);
            }
        }
        Frames(1);
    }

    // A catalogue entry of the test's own, kept for the fixture's lifetime.
    const UnitInfo& Entry(int id, int attack = 10, int speed = 1)
    {
        UnitInfo info;
        info.unitID = id;
        info.unitAttack = attack;
        info.unitSpeed = speed;
        info.bulletName = BulletName(id % 10);
        info.effectName = EffectName(id % 10);
        return entries.emplace_back(info);
    }
    // A catalogue entry of the game's own catalogue.
    const UnitInfo& Catalogue(int id) { return *player().FindUnit(id); }

    static std::string BulletName(int colourClass)
    {
        static const char* const names[] = {"", "Fire", "Ice", "Poison", "Death", "Summons", "Speed"};
        return colourClass >= 1 && colourClass <= 6 ? names[colourClass] : "";
    }
    static std::string EffectName(int colourClass)
    {
        static const char* const names[] = {"", "Splash", "Ice", "Poison", "Death", "Summons", "Speed"};
        return colourClass >= 1 && colourClass <= 6 ? names[colourClass] : "";
    }

    Unit* PlaceUnit(const UnitInfo& info, int w = 2, int h = 2)
    {
        return PlaceUnitObject(info, w, h)->GetComponent<UnitMove>()->_myUnitInfo.Get();
    }

    // A monster of the pool (or a boss) standing at a place, fully grown, with hit points.
    Monster* AddMonster(Vector3 at, float hp = 1e9f, float speed = 0, bool boss = false)
    {
        MonsterManager& s = stages();
        GameObject* o = Resources::Instantiate(boss ? s.bossItem : s.enemyItem, s.monsterStore.Get());
        auto* m = o->GetComponent<Monster>();
        m->hp = hp;
        m->maxHp = hp;
        m->moveSpeed = speed;
        o->SetPosition(at);
        (boss ? s.bossList : s.monsters).emplace_back(o);
        o->SetActive(true);
        m->tween->Sample(1);
        m->tween->SetEnabled(false);
        return m;
    }

    // A loose projectile under the board object, as units keep theirs.
    Bullet* MakeBullet(int colourClass)
    {
        GameObject* o = Resources::Instantiate("Bullets/" + BulletName(colourClass), GameObject::Find("GameInfo"));
        auto* bullet = o->GetComponent<Bullet>();
        bullet->effectName = EffectName(colourClass);
        return bullet;
    }
    // Launches the projectile from the monster's body at it, and runs one frame; with a frame of one
    // physics step, that step is the hit.
    void HitWith(Bullet& bullet, Monster& m, float damage, int level = 1)
    {
        bullet.target = m.body;
        bullet.damage = damage;
        bullet.level = level;
        bullet.audioName = "hit";
        bullet.gameObject()->SetPosition(m.body->position());
        bullet.gameObject()->SetActive(true);
        Frames(1);
    }
    static Effect* EffectOf(const Bullet& bullet)
    {
        return bullet.effect ? bullet.effect->GetComponent<Effect>() : nullptr;
    }

    // The frames (counted from 1) in which the unit fired, over a number of frames.
    std::vector<int> ShotFrames(const Unit& unit, int frames)
    {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f) {
            int before = unit.bulletCount;
            Frames(1);
            if (unit.bulletCount != before)
                out.push_back(f);
        }
        return out;
    }

    std::deque<UnitInfo> entries;
};

} // namespace rd

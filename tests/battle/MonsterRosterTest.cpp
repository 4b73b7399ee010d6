#include "BattleFixture.h"

#include <cmath>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

namespace rd {
namespace {

// The nearest live monster of the pool by a plain scan: its objects' own state, not the roster's.
GameObject* PlainNearest(const std::vector<Ref<GameObject>>& pool, Vector3 here)
{
    GameObject* pick = nullptr;
    float best = 999999.9f;
    for (const auto& entry : pool) {
        GameObject* o = entry.Get();
        if (!o || !o->activeInHierarchy() || o->tag != std::string_view("Monster"))
            continue;
        Vector3 p = o->position();
        float dx = here.x - p.x, dy = here.y - p.y, dz = here.z - p.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < best) {
            best = d;
            pick = o;
        }
    }
    return pick;
}

// Runs a check in its own update, between the monsters made before it and those made after.
class UpdateProbe : public Component {
public:
    std::function<void()> check;

protected:
    void Update() override { check(); }
};

class MonsterRosterTest : public BattleFixture {};

// Monsters come, walk, die, are put away and come back at random; whenever a unit could look (here
// from the middle of the update order and between frames), the roster names the live ones and
// picks the nearest as a plain scan of the pool does.
TEST_F(MonsterRosterTest, AgreesWithAPlainScanOfThePoolAsMonstersComeWalkAndDie)
{
    StartEmptyBattle();
    HoldFire();
    MonsterManager& s = stages();
    std::mt19937 random(3);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto somewhere = [&] { return Vector3{uniform(-4, 4), 0, uniform(-4, 4)}; };
    int checks = 0;
    auto agree = [&] {
        for (std::size_t k = 0; k < s.monsters.size(); ++k) {
            GameObject* o = s.monsters[k].Get();
            bool live = o && o->activeInHierarchy() && o->tag == std::string_view("Monster");
            ASSERT_EQ(s.roster.At(k), live ? o : nullptr) << "entry " << k;
        }
        for (int probe = 0; probe < 8; ++probe) {
            Vector3 here{uniform(-5, 5), uniform(0, 2), uniform(-5, 5)};
            ASSERT_EQ(s.roster.Nearest(here), PlainNearest(s.monsters, here)) << "probe " << probe;
        }
        ++checks;
    };
    std::vector<Monster*> made;
    for (int k = 0; k < 70; ++k) {
        made.push_back(AddMonster(somewhere(), 1e9f, uniform(0.5f, 3)));
        // A boss among them is never on the roster.
        if (k == 20)
            AddMonster(somewhere(), 1e9f, 1, true);
        if (k == 35)
            GameObject::Create("probe")->AddComponent<UpdateProbe>()->check = agree;
    }
    for (int frame = 0; frame < 240; ++frame) {
        for (int event = 0; event < 3; ++event) {
            Monster* m = made[std::uniform_int_distribution<std::size_t>(0, made.size() - 1)(random)];
            GameObject* o = m->gameObject();
            switch (random() % 5) {
            case 0: m->hp = 0; break;
            case 1: o->SetActive(false); break;
            case 2:
                if (!o->activeSelf()) {
                    m->hp = 1e9f;
                    o->SetPosition(somewhere());
                    o->SetActive(true);
                }
                break;
            case 3: m->PlaceAt(somewhere()); break;
            default: break;
            }
        }
        if (frame % 40 == 0)
            made.push_back(AddMonster(somewhere(), 1e9f, uniform(0.5f, 3)));
        agree();
        Frames(1);
    }
    EXPECT_EQ(checks, 2 * 240) << "the probe looked in every frame";
}

} // namespace
} // namespace rd

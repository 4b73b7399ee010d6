#include "core/GameObject.h"
#include "core/Resources.h"
#include "support/EngineFixture.h"

namespace rd {
namespace {

class Hp : public Component {
public:
    float hp = 1;
};

using TemplateTest = EngineFixture;

TEST_F(TemplateTest, EachCloneIsAFreshTreeUnderTheGivenParent)
{
    Resources::RegisterTemplate("Items/Ice", [](GameObject* parent) {
        GameObject* root = GameObject::Create("Ice", parent);
        root->AddComponent<Hp>();
        GameObject::Create("Crystal", root)->localPosition = {0, 1, 0};
        return root;
    });
    GameObject* store = GameObject::Create("store");
    GameObject* a = Resources::Instantiate("Items/Ice", store);
    GameObject* b = Resources::Instantiate("Items/Ice", store);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(store->childCount(), 2u);
    EXPECT_EQ(a->parent(), store);
    a->GetComponent<Hp>()->hp = 5;
    EXPECT_FLOAT_EQ(b->GetComponent<Hp>()->hp, 1);
    ASSERT_NE(b->FindChild("Crystal"), nullptr);
    EXPECT_EQ(b->FindChild("Crystal")->position(), (Vector3{0, 1, 0}));

    EXPECT_EQ(Resources::Instantiate("Items/Missing", store), nullptr);
    EXPECT_TRUE(Debug::Contains("Template not found: Items/Missing", Debug::Level::Error));
}

} // namespace
} // namespace rd

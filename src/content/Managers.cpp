#include "content/Managers.h"

#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/TweenScale.h"
#include "data/PlayerData.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "services/AdsManager.h"
#include "services/Global.h"
#include "services/GooglePlayGameInfo.h"
#include "sound_language/AudioManager.h"
#include "ui/Label.h"

namespace rd {

namespace {
template <class T>
void Persistent(const char* name)
{
    GameObject* o = GameObject::Create(name);
    Object::DontDestroyOnLoad(o);
    o->AddComponent<T>();
}

GameObject* BuildMessageBox(GameObject* parent)
{
    GameObject* box = GameObject::Create("UIMessage", parent);
    box->SetActive(false);
    auto* message = box->AddComponent<UIMessage>();
    message->labelText = GameObject::Create("labelText", box)->AddComponent<Label>();
    auto* open = box->AddComponent<TweenScale>();
    open->from = Vector3::One() * 0.8f;
    open->to = Vector3::One();
    open->duration = 0.2f;
    open->SetEnabled(false);
    message->tween = open;
    return box;
}
} // namespace

GameObject* Managers::Create()
{
    Persistent<Global>("Global");
    Persistent<AudioManager>("AudioManager");
    Persistent<PlayerData>("PlayerData");
    Persistent<AdsManager>("AdsManager");
    Persistent<GooglePlayGameInfo>("GooglePlayGameInfo");

    GameObject* root = GameObject::Create("UIManager");
    Object::DontDestroyOnLoad(root);
    root->SetActive(false);
    GameObject* cameraObject = GameObject::Create("UICamera", root);
    auto* camera = cameraObject->AddComponent<Camera>();
    BuildMessageBox(root);
    auto* manager = root->AddComponent<UIManager>();
    manager->cam = camera;
    root->SetActive(true);
    return root;
}

} // namespace rd

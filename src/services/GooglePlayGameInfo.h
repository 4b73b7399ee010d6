#pragma once
#include "core/Singleton.h"
namespace rd { class GooglePlayGameInfo : public Singleton<GooglePlayGameInfo> { public: void UnlockAchievement(int) {} }; }

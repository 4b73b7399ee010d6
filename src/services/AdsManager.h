#pragma once
#include "core/Singleton.h"
namespace rd { class AdsManager : public Singleton<AdsManager> { public: void ShowVideo() {} }; }

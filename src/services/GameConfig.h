#pragma once
#include <string>
#include <string_view>
namespace rd { class GameConfig { public: static std::string Get(std::string_view) { return "x"; } }; }

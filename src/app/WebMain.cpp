#include "app/WebRunner.h"

#include <emscripten.h>

#include <string>

namespace {

rd::WebRunner* runner = nullptr;

void Tick()
{
    if (!runner->Frame())
        emscripten_cancel_main_loop();
}

} // namespace

// The page's test hook (rdefence.find in the page): the drawn objects of a name as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rd_find(const char* name)
{
    static std::string answer;
    answer = runner && name ? runner->Find(name) : "[]";
    return answer.c_str();
}

int main()
{
    // Lives as long as the page: the frame loop outlasts main.
    runner = new rd::WebRunner();
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}

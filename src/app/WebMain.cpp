#include "app/WebRunner.h"
#include "SoundSynth.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

rd::WebRunner* runner = nullptr;
bool firstFrameDrawn = false;
bool soundsMade = false;

// The game finds its sounds where the desktop's build writes them; a sound it cannot read it logs
// when it is first played, and the game goes on without it.
void MakeSounds()
{
    if (!rd::SoundSynth::WriteAll(RD_GENERATED_RESOURCE_DIR "/Sounds"))
        std::fprintf(stderr, "rdefence: the sounds could not be made\n");
}

void Tick()
{
    // A slow phone shows the first frame before it spends a moment on the sounds, in the next one:
    // nothing plays before the lobby or a tap, frames later.
    if (firstFrameDrawn && !soundsMade) {
        soundsMade = true;
        MakeSounds();
    }
    if (!runner->Frame())
        emscripten_cancel_main_loop();
    firstFrameDrawn = true;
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

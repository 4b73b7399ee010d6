// Writes the game's synthesised sounds into a folder at build time. Usage: rd_soundgen OUTPUT_FOLDER
#include "SoundSynth.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rd_soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    if (!rd::SoundSynth::WriteAll(argv[1])) {
        std::fprintf(stderr, "rd_soundgen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

#include "engine/audio_output.h"

#include <cstdio>

void printDiagnostic(const std::string &text)
{
    // One write, so that lines from two threads do not interleave.
    const std::string line = "varnola: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// scramble <in> <out>: writes the scrambled form of a data file (config.xml ->
// config.xmx, a script .scr -> .scx) with the game's key. The transform is its
// own inverse, so the same command turns a scrambled file back into plain text.
#include "game/config/Scramble.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: scramble <in> <out>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "scramble: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        fprintf(stderr, "scramble: cannot read %s\n", argv[1]);
        return 1;
    }
    Lumo::ScrambleBytes(bytes.data(), bytes.size(), Lumo::kScrambleKey);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        fprintf(stderr, "scramble: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}

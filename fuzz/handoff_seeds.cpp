// Writes seed inputs for the handoff request fuzzer into a directory: a piece-size byte, then
// requests as a second start sends them and a few a hostile peer might.
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    const std::string nul(1, '\0');
    const std::string seeds[] = {
        "\x07/home/user/presets/Live Set.mxs" + nul,
        "\x00" + nul,
        "\xff/\xc3\xbc\xe2\x99\xaa.mxs" + nul,
        "\x03/a" + nul + "/b" + nul,
        "\x10" + std::string(4096, 'p') + nul,
        "\x10" + std::string(4097, 'p'),
        std::string("\x02\x05\xf0\xff\xff\xff", 6),
    };
    int n = 0;
    for (const std::string& seed : seeds)
        std::ofstream(dir + "/seed-" + std::to_string(n++), std::ios::binary) << seed;
    return 0;
}

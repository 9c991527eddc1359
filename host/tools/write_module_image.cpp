// win16-module-image FILE: writes the image of the module of the program linked with it
// (its definition and resources) to FILE, for the build to carry in the executable's module
// section.
#include <cstdio>
#include <fstream>
#include <string>

#include "host/kernel/module_image.h"
#include "host/kernel/program.h"
#include "host/win16.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: win16-module-image FILE\n");
        return 2;
    }
    const PROGRAM16* program = host::registered_program();
    if (!program) {
        std::fprintf(stderr, "win16-module-image: no program is linked with it\n");
        return 1;
    }
    std::string error;
    const std::vector<uint8_t> image = host::write_module_image(*program->lpModule, error);
    if (image.empty()) {
        std::fprintf(stderr, "win16-module-image: %s\n", error.c_str());
        return 1;
    }
    const std::string path = argv[1];
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "win16-module-image: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "win16-module-image: cannot replace %s\n", path.c_str());
        return 1;
    }
    return 0;
}

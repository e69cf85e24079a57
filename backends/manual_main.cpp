// korvane_manual VERSION DATE: korvane.1 on the standard output, for the build.
#include "backends/program_options.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane_manual VERSION DATE\n";
        return 2;
    }
    std::cout << korvane::manual_page(argv[1], argv[2]);
    return std::cout.flush() ? 0 : 1;
}

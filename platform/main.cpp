#include "platform/headless/session.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        headless = headless || std::string_view(argv[i]) == "--headless";
    if (!headless)
        std::cerr << "korvane: no desktop window in this build; running headless on standard input (see README.md)\n";
    return korvane::run_headless_driver(argc - 1, argv + 1, std::cout, std::cerr);
}

// korvane_page_facts ASSETS OUT: the page's constants.js, contract.js and assets.json, for tools/web/build.sh.
#include "backends/web/page_facts.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane_page_facts ASSETS_FOLDER OUT_FOLDER\n";
        return 2;
    }
    auto written = korvane::write_page_facts(argv[1], argv[2]);
    if (written.is_error()) {
        std::cerr << "korvane_page_facts: " << written.error().message << "\n";
        return 1;
    }
    return 0;
}

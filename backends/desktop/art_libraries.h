#pragma once

namespace korvane {

// SDL_ttf and SDL_image are not linked but opened on first use: with the
// libraries they pull in (FreeType, HarfBuzz, GLib, the image codecs: seventeen
// in all) they cost a start-up 1.3 ms before main, on its only thread, for a
// window and for the headless driver alike. Their functions here call through
// to the libraries once opened. The window opens them on its start-up thread
// while SDL's video starts; anything else, on its first call to either. Where
// one cannot be opened its calls fail, as they fail on a bad file.

// Opens both now, on the calling thread; later calls return at once.
void open_art_libraries();

}

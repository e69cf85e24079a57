/*
 * Defines SDL_ttf and SDL_image functions that pass their arguments on to the functions of the
 * same names in libraries opened at run time. The first use of either library opens both, and the
 * handles are kept until the process ends. Each wrapper looks its function up once and remembers
 * the result, even a failed one. If it is missing, wrappers with a result set SDL's error and
 * return -1, 0 or null; the void ones do nothing.
 */
#include "backends/desktop/art_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <dlfcn.h>

namespace korvane {

namespace {

struct Libraries {
    void* ttf;
    void* image;
};

void* open_library(const char* name)
{
    // Lazy binding puts off resolving functions until they are called. Local scope keeps the
    // library's names out of the lookups of libraries loaded later.
    void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        SDL_SetError("cannot open %s: %s", name, dlerror());
    return library;
}

const Libraries& libraries()
{
    // A local static is initialised once even when threads arrive together: the others wait here
    // until both libraries have been tried.
    static Libraries const opened { open_library("libSDL2_ttf-2.0.so.0"), open_library("libSDL2_image-2.0.so.0") };
    return opened;
}

// The library's own function of the same name and type as the one calling; none when it is missing.
template<typename Function>
Function* real(void* Libraries::*library, const char* name)
{
    void* from = libraries().*library;
    // The lookup goes through the library's own handle, so it finds the real function and not the
    // wrapper of the same name below.
    return from ? reinterpret_cast<Function*>(dlsym(from, name)) : nullptr;
}

// Sets the error and hands back the failure value, so that a wrapper can do both in one
// expression.
template<typename Result>
Result missing(Result result, const char* name)
{
    SDL_SetError("%s is not available", name);
    return result;
}

}

void open_art_libraries() { libraries(); }

}

using korvane::Libraries;
using korvane::missing;
using korvane::real;

extern "C" {

int TTF_Init(void)
{
    // decltype takes the type from the declaration in SDL_ttf's header, so the pointer and the
    // wrapper cannot disagree.
    static auto* const call = real<decltype(TTF_Init)>(&Libraries::ttf, "TTF_Init");
    return call ? call() : missing(-1, "TTF_Init");
}

void TTF_Quit(void)
{
    static auto* const call = real<decltype(TTF_Quit)>(&Libraries::ttf, "TTF_Quit");
    if (call)
        call();
}

TTF_Font* TTF_OpenFont(const char* file, int size)
{
    static auto* const call = real<decltype(TTF_OpenFont)>(&Libraries::ttf, "TTF_OpenFont");
    return call ? call(file, size) : missing<TTF_Font*>(nullptr, "TTF_OpenFont");
}

void TTF_CloseFont(TTF_Font* font)
{
    static auto* const call = real<decltype(TTF_CloseFont)>(&Libraries::ttf, "TTF_CloseFont");
    if (call)
        call(font);
}

void TTF_SetFontHinting(TTF_Font* font, int hinting)
{
    static auto* const call = real<decltype(TTF_SetFontHinting)>(&Libraries::ttf, "TTF_SetFontHinting");
    if (call)
        call(font, hinting);
}

int TTF_FontHeight(const TTF_Font* font)
{
    static auto* const call = real<decltype(TTF_FontHeight)>(&Libraries::ttf, "TTF_FontHeight");
    return call ? call(font) : missing(0, "TTF_FontHeight");
}

int TTF_FontLineSkip(const TTF_Font* font)
{
    static auto* const call = real<decltype(TTF_FontLineSkip)>(&Libraries::ttf, "TTF_FontLineSkip");
    return call ? call(font) : missing(0, "TTF_FontLineSkip");
}

int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h)
{
    static auto* const call = real<decltype(TTF_SizeUTF8)>(&Libraries::ttf, "TTF_SizeUTF8");
    return call ? call(font, text, w, h) : missing(-1, "TTF_SizeUTF8");
}

SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color colour)
{
    static auto* const call = real<decltype(TTF_RenderUTF8_Blended)>(&Libraries::ttf, "TTF_RenderUTF8_Blended");
    return call ? call(font, text, colour) : missing<SDL_Surface*>(nullptr, "TTF_RenderUTF8_Blended");
}

SDL_Surface* IMG_Load(const char* file)
{
    static auto* const call = real<decltype(IMG_Load)>(&Libraries::image, "IMG_Load");
    return call ? call(file) : missing<SDL_Surface*>(nullptr, "IMG_Load");
}

SDL_Surface* IMG_LoadSizedSVG_RW(SDL_RWops* source, int width, int height)
{
    static auto* const call = real<decltype(IMG_LoadSizedSVG_RW)>(&Libraries::image, "IMG_LoadSizedSVG_RW");
    return call ? call(source, width, height) : missing<SDL_Surface*>(nullptr, "IMG_LoadSizedSVG_RW");
}

int IMG_SavePNG(SDL_Surface* surface, const char* file)
{
    static auto* const call = real<decltype(IMG_SavePNG)>(&Libraries::image, "IMG_SavePNG");
    return call ? call(surface, file) : missing(-1, "IMG_SavePNG");
}

}

// The floor the desktop window's figures are set against: a bare SDL2 window
// opened with the app's hints and renderer, cleared and presented once.
//
//   korvane_bare_window [--window-size WxH] [--stay]
//
// It says when its frame is on screen, in the app's --report-timing words, and
// exits; with --stay it then waits for events, blocked in SDL_WaitEvent, until
// it is closed: what a still screen needs, and the floor of the app's own.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum class AfterFrame { Exit, Stay };

bool is_set(const char* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

void report_first_frame(std::chrono::steady_clock::time_point started)
{
    auto const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    timespec wall {};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(stderr, "bare window: first frame on screen %g ms after start (unix time %lld.%09ld)\n", ms,
        static_cast<long long>(wall.tv_sec), wall.tv_nsec);
}

void idle_until_closed()
{
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            return;
    }
}

}

int main(int argc, char** argv)
{
    auto const started = std::chrono::steady_clock::now();
    int width = 640;
    int height = 1000;
    AfterFrame after = AfterFrame::Exit;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0)
            after = AfterFrame::Stay;
        else if (std::strcmp(argv[i], "--window-size") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            ++i;
        else {
            std::fprintf(stderr, "usage: %s [--window-size WxH] [--stay]\n", argv[0]);
            return 2;
        }
    }

    // The app's hints and renderer, in the app's order.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window) {
        SDL_SetWindowMinimumSize(window, 192, 300);
        if (!is_set("SDL_RENDER_DRIVER")) {
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    report_first_frame(started);
    if (after == AfterFrame::Stay)
        idle_until_closed();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

#pragma once

#include "backends/desktop/letterbox.h"
#include "platform/result.h"
#include "runtime/draw_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace korvane {

class CanvasRenderer;
class Overlays;

// The pixels of the window's last first frame, kept in the user's cache folder,
// so that the next start whose first frame is the same shows them as soon as
// its window is open: before the art and text libraries are loaded, and with
// SDL's video started before the app's start-up thread, as it takes a third
// longer to start beside any second thread. The frame the loop draws next, in
// full, replaces the picture.
//
// A picture is found by its key: what the frame draws, the files that draw it,
// the program, the window's size and the canvas's place in it. Any change to
// these gives another key; that start draws as usual and keeps its own frame.
// The cache is only a cache: a picture that cannot be read whole is not shown,
// and one that cannot be kept costs the next start its head start.
class FirstFrameCache {
public:
    // An empty folder keeps nothing.
    explicit FirstFrameCache(std::string folder) : m_folder(std::move(folder)) { }

    // A picture kept, mapped from its file: rows of `width` 32-bit pixels, 0xXXRRGGBB (the top
    // byte unused), top first.
    class Picture {
    public:
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        Picture(Picture&&) noexcept;
        Picture& operator=(Picture&&) = delete;
        ~Picture();

        std::uint64_t key() const { return m_key; }
        int width() const { return m_width; }
        int height() const { return m_height; }
        const void* pixels() const;

    private:
        friend class FirstFrameCache;
        Picture(void* mapping, std::size_t size, std::uint64_t key, int width, int height);

        void* m_mapping;
        std::size_t m_size;
        std::uint64_t m_key;
        int m_width;
        int m_height;
    };

    const std::string& folder() const { return m_folder; }
    // The picture kept; nothing when none is, or it cannot be read whole.
    std::optional<Picture> load() const;
    // Keeps these pixels in place of the picture kept, as the app's files are written
    // (PosixFileStore::replace), so that a reader finds one or the other whole.
    ErrorOr<void> keep(std::uint64_t key, int width, int height, std::span<const std::uint32_t> pixels) const;

private:
    std::string m_folder;
};

// What a first frame draws (the draw list and the banner strip), and the files
// and program that draw it, as a number; nothing for a frame that is not to be
// kept: one with anything over the app (an overlay, a notice, the storage
// card), which a later start may well not show.
std::optional<std::uint64_t> first_frame_content(const DrawList&, bool banner, const Overlays&, CanvasRenderer&);
// The key of a picture of that content in a window's output of this size, the canvas placed so.
std::uint64_t first_frame_key(std::uint64_t content, int width, int height, const Viewport&);

}

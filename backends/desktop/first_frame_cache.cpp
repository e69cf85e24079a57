/*
 * Saves one first-frame picture to a file as a fixed head followed by raw pixels, maps it back for
 * reading, and works out the number that tells one frame from another. A draw list is hashed to a
 * content number, and that is hashed again with the window's size and the canvas's place to give
 * the key. keep() writes the key into the head; load() checks only the file's form and hands the
 * key back, so comparing it with the wanted one is left to the caller. Both sides share the head's
 * layout and the size limits, so a change of format has to be made in both.
 */
#include "backends/desktop/first_frame_cache.h"

#include "backends/desktop/canvas_renderer.h"
#include "backends/desktop/overlays.h"
#include "backends/posix/posix_file_store.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvane {

namespace {

// Checked by load() and also hashed into each content number, so changing a byte here both rejects
// older files and changes the keys.
constexpr std::array<char, 8> magic { 'K', 'O', 'R', 'V', 'F', 'R', 'M', '1' };
constexpr char const* file_name = "first-frame";
// Bounds a picture at 16384 x 16384 x 4 bytes, which is 1 GiB, and keeps a head's unsigned sides
// within int.
constexpr int largest_side = 16384;

// The file's head; the pixels follow it.
struct Header {
    std::array<char, 8> magic;
    std::uint64_t key;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t pixel_bytes;
};
// 8 + 8 + 4 + 4 + 8 bytes leave no padding, so the head can be copied to and from the file as it
// lies in memory, with the pixels at byte 32.
static_assert(sizeof(Header) == 32);

// FNV-1a, 64 bits.
class Hash {
public:
    void bytes(const void* data, std::size_t size)
    {
        auto const* byte = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_value = (m_value ^ byte[i]) * 0x100000001b3;
    }
    // Hashes the bytes of the object as stored, so T must have no padding, and its width counts:
    // an int 1 and a 64-bit 1 give different results.
    template<typename T>
    void value(const T& v) { bytes(&v, sizeof v); }
    void text(std::string_view t)
    {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        value(t.size());
        bytes(t.data(), t.size());
    }
    // A file by where it is and when it last changed, not by its bytes: reading
    // the art's files would cost more than drawing them.
    void file(const std::string& path)
    {
        text(path);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            // A file that cannot be looked up still leaves a mark, so the result changes once it
            // appears.
            value(-1);
            return;
        }
        value(info.st_dev);
        value(info.st_ino);
        value(info.st_size);
        value(info.st_mtim.tv_sec);
        value(info.st_mtim.tv_nsec);
    }
    std::uint64_t result() const { return m_value; }

private:
    std::uint64_t m_value { 0xcbf29ce484222325 };
};

std::size_t pixel_bytes(int width, int height) { return std::size_t(width) * std::size_t(height) * 4; }

}

FirstFrameCache::Picture::Picture(void* mapping, std::size_t size, std::uint64_t key, int width, int height)
    : m_mapping(mapping)
    , m_size(size)
    , m_key(key)
    , m_width(width)
    , m_height(height)
{
}

// The source gives up its mapping, so just one of the two unmaps it; its pixels() must not be used
// afterwards.
FirstFrameCache::Picture::Picture(Picture&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_size(other.m_size)
    , m_key(other.m_key)
    , m_width(other.m_width)
    , m_height(other.m_height)
{
}

FirstFrameCache::Picture::~Picture()
{
    if (m_mapping)
        ::munmap(m_mapping, m_size);
}

// Points into the mapping, so it holds only as long as this Picture does.
const void* FirstFrameCache::Picture::pixels() const { return static_cast<const char*>(m_mapping) + sizeof(Header); }

std::optional<FirstFrameCache::Picture> FirstFrameCache::load() const
{
    if (m_folder.empty())
        return std::nullopt;
    // O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps the open from
    // waiting on a pipe, which the S_ISREG test then turns away.
    int const fd = ::open((m_folder + "/" + file_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    Header header {};
    // The order matters: the head is read only when the file is long enough, and the sides are
    // bounded before they are multiplied. The size must match exactly: a 2 x 2 picture has 16
    // pixel bytes, so its file must be 48 bytes long.
    bool const whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && std::size_t(info.st_size) >= sizeof header
        && ::pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) && header.magic == magic && header.width >= 1
        && header.height >= 1 && header.width <= largest_side && header.height <= largest_side
        && header.pixel_bytes == pixel_bytes(int(header.width), int(header.height))
        && std::size_t(info.st_size) == sizeof header + header.pixel_bytes;
    // A file that fails the checks takes the same way out as a failed mmap. The mapping outlasts
    // the descriptor, which is closed either way.
    void* mapping = whole ? ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapping == MAP_FAILED)
        return std::nullopt;
    return Picture(mapping, std::size_t(info.st_size), header.key, int(header.width), int(header.height));
}

ErrorOr<void> FirstFrameCache::keep(std::uint64_t key, int width, int height, std::span<const std::uint32_t> pixels) const
{
    if (m_folder.empty())
        return {};
    if (width < 1 || height < 1 || width > largest_side || height > largest_side || pixels.size_bytes() != pixel_bytes(width, height))
        return Error { "a first frame of " + std::to_string(width) + " x " + std::to_string(height) + " with another number of pixels" };
    if (auto made = make_folders(m_folder); made.is_error())
        return made.error();
    Header const header { magic, key, std::uint32_t(width), std::uint32_t(height), pixels.size_bytes() };
    std::string file(sizeof header + pixels.size_bytes(), '\0');
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, pixels.data(), pixels.size_bytes());
    return PosixFileStore(m_folder).replace(file_name, file);
}

std::optional<std::uint64_t> first_frame_content(const DrawList& list, bool banner, const Overlays& overlays, CanvasRenderer& canvas)
{
    if (!overlays.empty() || overlays.notice() || overlays.storage_notice())
        return std::nullopt;
    Hash hash;
    hash.text(std::string_view(magic.data(), magic.size()));
    hash.value(banner);
    for (auto const& command : list.commands()) {
        hash.value(command.kind);
        hash.value(command.x);
        hash.value(command.y);
        if (command.kind == DrawCommand::Kind::Image) {
            hash.text(command.image);
            // Hashes the frame that the canvas answers with, not the one the command asks for, so
            // commands that come to the same picture hash alike.
            hash.value(canvas.shown_frame(command.image, command.frame, list.frame_number()));
        } else {
            hash.value(command.font);
            hash.value(command.align);
            hash.value(command.colour.r);
            hash.value(command.colour.g);
            hash.value(command.colour.b);
            hash.text(list.text(command));
        }
    }
    for (auto const& file : canvas.files_read(list))
        hash.file(file);
    // stat follows this link to the running program's own file, so a rebuilt program gets new
    // keys.
    hash.file("/proc/self/exe");
    return hash.result();
}

std::uint64_t first_frame_key(std::uint64_t content, int width, int height, const Viewport& viewport)
{
    Hash hash;
    hash.value(content);
    hash.value(width);
    hash.value(height);
    hash.value(viewport.x);
    hash.value(viewport.y);
    hash.value(viewport.scale);
    return hash.result();
}

}

#include "desktop_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>

namespace korvane::testing {

std::unique_ptr<SoftwareCanvas> make_canvas()
{
    auto canvas = SoftwareCanvas::create(KORVANE_ASSETS_DIR);
    if (canvas.is_error()) {
        ADD_FAILURE() << canvas.error().message;
        return nullptr;
    }
    return std::move(canvas.value());
}

std::optional<Rect> ink_box(const SoftwareCanvas& canvas)
{
    int left = canvas.width();
    int top = canvas.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if ((canvas.pixel(x, y) >> 24) < 32)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    return Rect { double(left), double(top), double(right - left + 1), double(bottom - top + 1) };
}

std::optional<Rect> command_ink(SoftwareCanvas& canvas, const DrawList& list, const DrawCommand& command)
{
    DrawList alone;
    alone.clear(list.frame_number());
    if (command.kind == DrawCommand::Kind::Text)
        alone.add_text(command.font, command.x, command.y, command.align, command.colour, list.text(command));
    else
        alone.add_image(command.image, command.frame, command.x, command.y);
    canvas.render_alone(alone);
    return ink_box(canvas);
}

DesktopPlatform::Options session_options(std::string data_dir, Clock* clock, std::chrono::milliseconds interstitial_delay)
{
    DesktopPlatform::Options options;
    options.data_dir = std::move(data_dir);
    options.clock = clock;
    options.interstitial_delay = interstitial_delay;
    options.seed = 1;
    return options;
}

double overlap(double low_a, double high_a, double low_b, double high_b)
{
    return std::max(0.0, std::min(high_a, high_b) - std::max(low_a, low_b));
}

ReadOnlyFolder::ReadOnlyFolder(std::string folder, const std::vector<std::pair<std::string, std::string>>& files)
    : m_folder(std::move(folder))
{
    std::filesystem::create_directories(m_folder);
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0) {
        m_problem = std::string("cannot mount a tmpfs on the data folder: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
    for (auto const& [name, contents] : files)
        write_file(m_folder + "/" + name, contents);
    if (::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        m_problem = std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_mounted && ::umount2(m_folder.c_str(), MNT_DETACH) != 0)
        ADD_FAILURE() << "cannot unmount " << m_folder << ": " << std::strerror(errno);
}

bool ReadOnlyFolder::make_writable() { return m_mounted && ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT, nullptr) == 0; }

}


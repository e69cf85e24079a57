#pragma once

#include "backends/desktop/desktop_platform.h"
#include "backends/desktop/software_canvas.h"
#include "support/test_session.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::testing {

// The art as the app ships it, drawn by the software renderer.
std::unique_ptr<SoftwareCanvas> make_canvas();

// The smallest box holding every pixel a canvas shows with some opacity; nothing when all is clear.
std::optional<Rect> ink_box(const SoftwareCanvas&);

// What one command of a draw list puts on the canvas, drawn alone.
std::optional<Rect> command_ink(SoftwareCanvas&, const DrawList&, const DrawCommand&);

double overlap(double low_a, double high_a, double low_b, double high_b);

// A session's platform on `data_dir` that draws the same each run: a seed of 1,
// and the app's interstitial loading for an hour unless told otherwise.
DesktopPlatform::Options session_options(std::string data_dir, Clock* clock,
    std::chrono::milliseconds interstitial_delay = std::chrono::hours(1));

// A data folder that cannot be written, even by root: a tmpfs of its own on
// `folder`, given `files` and then mounted read-only; unmounted when it goes.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(std::string folder, const std::vector<std::pair<std::string, std::string>>& files);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Why it could not be made (mounting is not permitted here, say); empty once it is read-only.
    const std::string& problem() const { return m_problem; }
    // Lets writes through again, as when the user fixes the folder.
    bool make_writable();

private:
    std::string m_folder;
    bool m_mounted { false };
    std::string m_problem;
};

}

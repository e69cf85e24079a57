#pragma once

#include "backends/desktop/art_rasteriser.h"
#include "backends/desktop/desktop_session.h"

#include <future>
#include <string>
#include <vector>

namespace korvane {

// The app's start and its first frame, and the pictures that frame shows, on
// a thread of their own while SDL's video starts on the main thread (13 to 35
// ms, most of the window's start). So the writes the start makes (the save
// file and the reminders, each flushed to disk) and the SVGs' rasterising take
// none of the window's time, and all of them are done, as before, by the time
// the first frame is presented. Until finish() the session is the thread's
// alone; the manifest must outlive this.
class StartAhead {
public:
    StartAhead(DesktopSession&, const AssetManifest&, std::string assets_folder);
    // Waits for the thread; art it was waiting for a scale for is not rasterised.
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // The scale the first frame will be drawn at, once it is known; the art
    // waits for it. Only the first call counts.
    void set_scale(double);
    // Waits until the app has started and run its first frame; the SVG frames
    // it shows, rasterised at the scale given, for the canvas to adopt.
    std::vector<RasterisedArt> finish();

private:
    std::promise<double> m_scale;
    bool m_scale_given { false };
    std::future<std::vector<RasterisedArt>> m_done;
};

}

#pragma once

#include "backends/assets/asset_manifest.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The app's sounds on the default audio device. Playing queues the sound and
// returns at once; without a device the app runs silent. The device is open
// only while a sound plays and a second after: an open device's thread wakes
// tens of times a second even while it plays silence.
class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the device and loads the manifest's sounds; false when there is no device.
    bool open(const AssetManifest&, const std::string& assets_folder);
    // The coach's voice: every WAV file of the folder, by its name without ".wav".
    void load_folder(const std::string& folder);
    void play(std::string_view name);
    // One after the other, those it has; a new sound cuts what still plays.
    void play_all(const std::vector<std::string>& names);
    bool silent() const { return !m_playable; }
    // When the device may be closed, if it is open; close_if_quiet() closes it from then on.
    std::optional<std::chrono::steady_clock::time_point> quiet_at() const;
    void close_if_quiet();

private:
    bool open_device();
    void load(const std::string& name, const std::string& path);
    // Queues these sounds on the device, opened if it is closed, after cutting what still plays.
    void queue(const std::vector<const std::vector<std::uint8_t>*>& sounds);

    bool m_playable { false };
    std::uint32_t m_device { 0 };
    std::chrono::steady_clock::time_point m_quiet_at;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_sounds;
    bool m_audio_started { false };
};

}

#pragma once

#include "backends/assets/asset_manifest.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The app's sounds on the default audio device. Playing queues the sound and
// returns at once; without a device the app runs silent.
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
    bool silent() const { return m_device == 0; }

private:
    void load(const std::string& name, const std::string& path);

    std::uint32_t m_device { 0 };
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_sounds;
    bool m_audio_started { false };
    // The device's format, which every sound is converted to once.
    std::uint16_t m_format { 0 };
    std::uint8_t m_channels { 0 };
    int m_rate { 0 };
};

}

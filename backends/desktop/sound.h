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
    void play(std::string_view name);
    bool silent() const { return m_device == 0; }

private:
    std::uint32_t m_device { 0 };
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_sounds;
    bool m_audio_started { false };
};

}

#include "backends/desktop/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace korvane {

namespace {

SDL_AudioSpec device_format()
{
    SDL_AudioSpec wanted {};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    return wanted;
}

}

SoundPlayer::~SoundPlayer()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_audio_started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundPlayer::open(const AssetManifest& manifest, const std::string& folder)
{
    if (manifest.sounds.empty() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_audio_started = true;
    // No device to play on: stay silent rather than have the audio library complain while opening none.
    if (SDL_GetNumAudioDevices(0) == 0)
        return false;
    if (!open_device())
        return false;
    for (auto const& [name, file] : manifest.sounds)
        load(name, folder + "/" + file);
    // Opened only while a sound plays: each reopening takes the same format, which every sound is
    // converted to once.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_playable = true;
    return true;
}

bool SoundPlayer::open_device()
{
    SDL_AudioSpec wanted = device_format();
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
    return m_device != 0;
}

void SoundPlayer::play(std::string_view name)
{
    if (auto found = m_sounds.find(name); found != m_sounds.end())
        queue({ &found->second });
}

void SoundPlayer::play_all(const std::vector<std::string>& names)
{
    std::vector<const std::vector<std::uint8_t>*> sounds;
    for (auto const& name : names) {
        if (auto found = m_sounds.find(name); found != m_sounds.end())
            sounds.push_back(&found->second);
    }
    if (!sounds.empty())
        queue(sounds);
}

void SoundPlayer::queue(const std::vector<const std::vector<std::uint8_t>*>& sounds)
{
    if (!m_playable || (!m_device && !open_device()))
        return;
    // A new sound cuts the one still playing rather than waiting behind it.
    SDL_ClearQueuedAudio(m_device);
    size_t bytes = 0;
    for (auto const* samples : sounds) {
        SDL_QueueAudio(m_device, samples->data(), static_cast<std::uint32_t>(samples->size()));
        bytes += samples->size();
    }
    auto const format = device_format();
    auto const bytes_a_second = static_cast<long long>(format.freq) * format.channels * 2;
    m_quiet_at = std::chrono::steady_clock::now() + std::chrono::seconds(1)
        + std::chrono::microseconds(static_cast<long long>(bytes) * 1'000'000 / bytes_a_second);
}

std::optional<std::chrono::steady_clock::time_point> SoundPlayer::quiet_at() const
{
    return m_device ? std::optional(m_quiet_at) : std::nullopt;
}

void SoundPlayer::close_if_quiet()
{
    if (m_device && std::chrono::steady_clock::now() >= m_quiet_at && SDL_GetQueuedAudioSize(m_device) == 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
}

void SoundPlayer::load(const std::string& name, const std::string& path)
{
    SDL_AudioSpec wav {};
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length))
        return;
    // Converted once to the device's format, so that playing is one copy into the queue.
    SDL_AudioCVT convert {};
    SDL_AudioSpec const device = device_format();
    int const needed = SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, device.format, device.channels, device.freq);
    std::vector<std::uint8_t> samples;
    if (needed >= 0) {
        samples.resize(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, convert.len_mult)));
        std::memcpy(samples.data(), data, length);
        convert.buf = samples.data();
        convert.len = static_cast<int>(length);
        if (needed == 0 || SDL_ConvertAudio(&convert) == 0)
            samples.resize(needed == 0 ? length : static_cast<size_t>(convert.len_cvt));
        else
            samples.clear();
    }
    SDL_FreeWAV(data);
    if (!samples.empty())
        m_sounds[name] = std::move(samples);
}

void SoundPlayer::load_folder(const std::string& folder)
{
    if (!m_playable)
        return;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".wav")
            load(entry.path().stem().string(), entry.path().string());
    }
}


}

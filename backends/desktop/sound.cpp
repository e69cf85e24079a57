#include "backends/desktop/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace korvane {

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
    SDL_AudioSpec wanted {};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec device_spec {};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &device_spec, 0);
    if (m_device == 0)
        return false;
    m_format = device_spec.format;
    m_channels = device_spec.channels;
    m_rate = device_spec.freq;

    for (auto const& [name, file] : manifest.sounds)
        load(name, folder + "/" + file);
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SoundPlayer::play(std::string_view name)
{
    if (!m_device)
        return;
    auto found = m_sounds.find(name);
    if (found == m_sounds.end())
        return;
    // A new click cuts the one still playing rather than waiting behind it.
    SDL_ClearQueuedAudio(m_device);
    SDL_QueueAudio(m_device, found->second.data(), static_cast<std::uint32_t>(found->second.size()));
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
    int const needed = SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, m_format, m_channels, m_rate);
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
    if (!m_device)
        return;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".wav")
            load(entry.path().stem().string(), entry.path().string());
    }
}

void SoundPlayer::play_all(const std::vector<std::string>& names)
{
    if (!m_device)
        return;
    SDL_ClearQueuedAudio(m_device);
    for (auto const& name : names) {
        if (auto found = m_sounds.find(name); found != m_sounds.end())
            SDL_QueueAudio(m_device, found->second.data(), static_cast<std::uint32_t>(found->second.size()));
    }
}

}

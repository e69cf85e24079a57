#include "backends/headless/headless_platform.h"

#include <iostream>

namespace korvane {

HeadlessPlatform::HeadlessPlatform(std::ostream& out, Options options)
    : m_out(out)
    , m_files(options.data_dir)
    , m_claim(m_files.claim())
    , m_clock(options.start)
    , m_system(out, options.system)
    , m_random(options.seed)
    , m_dialogs(out)
    , m_notifications(out)
    , m_ads(out)
    , m_facebook(out)
    , m_rescues(options.data_dir, options.err ? *options.err : std::cerr)
    , m_storage(out, m_rescues)
    , m_platform { m_clock, m_files, m_system, m_random, m_dialogs, m_notifications, m_ads, m_facebook, m_storage }
{
    m_files.set_log([this](std::string_view line) { m_system.log(line); });
}

void HeadlessPlatform::scene_started(SceneId, std::string_view name) { m_out << "scene " << name << '\n'; }
void HeadlessPlatform::controller_created(std::string_view name) { m_out << "create " << name << '\n'; }
void HeadlessPlatform::controller_ended(std::string_view name) { m_out << "end " << name << '\n'; }

}

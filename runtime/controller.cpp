#include "runtime/controller.h"

#include "runtime/runtime.h"
#include "platform/platform.h"

namespace korvane {

Platform& Controller::platform() const { return m_runtime->platform(); }

void Controller::set_alarm(int alarm, int frames)
{
    m_alarm_frame[alarm] = frames > 0 ? m_runtime->frame_number() + static_cast<std::uint64_t>(frames) : 0;
}

std::uint64_t Controller::alarm_frame() const
{
    auto const [first, second] = m_alarm_frame;
    if (first == 0 || second == 0)
        return first | second;
    return first < second ? first : second;
}

std::uint64_t Controller::wake_frame() const { return alarm_frame(); }

std::uint64_t Controller::frames_to_alarm(int alarm) const
{
    std::uint64_t const now = m_runtime->frame_number();
    return m_alarm_frame[alarm] > now ? m_alarm_frame[alarm] - now : 0;
}

void Controller::end_self() { m_runtime->end(*this); }
void Controller::go_to(SceneId scene) { m_runtime->go_to(scene); }
void Controller::restart() { m_runtime->restart(); }
void Controller::play_click() { platform().system.play_sound("snd_click"); }
void Controller::adopt(std::unique_ptr<Controller> controller) { m_runtime->create(std::move(controller)); }

}

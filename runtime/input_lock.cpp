#include "runtime/input_lock.h"

#include "runtime/controller.h"

namespace korvane {

void InputLock::start(Controller& screen)
{
    m_open = false;
    screen.set_alarm(m_alarm, frames);
}

}

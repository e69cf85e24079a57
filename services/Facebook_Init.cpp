#include "services/Facebook_Init.h"

#include "state/app_state.h"

namespace korvane {

void Facebook_Init::append_opening(std::string& message)
{
    message += "I have finished level ";
    message += std::to_string(state().level);
    message += ". ";
}

}

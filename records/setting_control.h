#pragma once

#include "app/controller.h"

namespace korvane {

class setting_control final : public Controller {
public:
    std::string_view name() const override { return "setting_control"; }
};

}

#pragma once

#include "app/controller.h"

namespace korvane {

class training_control final : public Controller {
public:
    std::string_view name() const override { return "training_control"; }
};

}

#pragma once

#include "app/controller.h"

namespace korvane {

class oControl final : public Controller {
public:
    std::string_view name() const override { return "oControl"; }
};

}

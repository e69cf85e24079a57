#pragma once

#include "app/controller.h"

namespace korvane {

class prize final : public Controller {
public:
    std::string_view name() const override { return "prize"; }
};

}

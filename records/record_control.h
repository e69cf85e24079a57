#pragma once

#include "app/controller.h"

namespace korvane {

class record_control final : public Controller {
public:
    std::string_view name() const override { return "record_control"; }
};

}

#pragma once

#include "app/controller.h"

namespace korvane {

class Facebook_Init_record final : public Controller {
public:
    std::string_view name() const override { return "Facebook_Init_record"; }
};

}

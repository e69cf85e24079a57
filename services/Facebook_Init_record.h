#pragma once

#include "services/wall_post.h"

namespace korvane {

// The wall post from the record pages: the totals alone.
class Facebook_Init_record final : public WallPost {
public:
    std::string_view name() const override { return "Facebook_Init_record"; }

protected:
    void append_opening(std::string&) override { }
};

}

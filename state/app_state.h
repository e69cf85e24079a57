#pragma once

#include "state/datetime.h"

#include <cstdint>
#include <string>

namespace korvane {

using Whole = std::int64_t;

// The values every screen shares, one instance for the life of the app.
// Everything starts at 0 (the title empty); screens set what they own.
struct AppState {
    Whole progress { 0 };
    Whole set1 { 0 };
    Whole set2 { 0 };
    Whole set3 { 0 };
    Whole level { 0 };
    Whole total { 0 };
    Whole daysfollowed { 0 };
    Datetime nextworkout { 0 };
    Whole credit { 0 };
    Whole firsttime { 0 };
    Whole beginningset { 0 };
    Whole dailytotal { 0 };
    Whole display { 0 };
    Whole set { 0 };
    std::string title;
    Whole inter { 0 };
    Whole AskedForLogin { 0 };
};

// Calls visit(name, value) for each field in declaration order; value is a
// Whole, a Datetime or a std::string.
template<typename Visitor>
void for_each_field(const AppState& s, Visitor&& visit)
{
    visit("progress", s.progress);
    visit("set1", s.set1);
    visit("set2", s.set2);
    visit("set3", s.set3);
    visit("level", s.level);
    visit("total", s.total);
    visit("daysfollowed", s.daysfollowed);
    visit("nextworkout", s.nextworkout);
    visit("credit", s.credit);
    visit("firsttime", s.firsttime);
    visit("beginningset", s.beginningset);
    visit("dailytotal", s.dailytotal);
    visit("display", s.display);
    visit("set", s.set);
    visit("title", s.title);
    visit("inter", s.inter);
    visit("AskedForLogin", s.AskedForLogin);
}

}

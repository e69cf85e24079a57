/*
 * Separates the app from the Facebook SDK: a platform implements these calls, the state of a login
 * is read back as a LoginStatus, and graph requests carry named text fields and report no result.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

enum class LoginStatus { Authorised, Idle, Failed, Denied, Pending };

std::string_view login_status_name(LoginStatus);

struct GraphField {
    std::string name;
    std::string value;
};

class Facebook {
public:
    virtual ~Facebook() = default;
    virtual void initialise_sdk() = 0;
    virtual LoginStatus login_status() = 0;
    virtual void log_in(const std::vector<std::string>& permissions) = 0;
    // Takes the fields over; nothing comes back.
    virtual void graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields) = 0;
};

}

/*
 * Turns a LoginStatus into a fixed lower-case word; the views point at string literals, so they
 * stay valid throughout the run.
 */
#include "platform/facebook.h"

namespace korvane {

std::string_view login_status_name(LoginStatus status)
{
    switch (status) {
    case LoginStatus::Authorised:
        return "authorised";
    case LoginStatus::Idle:
        return "idle";
    case LoginStatus::Failed:
        return "failed";
    case LoginStatus::Denied:
        return "denied";
    case LoginStatus::Pending:
        return "pending";
    }
    return "idle";
}

}

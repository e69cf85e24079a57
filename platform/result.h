#pragma once

#include <string>
#include <utility>
#include <variant>

namespace korvane {

// What kind of failure an I/O error is, where the user can do something about it.
enum class ErrorKind {
    Other,
    DiskFull, // no room left, or the user's quota used up
    ReadOnly, // the storage refuses writes: mounted read-only, or no permission
};

// An I/O failure, said in words a developer can act on; `reason` is the
// system's own words for it, without the file's name, where it gave any.
struct Error {
    std::string message;
    ErrorKind kind { ErrorKind::Other };
    std::string reason;
};

// A value or the error that stopped it from being made.
template<typename T>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr(T value) : m_value(std::move(value)) {}
    ErrorOr(Error error) : m_value(std::move(error)) {}

    bool is_error() const { return std::holds_alternative<Error>(m_value); }
    explicit operator bool() const { return !is_error(); }

    T& value() { return std::get<T>(m_value); }
    const T& value() const { return std::get<T>(m_value); }
    const Error& error() const { return std::get<Error>(m_value); }

private:
    std::variant<T, Error> m_value;
};

template<>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool is_error() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed { false };
};

}

#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace orlune {

/// Why something could not be done, in words that can be logged or shown.
struct Failure {
    QString message;
};

/// A value, or the reason why there is none. `Result<>` has no value, and `return {};` is its success.
template<typename T = std::monostate, typename Error = Failure>
class [[nodiscard]] Result {
public:
    Result() = default;
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : m_outcome(std::in_place_index<1>, std::move(error)) { }

    explicit operator bool() const { return m_outcome.index() == 0; }

    T &operator*() { return std::get<0>(m_outcome); }
    const T &operator*() const { return std::get<0>(m_outcome); }
    T *operator->() { return &**this; }
    const T *operator->() const { return &**this; }

    const Error &error() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, Error> m_outcome;
};

} // namespace orlune

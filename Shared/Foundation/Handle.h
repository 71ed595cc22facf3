#pragma once

#include <functional>
#include <utility>

namespace orlune {

/// Owns something that was borrowed, and gives it back when reset, replaced or destroyed.
class [[nodiscard]] Handle {
public:
    Handle() = default;
    explicit Handle(std::function<void()> giveBack) : m_giveBack(std::move(giveBack)) { }
    Handle(Handle &&other) noexcept : m_giveBack(std::exchange(other.m_giveBack, nullptr)) { }
    ~Handle() { reset(); }

    Handle &operator=(Handle &&other) noexcept
    {
        Handle previous(std::exchange(m_giveBack, std::exchange(other.m_giveBack, nullptr)));
        return *this;
    }

    void reset()
    {
        if (const auto giveBack = std::exchange(m_giveBack, nullptr))
            giveBack();
    }

    explicit operator bool() const { return bool(m_giveBack); }

private:
    std::function<void()> m_giveBack;
};

} // namespace orlune

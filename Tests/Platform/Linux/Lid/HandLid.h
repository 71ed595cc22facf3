#pragma once

#include "Platform/Lid/Lid.h"

namespace orlune::test {

/// A lid that the test opens and closes.
class HandLid final : public platform::Lid {
public:
    std::optional<bool> isClosed() const override { return m_closed; }

    void set(std::optional<bool> closed)
    {
        m_closed = closed;
        emit changed();
    }

private:
    std::optional<bool> m_closed;
};

} // namespace orlune::test

#pragma once

#include "Platform/Lid.h"

namespace orlune::platform {

/// The lid as the power daemon reports it, kept in memory.
class LinuxLid final : public Lid {
public:
    std::optional<bool> isClosed() const override { return m_closed; }

private:
    std::optional<bool> m_closed;
};

} // namespace orlune::platform

#pragma once

#include <functional>
#include <optional>

namespace orlune::probes {

/// Whether a display other than the built-in one is connected.
class DisplayTopology {
public:
    /// Nothing when the displays cannot be listed.
    using ExternalCount = std::function<std::optional<int>()>;

    explicit DisplayTopology(ExternalCount count) : m_count(std::move(count)) { }

    /// True when the displays cannot be listed: a changed peripheral could leave a desk setup without input.
    bool hasExternalDisplay() const;

private:
    ExternalCount m_count;
};

} // namespace orlune::probes

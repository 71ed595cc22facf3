#pragma once

#include <cstdint>
#include <initializer_list>

namespace orlune::platform {

/// Hardware or a system setting that some kinds of machine have no counterpart for at all. Not a state that may
/// change: a Linux laptop offers the helper no control of its fans, whatever fans it has.
enum class Facility : std::uint8_t { hingeAngle, fans, touchID, bootOnLidOpen, wakeSources, restartAfterPowerLoss };

/// Which of those a machine has.
class Facilities {
public:
    /// Every one, as a Mac has them.
    static constexpr Facilities all() { return Facilities(~std::uint32_t(0)); }

    constexpr Facilities without(std::initializer_list<Facility> lacking) const
    {
        std::uint32_t bits = m_bits;
        for (const Facility facility : lacking)
            bits &= ~bit(facility);
        return Facilities(bits);
    }

    constexpr bool has(Facility facility) const { return (m_bits & bit(facility)) != 0; }

    bool operator==(const Facilities &) const = default;

private:
    constexpr explicit Facilities(std::uint32_t bits) : m_bits(bits) { }
    static constexpr std::uint32_t bit(Facility facility) { return std::uint32_t(1) << unsigned(facility); }

    std::uint32_t m_bits;
};

} // namespace orlune::platform

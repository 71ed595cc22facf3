#pragma once

namespace orlune::platform {

/// How hard the machine is working to stay cool.
enum class ThermalState { nominal = 0, fair = 1, serious = 2, critical = 3 };

class Thermal {
public:
    virtual ~Thermal() = default;

    virtual ThermalState state() const = 0;
};

} // namespace orlune::platform

#pragma once

#include <QString>

#include <optional>

namespace orlune::PowerAssertionPolicy {

/// The assertion that protects the power transitions of a closed lid.
struct TransitionAssertion {
    QString type;
    QString name;
    int level;
    bool sensorActive;
};

/// From macOS 26 on, a closed lid also needs the system kept from sleeping while power changes hands.
std::optional<TransitionAssertion> transitionProperties(int majorVersion);

} // namespace orlune::PowerAssertionPolicy

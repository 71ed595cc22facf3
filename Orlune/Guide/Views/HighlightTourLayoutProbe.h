#pragma once

#include "Orlune/Guide/HighlightTourStep.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

namespace orlune {

/// Lets the developer preview watch where the overlay put the spotlight and the coach. Nobody else listens.
class HighlightTourLayoutProbe : public QObject {
    Q_OBJECT
public:
    struct Sample {
        HighlightTourStep step;
        std::optional<QRectF> target;
        QRectF coach;
        /// The overlay's bounds, at the origin.
        QRectF viewport;
    };

    using QObject::QObject;

    /// Called when the overlay comes on screen, and whenever its spotlight or its coach's height changes.
    std::function<void(const Sample &)> observe;

    void report(const Sample &sample) const
    {
        if (observe)
            observe(sample);
    }
};

} // namespace orlune

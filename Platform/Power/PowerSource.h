#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace orlune::platform {

/// What powers the machine, as the power-source list describes it.
class PowerSource : public QObject {
    Q_OBJECT
public:
    /// One entry of the list. Values that the source does not report are absent.
    struct Description {
        QString type; ///< "InternalBattery" for a laptop's own battery
        std::optional<qint64> currentCapacity;
        std::optional<qint64> maxCapacity;
    };

    /// "Battery Power" or "AC Power"; nothing when it cannot be read.
    virtual std::optional<QString> providingType() const = 0;

    /// The sources in the system's order; an entry without a description is absent. Nothing when there is no list.
    virtual std::optional<std::vector<std::optional<Description>>> sources() const = 0;

signals:
    void changed();
};

} // namespace orlune::platform

#pragma once

#include <QByteArray>
#include <QObject>

namespace orlune::platform {

/// The lid's hinge, where the machine has a sensor for its angle. It speaks in raw reports; nothing here decodes them.
class HingeSensor : public QObject {
    Q_OBJECT
public:
    /// One input report, as the device sent it: byte 0 is the report id, then the angle.
    struct Report {
        int result = 0; ///< 0 when the report arrived whole
        int reportID = 0;
        QByteArray bytes;
    };

    struct Opening {
        int status = 0; ///< 0 when the device manager opened
        int devices = 0; ///< how many hinge sensors it found

        bool connected() const { return status == 0 && devices > 0; }
    };

    /// False where the machine has no way at all of reading a hinge, so that searching again is pointless.
    virtual bool canHaveSensor() const = 0;

    /// Reports arrive on the main thread from now until `close`.
    virtual Opening open() = 0;
    virtual void close() = 0;

signals:
    void reported(const platform::HingeSensor::Report &report);
};

} // namespace orlune::platform

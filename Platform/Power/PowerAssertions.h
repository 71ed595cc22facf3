#pragma once

#include "Shared/Foundation/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orlune::platform {

/// A return code of the power-management calls: 0 is success, anything else a failure worth logging as it is.
struct ReturnCode {
    int value = 0;
};

/// The machine's record of who keeps it from sleeping. Each assertion is held until it is released, or until the
/// process ends: the system takes back what a dead process held.
///
/// The service that keeps the record may go away and come back without it. An assertion it forgot is taken again
/// under the same id (`retaken`); one that cannot be is no longer held and needs no release (`lost`).
class PowerAssertions : public QObject {
    Q_OBJECT
public:
    using Id = std::uint32_t;

    enum class Kind {
        preventUserIdleSystemSleep, ///< no idle sleep: an armed session
        preventUserIdleDisplaySleep, ///< the display stays on while the lid is open
        preventSystemSleep, ///< protects the power transitions of a closed lid
    };

    virtual ~PowerAssertions() = default;

    /// Never 0 on success.
    virtual Result<Id, ReturnCode> create(Kind kind, const QString &name) = 0;
    virtual ReturnCode release(Id id) = 0;

    /// The major version of macOS, which decides what a closed lid needs. Nothing on another system.
    virtual std::optional<int> macOSMajorVersion() const = 0;

signals:
    void retaken(std::uint32_t id);
    void lost(std::uint32_t id);
    /// A line for the log about who else keeps the machine awake, such as the desktop's own power policy.
    void noticed(const QString &line);
};

/// Whether the machine goes to sleep when its lid closes. Holding the control keeps it awake with the lid closed.
/// Like an assertion, the control is set again when the system forgot it, or else reported lost: cleared, with
/// nothing left to clear.
class LidCloseControl : public QObject {
    Q_OBJECT
public:
    virtual ~LidCloseControl() = default;

    /// Opens the connection through which the control is set; made once, when the power engine starts.
    virtual ReturnCode open() = 0;
    /// Setting it twice holds it once.
    virtual ReturnCode set(bool preventsSleep) = 0;
    virtual ReturnCode close() = 0;

    /// Whoever else decides what a closing lid does while the control is set, as the system names them ("who
    /// (why)"): closing the lid may then still put the machine to sleep. Empty when nobody does.
    virtual QStringList otherLidHandlers() const { return {}; }

signals:
    void retaken();
    void lost();
    /// A line for the log about who else acts on the lid.
    void noticed(const QString &line);
    /// `otherLidHandlers` changed while the control is set.
    void otherLidHandlersChanged();
};

} // namespace orlune::platform

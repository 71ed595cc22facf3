#pragma once

#include <QObject>

#include <memory>

namespace orlune::platform {

/// One way of taking every keyboard, pointer and scroll event for ourselves. Made, it blocks nothing yet.
class InputGrab : public QObject {
    Q_OBJECT
public:
    struct Event {
        enum class Kind { keyDown, keyUp, other };
        Kind kind = Kind::other;
        /// In the Mac's numbering: 53 is Escape. Key repeats come as further key downs, never as releases.
        int keyCode = -1;
    };

    /// From now on input is swallowed and reported; false when the system did not let it become active.
    virtual bool enable() = 0;
    virtual bool isEnabled() const = 0;
    /// Gives input back. May be called from any thread, also while the main thread hangs.
    virtual void disable() = 0;

signals:
    /// Every event that was swallowed, on the main thread.
    void received(const platform::InputGrab::Event &event);
    /// The system took the grab away.
    void lost();
};

class InputBlocker {
public:
    enum class ListenCheck { works, refused, inactive };

    virtual ~InputBlocker() = default;

    /// Null when the system refuses it.
    virtual std::shared_ptr<InputGrab> grab() = 0;

    /// Whether keys could be listened to without blocking them: created, then activated, then let go.
    virtual ListenCheck checkListening() = 0;
};

} // namespace orlune::platform

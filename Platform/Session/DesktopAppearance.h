#pragma once

#include <QObject>

#include <optional>

namespace orlune::platform {

/// How the desktop wants things drawn: its colour scheme, and whether to spare the user motion.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    /// Nothing when the desktop states no preference, or cannot be asked.
    virtual std::optional<bool> prefersDark() const = 0;
    virtual bool reduceMotion() const = 0;

signals:
    void changed();
};

} // namespace orlune::platform

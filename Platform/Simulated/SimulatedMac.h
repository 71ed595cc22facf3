#pragma once

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace orlune {
class FileWatcher;
} // namespace orlune

namespace orlune::platform {

/// The folder that the simulated facilities of all the executables share; see docs/simulated-mac.md.
/// Everything but construction and `refresh` may be used from any thread.
class SimulatedMac : public QObject {
    Q_OBJECT
public:
    /// The Mac that ORLUNE_SIMULATED_MAC names, or null when it is not set.
    static std::unique_ptr<SimulatedMac> fromEnvironment();

    explicit SimulatedMac(const QString &directory);
    ~SimulatedMac() override;

    const QString &directory() const { return m_directory; }

    /// As the file has it at this moment. While it is half written or garbled, as it last made sense.
    QJsonObject state() const;
    QJsonValue value(QStringView key) const { return state().value(key); }

    /// Changes the state without losing what another executable changes at the same time.
    void update(const std::function<void(QJsonObject &)> &change);
    void set(const QString &key, const QJsonValue &value);

    /// What the state says should go wrong with this call: "fail", "hang", a word of the facility's own, or nothing.
    QString fault(const QString &call) const;

    /// Blocks while the call is made to hang, then tells whether it is made to fail.
    bool fails(const QString &call) const;

    /// Notes something that was done to the machine.
    void record(const QString &effect, QJsonObject details = {});

    /// Emits `changed` if the state differs from the one last announced. The folder is watched, so only a test that
    /// cannot wait needs to call this.
    void refresh();

signals:
    void changed();

private:
    QString statePath() const;

    QString m_directory;
    mutable std::mutex m_mutex;
    mutable std::optional<FileStatus> m_readStatus;
    mutable QJsonObject m_state;
    QJsonObject m_announced;
    std::unique_ptr<FileWatcher> m_watcher;
};

} // namespace orlune::platform

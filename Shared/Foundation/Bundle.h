#pragma once

#include <QString>

namespace orlune {

/// The layout of Orlune.app.
class Bundle {
public:
    explicit Bundle(QString path) : m_path(std::move(path)) { }

    /// The bundle that this executable lies in, wherever it was moved or linked from. The build's other programs,
    /// which lie in its bin folder, get the bundle that was built with them.
    static Bundle current();

    static QString identifier();
    static QString version();

    const QString &path() const { return m_path; }
    QString application() const;
    QString helper() const;
    QString watchdog() const;
    QString componentTool() const;
    QString resources() const;

private:
    QString m_path;
};

} // namespace orlune

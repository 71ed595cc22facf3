#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orlune {

/// Who may talk to the helper: the identities of the application and the watchdog, written by the installer into a
/// root-owned file. An identity is the hash of the executable as 40 (SHA-1) or 64 (SHA-256) lower-case hex digits.
struct PeerFile {
    inline static constexpr qint64 maximumBytes = 4095;

    /// Trimmed and lower-cased; nothing unless exactly 40 or 64 hex digits.
    static std::optional<QString> normalizedHash(const QString &text);

    /// Lines of key=value; blank lines, "#" comments and unknown keys are skipped, and a later key replaces an
    /// earlier one. Nothing unless an application identity remains.
    static std::optional<PeerFile> parse(const QString &text);
    QByteArray format() const;

    bool operator==(const PeerFile &) const = default;

    QString app;
    std::optional<QString> watchdog;
    /// The user who installed the helper, and the only one whose programs may connect.
    std::optional<uint> user;
    /// The sizes of the two executables, so that the helper need not read a file of another size to refuse it.
    std::optional<qint64> appSize;
    std::optional<qint64> watchdogSize;
};

} // namespace orlune

#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace orlune::helper {

/// The exact state of every fan, its text form in fan leases, and the rules for trusting and restoring it.
namespace FanSnapshotPolicy {

inline const QString version = QStringLiteral("fanSnapshot.v1");
inline const QString tokenPrefix = QStringLiteral("fanSnapshot.v1:");
inline constexpr std::uint32_t fltType = 0x666C7420;
/// The written value of a lease whose resulting state was never recorded.
inline const QString unrecordedWrittenToken = QStringLiteral("fanSnapshot.v1.unrecorded");
inline constexpr int maximumFans = 10;
inline constexpr double targetToleranceRPM = 2.0;

struct Fan {
    bool operator==(const Fan &) const = default;

    int index = 0;
    /// "Md" or "md": the suffix of the fan's mode key.
    QString modeKey;
    std::uint32_t modeType = 0;
    std::uint8_t modeRaw = 0;
    std::uint32_t targetType = 0;
    /// As read: big-endian single precision.
    std::vector<std::uint8_t> targetBytes;
    double targetRPM = 0;
    std::optional<double> minimumRPM;
    double maximumRPM = 0;
};

struct Snapshot {
    bool operator==(const Snapshot &) const = default;

    QString version = FanSnapshotPolicy::version;
    QList<Fan> fans;
};

struct SnapshotToken {
    bool operator==(const SnapshotToken &) const = default;
    Snapshot snapshot;
};
/// Every fan was automatic, from before per-fan snapshots.
struct LegacyAutomatic {
    bool operator==(const LegacyAutomatic &) const = default;
    QString text;
};
/// One percentage for every fan, from before per-fan snapshots.
struct LegacyManual {
    bool operator==(const LegacyManual &) const = default;
    QString text;
};
struct Invalid {
    bool operator==(const Invalid &) const = default;
    QString problem;
};
using Token = std::variant<SnapshotToken, LegacyAutomatic, LegacyManual, Invalid>;

struct Restore {
    bool operator==(const Restore &) const = default;
    Snapshot snapshot;
};
struct RestoreAutomatic {
    bool operator==(const RestoreAutomatic &) const = default;
    QString explanation;
};
struct Refuse {
    bool operator==(const Refuse &) const = default;
    QString reason;
};
using RestoreDecision = std::variant<Restore, RestoreAutomatic, Refuse>;

std::optional<QString> validate(const Snapshot &snapshot);
/// The same snapshot gives the same text every time, so tokens compare as strings.
std::optional<QString> encode(const Snapshot &snapshot);
Token decode(const QString &text);
/// The first way in which the fans are no longer as the helper left them.
std::optional<QString> ownershipMismatch(const Snapshot &saved, const Snapshot &current);
RestoreDecision restoreDecision(const QString &previousToken, const QString &writtenToken, const Snapshot &current);

bool isAutomaticMode(std::uint8_t mode);
bool isAllAutomatic(const Snapshot &snapshot);
/// "auto", "manual", "mixed", or "unknown" for no fans.
QString summary(const Snapshot &snapshot);
QString modeName(std::uint8_t mode);

} // namespace FanSnapshotPolicy

/// The 'flt ' codec and the speed for a percentage.
namespace FanPolicy {

std::optional<double> floatFromBigEndian(const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> bigEndianBytes(double value);
std::optional<double> targetRPM(int percent, std::optional<double> minimumRPM, double maximumRPM,
                                std::optional<double> floorRPM = std::nullopt);

} // namespace FanPolicy

} // namespace orlune::helper

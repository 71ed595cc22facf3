#pragma once

#include "Platform/Facilities.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orlune {

/// How far this build delivers what a component promises.
enum class ComponentCapabilityStatus { implemented, partial, protectedManualOnly, unsupported };

namespace ComponentCapabilityStatuses {

inline constexpr std::array allCases{ComponentCapabilityStatus::implemented, ComponentCapabilityStatus::partial,
                                     ComponentCapabilityStatus::protectedManualOnly,
                                     ComponentCapabilityStatus::unsupported};

QString rawValue(ComponentCapabilityStatus status);
std::optional<ComponentCapabilityStatus> fromRawValue(const QString &text);
/// "IMPLEMENTED", "PARTIAL", "PROTECTED/MANUAL-ONLY", "UNSUPPORTED": for reports.
QString label(ComponentCapabilityStatus status);

} // namespace ComponentCapabilityStatuses

struct ComponentCapability {
    QString componentID;
    ComponentCapabilityStatus status;
    QString reason;

    bool operator==(const ComponentCapability &) const = default;
};

/// A table of capabilities with its index; where an id has two rows, the first counts.
class ComponentCapabilityTable {
public:
    explicit ComponentCapabilityTable(std::vector<ComponentCapability> entries);

    const std::vector<ComponentCapability> &entries() const { return m_entries; }

    /// An id without a row is unsupported, with a reason that says so.
    ComponentCapability capability(const QString &componentID) const;
    bool isRegistered(const QString &componentID) const { return m_index.contains(componentID); }
    QSet<QString> registeredIDs() const;
    /// Sorted.
    QStringList duplicateIDs() const;

private:
    std::vector<ComponentCapability> m_entries;
    QHash<QString, qsizetype> m_index;
};

/// What this build can do for each of the built-in components.
namespace ComponentCapabilityPolicy {

const ComponentCapabilityTable &shipped();

inline ComponentCapability capability(const QString &componentID)
{
    return shipped().capability(componentID);
}

/// The shipped table as it holds on a machine with these facilities: a component that relies on one the machine
/// lacks is unsupported there, or does less, and its row says why.
ComponentCapabilityTable onMachine(platform::Facilities facilities);

} // namespace ComponentCapabilityPolicy

} // namespace orlune

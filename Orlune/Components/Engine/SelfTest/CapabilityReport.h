#pragma once

#include "Orlune/Components/Engine/Catalog/ComponentCapabilityPolicy.h"
#include "Orlune/Components/Engine/Catalog/ComponentCatalog.h"
#include "Platform/Words.h"

#include <QSet>
#include <QString>

#include <optional>
#include <span>

namespace orlune {

class UserDefaults;

/// What each built-in component can deliver on this build, with its switch. Reading it changes nothing.
struct CapabilityReport {
    /// `enabled` is none when the enabled set was never stored.
    static CapabilityReport make(std::span<const ComponentDefinition> catalogue, const ComponentCapabilityTable &table,
                                 const std::optional<QSet<QString>> &enabled);

    /// The report of the catalogue against the table, in the platform's words, also written to capability.txt and
    /// logged.
    static QString run(const UserDefaults &defaults,
                       const ComponentCapabilityTable &table = ComponentCapabilityPolicy::shipped(),
                       const platform::Words &words = {});

    /// "IMPLEMENTED 22 | PARTIAL 7 | ..."
    QString summary;
    QString text;
};

} // namespace orlune

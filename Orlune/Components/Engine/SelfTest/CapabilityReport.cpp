#include "Orlune/Components/Engine/SelfTest/CapabilityReport.h"

#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/SupportPaths.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QMap>

namespace orlune {

CapabilityReport CapabilityReport::make(std::span<const ComponentDefinition> catalogue,
                                        const ComponentCapabilityTable &table,
                                        const std::optional<QSet<QString>> &enabled)
{
    QMap<ComponentCapabilityStatus, int> counts;
    QStringList componentLines;
    QStringList unregistered;
    std::optional<ComponentCategory> category;
    for (const ComponentDefinition &definition : catalogue) {
        if (category != definition.category) {
            if (category)
                componentLines.append(QString());
            componentLines.append(u"["_s + ComponentCategories::rawValue(definition.category) + u"]"_s);
            category = definition.category;
        }
        const ComponentCapability capability = table.capability(definition.id);
        ++counts[capability.status];
        if (!table.isRegistered(definition.id))
            unregistered.append(definition.id);
        const QString state = !enabled ? u"unset"_s : enabled->contains(definition.id) ? u"on"_s : u"off"_s;
        componentLines.append(definition.id + u" ["_s + state + u"] — "_s
                              + ComponentCapabilityStatuses::label(capability.status) + u": "_s + capability.reason);
    }

    QStringList summary;
    for (const ComponentCapabilityStatus status : ComponentCapabilityStatuses::allCases)
        summary.append(ComponentCapabilityStatuses::label(status) + u' ' + QString::number(counts.value(status)));

    CapabilityReport report;
    report.summary = summary.join(u" | "_s);
    QStringList lines{u"Orlune capability report — read-only, not a behavior test"_s,
                      u"No component was enabled, disabled, played, ejected, or asked for a permission."_s,
                      report.summary};
    lines.append(componentLines);
    if (!unregistered.isEmpty())
        lines.append(u"capability table error: no entry for "_s + unregistered.join(u", "_s));
    if (const QStringList duplicates = table.duplicateIDs(); !duplicates.isEmpty())
        lines.append(u"capability table error: duplicate entries for "_s + duplicates.join(u", "_s));
    lines.append(u"A capability is not a PASS: it describes the shipped code path, not observed behavior."_s);
    report.text = lines.join(u'\n');
    return report;
}

QString CapabilityReport::run(const UserDefaults &defaults, const ComponentCapabilityTable &table,
                              const platform::Words &words)
{
    std::optional<QSet<QString>> enabled;
    if (const std::optional<QStringList> stored = defaults.strings(u"enabledComponentIDs"_s))
        enabled = QSet<QString>(stored->begin(), stored->end());
    const auto catalogue = ComponentCatalog::all();
    CapabilityReport report = make(catalogue, table, enabled);
    report.text = words.say(report.text);
    Diagnostics::log(u"capability report: "_s + report.summary + u" ("_s + QString::number(catalogue.size())
                     + u" components)"_s);
    const QString path = QDir(SupportPaths::baseDirectory()).filePath(u"capability.txt"_s);
    // The report is still returned; only its copy on disk is missing.
    if (const auto written = Files::writeAtomically(path, report.text.toUtf8()); !written)
        Diagnostics::log(u"capability report: could not write "_s + path + u": "_s + written.error().description());
    return report.text;
}

} // namespace orlune

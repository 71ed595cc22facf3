#include "Orlune/ComponentsUI/Detail/OptionPickers.h"

#include "Orlune/Components/Custom/ComponentSpec.h"
#include "Orlune/Components/Engine/Probes/Volumes.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Devices/WiFiNetwork.h"
#include "Platform/Session/Shortcuts.h"
#include "Shared/Foundation/Text.h"

#include <QCollator>

namespace orlune {

namespace {

const QString driveKey = u"armWhenDriveConnects.volumeIDs"_s;

QVariantList menuOptions(const QStringList &names)
{
    QVariantList options;
    for (const QString &name : names)
        options.append(QVariantMap{{u"label"_s, OptionPickers::menuLabel(name)}, {u"value"_s, name}});
    return options;
}

} // namespace

OptionPickers::OptionPickers(Dependencies dependencies) : m_deps(dependencies), m_tasks(dependencies.clock) { }

OptionPickers::~OptionPickers() = default;

QString OptionPickers::menuLabel(const QString &name)
{
    const QStringList characters = Text::characters(name);
    if (characters.size() < 23)
        return name;
    return characters.mid(0, 14).join(QString()) + u'…' + characters.mid(characters.size() - 6).join(QString());
}

QVariantList OptionPickers::drives() const
{
    const QStringList chosen = m_deps.defaults.strings(driveKey).value_or(QStringList());
    QVariantList list;
    for (const platform::Volume &volume : m_drives) {
        const QString id = probes::Volumes::identifier(volume);
        list.append(QVariantMap{{u"id"_s, id},
                                {u"name"_s, volume.mountPoint.section(u'/', -1, -1, QString::SectionSkipEmpty)},
                                {u"on"_s, chosen.contains(id)}});
    }
    return list;
}

QVariantList OptionPickers::networkOptions() const
{
    return menuOptions(m_networks);
}

QVariantList OptionPickers::shortcutOptions() const
{
    if (m_shortcuts.isEmpty())
        return {};
    return QVariantList{QVariantMap{{u"label"_s, u"—"_s}, {u"value"_s, QString()}}} + menuOptions(m_shortcuts);
}

QVariantList OptionPickers::applications() const
{
    QList<platform::Applications::Installed> sorted = m_applications;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::sort(sorted, [&](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
    QVariantList list;
    for (const auto &application : sorted)
        list.append(QVariantMap{{u"id"_s, application.bundleId},
                                {u"name"_s, ComponentSpec::appName(application.bundleId, m_applications)}});
    return list;
}

void OptionPickers::refreshDrives()
{
    m_drives = m_deps.volumes.external();
    emit changed();
}

void OptionPickers::setDrive(const QString &id, bool on)
{
    QStringList chosen = m_deps.defaults.strings(driveKey).value_or(QStringList());
    chosen.removeAll(id);
    if (on)
        chosen.append(id);
    chosen.sort();
    m_deps.defaults.setStrings(driveKey, chosen);
    emit changed();
}

template<typename T>
void OptionPickers::load(int &generation, std::function<T()> read, std::function<void(T)> take)
{
    emit changed();
    const int mine = ++generation;
    m_tasks.start([this, &generation, mine, read = std::move(read), take = std::move(take)]() -> QCoro::Task<> {
        T found = co_await m_tasks.inBackground(read);
        if (mine != generation)
            co_return;
        take(std::move(found));
        emit changed();
    });
}

void OptionPickers::loadNetworks()
{
    m_networks.clear(); // each showing of the editor starts afresh
    load<std::optional<QStringList>>(
        m_networkLoads, [&wifi = m_deps.wifi] { return wifi.savedNetworks(); },
        [this](std::optional<QStringList> names) {
            if (names)
                m_networks = std::move(*names);
        });
}

void OptionPickers::useCurrentNetwork()
{
    if (const std::optional<QString> current = m_deps.wifi.currentSsid())
        m_deps.defaults.set(u"armOnWiFi.ssid"_s, *current);
}

void OptionPickers::loadShortcuts()
{
    m_shortcuts.clear();
    load<std::optional<QStringList>>(
        m_shortcutLoads, [&shortcuts = m_deps.shortcuts] { return shortcuts.names(); },
        [this](std::optional<QStringList> names) {
            if (names)
                m_shortcuts = std::move(*names);
        });
}

void OptionPickers::loadApplications()
{
    // The list stays while it is read again, so that the chosen app keeps its name meanwhile.
    load<QList<platform::Applications::Installed>>(
        m_applicationLoads, [&applications = m_deps.applications] { return applications.installed(); },
        [this](QList<platform::Applications::Installed> found) { m_applications = std::move(found); });
}

void OptionPickers::chooseApp(const QString &bundleID)
{
    if (!bundleID.isEmpty())
        m_deps.defaults.set(u"armWhileAppRuns.bundleID"_s, bundleID);
}

QString OptionPickers::appLabel(const QString &bundleID) const
{
    return bundleID.isEmpty() ? u"No app chosen"_s : ComponentSpec::appName(bundleID, m_applications);
}

} // namespace orlune

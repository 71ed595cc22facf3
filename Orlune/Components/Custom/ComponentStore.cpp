#include "Orlune/Components/Custom/ComponentStore.h"

#include "Orlune/Components/Custom/ComponentKit.h"
#include "Orlune/Components/Custom/FolderTree.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/LegacyVocabulary.h"
#include "Orlune/Support/UserDefaults.h"
#include "Shared/ComponentValidator/ComponentValidator.h"
#include "Shared/ComponentValidator/IconText.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <tuple>

namespace orlune {

namespace {

constexpr qint64 maxManifestBytes = 1024 * 1024;
constexpr qint64 maxIconBytes = 64 * 1024;
constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

/// The manifest as any JSON value: a lone number or string is a manifest too, if an empty one.
Result<QJsonValue> parseManifest(const QString &path)
{
    const auto bytes = Files::read(path, maxManifestBytes);
    if (!bytes)
        return Failure{bytes.error().description()};
    Result<QJsonValue> parsed = Json::parse(*bytes);
    if (parsed)
        return parsed;
    const Result<QJsonValue> wrapped = Json::parse('[' + *bytes + ']');
    if (wrapped && wrapped->toArray().size() == 1 && !wrapped->toArray().first().isArray()
        && !wrapped->toArray().first().isObject())
        return wrapped->toArray().first();
    return parsed;
}

QString componentsPath(const QString &supportDirectory)
{
    return supportDirectory + u"/Components/components"_s;
}

QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(everyEntry, QDir::Unsorted);
}

QString fileFingerprint(const QString &folder, const QString &path, const QString &name)
{
    const std::optional<FileStatus> status = Files::status(path + u'/' + name);
    if (!status)
        return folder + u':' + name + u":missing"_s;
    return u"%1:%2:%3:%4"_s.arg(folder, name).arg(status->size).arg(status->modifiedSince1970.count());
}

void putOnSystemPasteboard(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

ComponentStore::ComponentStore(QString supportDirectory, UserDefaults &defaults, Clock &clock, platform::Words words)
    : m_supportDirectory(std::move(supportDirectory))
    , m_defaults(defaults)
    , m_clock(clock)
    , m_words(std::move(words))
    , m_putOnPasteboard(putOnSystemPasteboard)
{
}

void ComponentStore::migrateOnce() const
{
    // Before the folders are first used, so that making the store writes nothing.
    if (!std::exchange(m_migrated, true))
        LegacyVocabulary::migrateStorage(m_supportDirectory);
}

ComponentStore::~ComponentStore() = default;

QString ComponentStore::kitDirectory() const
{
    return m_supportDirectory + u"/Components"_s;
}

QString ComponentStore::componentsDirectory() const
{
    migrateOnce();
    const QString path = componentsPath(m_supportDirectory);
    std::ignore = Files::createDirectory(path);
    return path;
}

void ComponentStore::installKitIfNeeded(const Bundle &bundle)
{
    migrateOnce();
    ComponentKit(kitDirectory(), bundle, m_words).installIfNeeded();
}

void ComponentStore::reload()
{
    const QString root = componentsDirectory();
    QList<ComponentSpec> loaded;
    QMap<QString, QStringList> errors;
    for (const QString &name : folderEntries(root)) {
        const QString folder = root + u'/' + name;
        const QString manifestPath = folder + u"/component.json"_s;
        if (!QFileInfo(folder).isDir() || !QFileInfo(manifestPath).isFile())
            continue;
        const Result<QJsonValue> parsed = parseManifest(manifestPath);
        if (!parsed) {
            errors.insert(name,
                          {u"This component's component.json is not valid JSON. Check commas, quotes and braces: "_s
                           + parsed.error().message});
            continue;
        }
        const QJsonObject manifest = parsed->toObject();
        const QStringList problems =
            ComponentValidator::validate(manifest, name, m_words.say(ComponentValidator::bundleIdentifiers.toString()));
        if (!problems.isEmpty()) {
            QStringList &messages = errors[name];
            for (const QString &problem : problems)
                messages.append(u"This component's component.json \u2014 "_s + problem);
            continue;
        }
        loaded.append(makeSpec(manifest, folder));
    }

    // A component that broke keeps running as it was until its folder loads again or goes away.
    for (const ComponentSpec &previous : std::as_const(m_components)) {
        const bool reloaded = std::ranges::any_of(loaded, [&](const ComponentSpec &c) { return c.id == previous.id; });
        if (errors.contains(previous.id) && !reloaded)
            loaded.append(previous);
    }
    std::ranges::stable_sort(loaded, [](const ComponentSpec &a, const ComponentSpec &b) {
        return a.name.normalized(QString::NormalizationForm_C) < b.name.normalized(QString::NormalizationForm_C);
    });

    m_components = std::move(loaded);
    m_errors = std::move(errors);
    writeStatusFiles();
    emit changed();
}

ComponentSpec ComponentStore::makeSpec(const QJsonObject &manifest, const QString &folder) const
{
    const QString folderName = QFileInfo(folder).fileName();
    const QJsonValue description = manifest.value(u"description");
    const QJsonObject descriptionObject = description.toObject();

    ComponentSpec spec;
    spec.id = Json::string(manifest.value(u"id")).value_or(folderName);
    spec.name = Json::string(manifest.value(u"name")).value_or(folderName);
    spec.tagline = Json::string(manifest.value(u"tagline")).value_or(QString());
    spec.keywords = Json::strings(manifest.value(u"keywords")).value_or(QStringList());
    spec.descriptionText = description.isString() ? description.toString()
                                                  : Json::string(descriptionObject.value(u"text")).value_or(QString());
    spec.values = descriptionObject.value(u"values").toObject();
    for (const QJsonValue rule : manifest.value(u"rules").toArray())
        spec.rules.append(rule.toObject());
    spec.directory = folder;

    // Read as the checker reads it, so that an icon that checks out is drawn as checked.
    const auto icon = Files::read(folder + u"/icon.txt"_s, maxIconBytes);
    const std::optional<QString> text = icon ? Text::fromStrictUtf8(*icon) : std::nullopt;
    for (const QString &line : IconText::rows(text.value_or(QString()))) {
        if (!line.isEmpty())
            spec.iconLines.append(line);
    }
    return spec;
}

void ComponentStore::writeStatusFiles() const
{
    // Written beside the link, never through one that a folder from elsewhere may hold.
    for (const ComponentSpec &component : m_components) {
        const QJsonObject status{{u"state"_s, u"loaded"_s}, {u"name"_s, component.name}};
        writeStatusFile(component.directory + u"/.status.json"_s, status);
    }
    const QString root = componentsDirectory();
    for (auto entry = m_errors.begin(); entry != m_errors.end(); ++entry) {
        const QJsonObject status{{u"state"_s, u"invalid"_s}, {u"errors"_s, QJsonArray::fromStringList(entry.value())}};
        writeStatusFile(root + u'/' + entry.key() + u"/.status.json"_s, status);
    }
}

void ComponentStore::writeStatusFile(const QString &path, const QJsonObject &status)
{
    // Each launch reloads every folder: a status that says the same stays as it is, so that a launch writes nothing
    // to the disk for it (and waits on no flush). A link of that name is never read through, but replaced.
    const QByteArray bytes = Json::indented(status);
    if (const auto held = Files::read(path, bytes.size() + 1, Files::Links::refuse); held && *held == bytes)
        return;
    // An agent that repairs the manifest reads it; the earlier one stays whole, but is now out of date.
    if (const auto written = Files::writeAtomically(path, bytes); !written)
        Diagnostics::log(u"components: could not write "_s + path + u": "_s + written.error().description());
}

void ComponentStore::startWatching()
{
    m_watchTimer.reset();
    m_fingerprint = folderFingerprint();
    m_watchTimer = m_clock.every(1s, [this] {
        QString fingerprint = folderFingerprint();
        if (fingerprint == m_fingerprint)
            return;
        m_fingerprint = std::move(fingerprint);
        reload();
    });
}

QString ComponentStore::folderFingerprint() const
{
    const QString root = componentsDirectory();
    QStringList entries;
    for (const QString &name : folderEntries(root)) {
        const QString folder = root + u'/' + name;
        if (!QFileInfo(folder).isDir())
            continue;
        for (const QString &file : {u"component.json"_s, u"icon.txt"_s})
            entries.append(fileFingerprint(name, folder, file));
    }
    std::ranges::sort(entries);
    return entries.join(u'|');
}

QStringList ComponentStore::enabledIDs() const
{
    return m_defaults.strings(enabledKey).value_or(QStringList());
}

bool ComponentStore::isEnabled(const QString &id) const
{
    return enabledIDs().contains(id);
}

void ComponentStore::setEnabled(const QString &id, bool on)
{
    QStringList ids = enabledIDs();
    ids.removeAll(id);
    if (on)
        ids.append(id);
    ids.removeDuplicates();
    m_defaults.setStrings(enabledKey, ids);
    emit enablementChanged(id);
    emit changed();
}

bool ComponentStore::importComponent(const QString &sourceFolder)
{
    const QString name = QFileInfo(QDir::cleanPath(sourceFolder)).fileName();
    const QString destination = componentsDirectory() + u'/' + name;
    const auto bytes = Files::read(sourceFolder + u"/component.json"_s, maxManifestBytes);
    const Result<QJsonValue> parsed =
        bytes ? Json::parse(*bytes) : Result<QJsonValue>(Failure{bytes.error().description()});
    if (!parsed) {
        Diagnostics::log(u"import failed: "_s + parsed.error().message);
        return false;
    }
    if (!parsed->isObject() || !ComponentValidator::validate(parsed->toObject(), name).isEmpty()) {
        Diagnostics::log(u"import refused: invalid component manifest"_s);
        return false;
    }
    const QString canonicalSource = QFileInfo(sourceFolder).canonicalFilePath();
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(destination).canonicalFilePath()) {
        reload();
        return true;
    }
    if (FolderTree::exists(destination)) {
        Diagnostics::log(u"import refused: component already exists; edit it in place"_s);
        return false;
    }
    if (const Result<> copied = FolderTree::copy(sourceFolder, destination); !copied) {
        Diagnostics::log(u"import failed: "_s + copied.error().message);
        return false;
    }
    reload();
    Diagnostics::log(u"imported component "_s + name);
    return true;
}

void ComponentStore::remove(const QString &id)
{
    if (id.isEmpty() || id == u"." || id == u".." || id.contains(u'/') || id.contains(QChar(0))) {
        Diagnostics::log(u"remove refused: invalid component folder"_s);
        return;
    }
    const QString base = QFileInfo(componentsDirectory()).canonicalFilePath();
    const QString target = base + u'/' + id;
    const QString resolved = QFileInfo(target).exists() ? QFileInfo(target).canonicalFilePath() : target;
    if (base.isEmpty() || QFileInfo(resolved).path() != base) {
        Diagnostics::log(u"remove refused: component is outside the components folder"_s);
        return;
    }
    if (!FolderTree::exists(target)) {
        Diagnostics::log(u"remove failed: there is no component folder named "_s + id);
        return;
    }
    // A component that is a link goes as a link: what it points to is not ours to delete.
    if (const Result<> removed = FolderTree::remove(target); !removed) {
        Diagnostics::log(u"remove failed: "_s + removed.error().message);
        return;
    }
    QStringList ids = enabledIDs();
    ids.removeAll(id);
    m_defaults.setStrings(enabledKey, ids);
    reload();
    Diagnostics::log(u"removed component "_s + id);
}

std::optional<QJsonValue> ComponentStore::storedValue(const QString &componentID, const QString &name) const
{
    const QJsonObject overrides = m_defaults.value(valuesKey).toObject();
    const QJsonObject component = overrides.value(componentID).toObject();
    if (!component.contains(name))
        return std::nullopt;
    return component.value(name);
}

void ComponentStore::copyPrompt(const QString &prompt)
{
    if (m_putOnPasteboard)
        m_putOnPasteboard(prompt);
    Diagnostics::log(u"copied component prompt"_s);
}

} // namespace orlune

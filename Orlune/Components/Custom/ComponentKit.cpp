#include "Orlune/Components/Custom/ComponentKit.h"

#include "Orlune/Components/Custom/FolderTree.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

namespace orlune {

namespace {

constexpr qint64 maxDocumentBytes = 4 * 1024 * 1024;
constexpr auto helperAssignment = "HELPER=";

std::optional<QByteArray> readWhole(const QString &path)
{
    const auto bytes = Files::read(path, maxDocumentBytes);
    return bytes ? std::optional(*bytes) : std::nullopt;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

/// The path in a shell word written by `Text::shellQuoted`.
std::optional<QString> unquoted(const QString &word)
{
    if (word.size() < 2 || !word.startsWith(u'\'') || !word.endsWith(u'\''))
        return std::nullopt;
    return word.mid(1, word.size() - 2).replace(uR"('\'')"_s, u"'"_s);
}

Result<> backUp(const std::optional<QByteArray> &contents, const QString &folder, const QString &path)
{
    if (!contents)
        return Failure{u"the installed copy could not be read"_s};
    auto saved = Files::createDirectory(folder);
    if (saved)
        saved = Files::writeAtomically(path, *contents);
    if (!saved)
        return Failure{saved.error().description()};
    return {};
}

} // namespace

ComponentKit::ComponentKit(QString kitDirectory, Bundle bundle, platform::Words words)
    : m_kit(std::move(kitDirectory))
    , m_bundle(std::move(bundle))
    , m_words(std::move(words))
{
}

std::optional<QString> ComponentKit::launcherScript(const QString &helperPath)
{
    if (!helperPath.startsWith(u'/') || helperPath.contains(u'\n') || helperPath.contains(QChar(0))
        || !helperPath.endsWith(u"/orlune-component"))
        return std::nullopt;
    return u"#!/bin/sh\n# Runs the Orlune component checker; written by the app, safe to overwrite.\nHELPER="_s
        + Text::shellQuoted(helperPath)
        + u"\nif [ ! -x \"$HELPER\" ]; then\n"
          "  echo \"orlune-component: the checker was not found at $HELPER.\" >&2\n"
          "  echo \"Reinstall or reopen Orlune.app so it can refresh this kit.\" >&2\n"
          "  exit 2\n"
          "fi\n"
          "exec \"$HELPER\" \"$@\""_s;
}

QString ComponentKit::docsBackupLabel(const std::optional<QString> &previousVersion)
{
    if (!previousVersion || previousVersion->isEmpty())
        return u"unversioned"_s;
    QString label;
    for (const char32_t code : previousVersion->toUcs4()) {
        const bool kept = QChar::isLetter(code) || QChar::isDigit(code) || code == U'.' || code == U'-' || code == U'_';
        label += kept ? QString::fromUcs4(&code, 1) : u"-"_s;
    }
    label = Text::prefix(label, 32);
    return label.isEmpty() ? u"unversioned"_s : label;
}

std::optional<QString> ComponentKit::installedVersion() const
{
    const std::optional<QByteArray> bytes = readWhole(m_kit + u"/.kit-version"_s);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

bool ComponentKit::launcherFindsItsChecker() const
{
    const std::optional<QByteArray> script = readWhole(m_kit + u"/bin/orlune-component"_s);
    if (!script)
        return false;
    for (const QString &line : QString::fromUtf8(*script).split(u'\n')) {
        if (line.startsWith(QLatin1StringView(helperAssignment))) {
            const std::optional<QString> helper = unquoted(line.mid(qsizetype(qstrlen(helperAssignment))));
            return helper && isExecutableFile(*helper);
        }
    }
    return false;
}

bool ComponentKit::installLauncher()
{
    const QString helper = m_bundle.componentTool();
    const std::optional<QString> script = launcherScript(helper);
    if (!script) {
        Diagnostics::log(u"component tool launcher not written: the app bundle path is not a valid helper path"_s);
        return false;
    }
    const QString bin = m_kit + u"/bin"_s;
    Result<std::monostate, FileError> written = Files::createDirectory(bin);
    if (written)
        written = Files::writeAtomically(bin + u"/orlune-component"_s, script->toUtf8(), Files::executableFile);
    if (!written) {
        Diagnostics::log(u"component tool launcher install failed: "_s + written.error().description());
        return false;
    }
    if (!QFileInfo::exists(helper))
        Diagnostics::log(u"component tool launcher installed; helper is missing at "_s + helper);
    else if (!isExecutableFile(helper))
        Diagnostics::log(u"component tool launcher installed; helper is not executable at "_s + helper);
    else
        Diagnostics::log(u"component tool launcher installed"_s);
    return true;
}

bool ComponentKit::refreshDocuments(const QString &bundleKit, const std::optional<QString> &previousVersion)
{
    const QString backups = m_kit + u"/.docs-before-"_s + docsBackupLabel(previousVersion);
    bool current = true;
    for (const QStringView document : documents) {
        const QString name = document.toString();
        const std::optional<QByteArray> shipped = said(readWhole(bundleKit + u'/' + name));
        if (!shipped) {
            Diagnostics::log(u"component kit "_s + name + u" not refreshed: it is missing from the app bundle"_s);
            current = false;
            continue;
        }
        const QString installed = m_kit + u'/' + name;
        const std::optional<QByteArray> mine = readWhole(installed);
        if (mine == shipped)
            continue;
        // The user may have edited the kit's copy: the first backup made for a version is the one kept.
        const QString backup = backups + u'/' + name;
        if (FolderTree::exists(installed) && !FolderTree::exists(backup)) {
            if (const Result<> saved = backUp(mine, backups, backup); !saved) {
                Diagnostics::log(u"component kit "_s + name + u" not refreshed: its backup could not be written: "_s
                                 + saved.error().message);
                current = false;
                continue;
            }
        }
        if (const auto written = Files::writeAtomically(installed, *shipped); !written) {
            Diagnostics::log(u"component kit "_s + name + u" refresh failed: "_s + written.error().description());
            current = false;
        }
    }
    return current;
}

bool ComponentKit::replaceSdk()
{
    const QString sdk = m_kit + u"/sdk"_s;
    const QString staging = m_kit + u"/.sdk-"_s + Text::newUuid();
    const QString previous = m_kit + u"/.sdk-previous-"_s + Text::newUuid();
    Result<> step = FolderTree::copy(bundleKit() + u"/sdk"_s, staging);
    for (const QStringView document : sdkDocuments) {
        if (step)
            step = sayInPlatformWords(staging + u'/' + document.toString());
    }
    bool movedAside = false;
    if (step && FolderTree::exists(sdk)) {
        movedAside = QDir().rename(sdk, previous);
        if (!movedAside)
            step = Failure{u"the installed sdk could not be moved aside"_s};
    }
    if (step && !QDir().rename(staging, sdk))
        step = Failure{u"the new sdk could not be moved into place"_s};
    if (step) {
        std::ignore = FolderTree::remove(previous);
        return true;
    }
    std::ignore = FolderTree::remove(staging);
    if (movedAside && !FolderTree::exists(sdk))
        QDir().rename(previous, sdk);
    // The old SDK is the only one left when it could not be put back.
    if (FolderTree::exists(sdk))
        std::ignore = FolderTree::remove(previous);
    Diagnostics::log(u"component kit sdk refresh failed: "_s + step.error().message);
    return false;
}

QString ComponentKit::installedVersionText() const
{
    const QString &words = m_words.fingerprint();
    return words.isEmpty() ? version.toString() : version.toString() + u" words "_s + words;
}

void ComponentKit::installIfNeeded()
{
    const QString current = installedVersionText();
    const std::optional<QString> previous = installedVersion();
    if (previous && *previous == current) {
        // A moved or reinstalled app leaves the launcher naming a checker that is no longer there.
        if (!launcherFindsItsChecker())
            installLauncher();
        seedStarterComponents();
        return;
    }
    if (!QFileInfo(bundleKit()).isDir()) {
        Diagnostics::log(u"component kit not refreshed: ComponentsKit is missing from the app bundle"_s);
        seedStarterComponents();
        return;
    }
    std::ignore = Files::createDirectory(m_kit);
    if (!QFileInfo(bundleKit() + u"/sdk"_s).isDir()) {
        Diagnostics::log(u"component kit sdk not refreshed: sdk is missing from the app bundle"_s);
        seedStarterComponents();
        return;
    }
    if (!replaceSdk() || !installLauncher()) {
        seedStarterComponents();
        return;
    }
    if (!refreshDocuments(bundleKit(), previous)) {
        Diagnostics::log(u"component kit documents not refreshed; the kit version stays at "_s
                         + previous.value_or(u"unrecorded"_s));
        seedStarterComponents();
        return;
    }
    if (const auto written = Files::writeAtomically(m_kit + u"/.kit-version"_s, current.toUtf8()); !written) {
        Diagnostics::log(u"component kit version file write failed: "_s + written.error().description());
    } else {
        Diagnostics::log(u"component kit "_s + (previous ? u"refreshed"_s : u"installed"_s) + u" (version "_s + current
                         + u')');
    }
    seedStarterComponents();
}

std::optional<QByteArray> ComponentKit::said(const std::optional<QByteArray> &document) const
{
    if (!document)
        return std::nullopt;
    return m_words.say(QString::fromUtf8(*document)).toUtf8();
}

Result<> ComponentKit::sayInPlatformWords(const QString &file) const
{
    // A starter's texts are whole phrases inside JSON strings, and no phrase holds a quote or a backslash.
    const auto read = Files::read(file, maxDocumentBytes);
    if (!read)
        return Failure{read.error().description()};
    const QString text = QString::fromUtf8(*read);
    const QString worded = m_words.say(text);
    if (worded == text)
        return {};
    if (const auto written = Files::writeAtomically(file, worded.toUtf8()); !written)
        return Failure{written.error().description()};
    return {};
}

void ComponentKit::seedStarterComponents()
{
    if (FolderTree::exists(m_kit + u"/.starter-components-disabled"_s))
        return;
    const QString seeds = m_bundle.resources() + u"/SeedComponents"_s;
    if (!QFileInfo(m_bundle.resources()).isDir())
        return;
    for (const QString &name :
         QDir(seeds).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted)) {
        std::ignore = Files::createDirectory(componentsDirectory());
        const QString destination = componentsDirectory() + u'/' + name;
        if (FolderTree::exists(destination))
            continue;
        if (const Result<> copied = FolderTree::copy(seeds + u'/' + name, destination); !copied)
            Diagnostics::log(u"seeding component "_s + name + u" failed: "_s + copied.error().message);
        else if (const Result<> said = sayInPlatformWords(destination + u"/component.json"_s); !said)
            Diagnostics::log(u"seeded component "_s + name + u" as it stands: "_s + said.error().message);
        else
            Diagnostics::log(u"seeded component "_s + name);
    }
}

} // namespace orlune

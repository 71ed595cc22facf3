#include "orlune-component/ComponentTool.h"

#include "Shared/ComponentValidator/ComponentValidator.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"
#include "orlune-component/Icon.h"
#include "orlune-component/SpriteRenderer.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace orlune {

namespace {

constexpr qint64 maxFileBytes = 1024 * 1024;
constexpr auto repositoryMarker = "Shared/ComponentValidator/ComponentValidator.cpp";
constexpr auto templateName = "\"my-component\"";

/// What went wrong, in the words that the tool prints.
struct ToolError {
    QString description;
};

template<typename T>
using Outcome = Result<T, ToolError>;

struct Hint {
    QStringView fragment;
    QStringView hint;
};

constexpr std::array hints{
    Hint{u"unknown field", u"remove it, or fix its spelling; format 1 rejects unknown fields"},
    Hint{u"unknown or missing event", u"use a documented event, such as lidClosed, closedFor or batteryBelow"},
    Hint{u"unknown condition", u"use a documented condition, such as onCharger, appRunning or timeBetween"},
    Hint{u"unknown value kind", u"use apps, choice, duration, minutes, number or percent"},
    Hint{u"unknown action", u"use endSession or notify"},
    Hint{u"must be 1", u"set \"format\": 1"},
    Hint{u"must match the folder name", u"set \"id\" to the component folder name"},
    Hint{u"must appear exactly once", u"write each {key} exactly once in description.text"},
    Hint{u"undeclared value", u"declare the key in description.values or remove the placeholder"},
    Hint{u"must be used by a rule", u"reference the value from a rule, or remove it"},
    Hint{u"must be one line", u"keep the text on one line within the documented length"},
    Hint{u"is required", u"add the required field"},
};

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

void printError(const QString &message)
{
    Console::printError(u"orlune-component: "_s + message);
}

int usageError(const QString &message)
{
    printError(message + u"\n\n"_s + ComponentTool::usage());
    return ComponentTool::wrongUsage;
}

QString standardised(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString expandedPath(const QString &path)
{
    if (path == u"~")
        return UserFolders::home();
    if (path.startsWith(u"~/"))
        return UserFolders::home() + path.mid(1);
    return path;
}

Outcome<QString> componentFolder(const QString &id, const QString &root)
{
    if (!ComponentValidator::isValidID(id) || id.contains(u'/') || id.contains(u'\\')) {
        return ToolError{quoted(id)
                         + u" is not a valid component id; use 2 to 40 lowercase letters, digits and single hyphens, "
                           "starting with a letter"_s};
    }
    const QString folder = QDir::cleanPath(root + u'/' + id);
    const QString inside = root == u"/" ? root : root + u'/';
    if (!folder.startsWith(inside))
        return ToolError{quoted(id) + u" would write outside "_s + root};
    return folder;
}

Outcome<QString> requireFolder(const QString &id, const QString &root)
{
    Outcome<QString> folder = componentFolder(id, root);
    if (folder && !QFileInfo(*folder).isDir())
        return ToolError{u"no component named "_s + quoted(id) + u" in "_s + root};
    return folder;
}

Outcome<QString> readText(const QString &path)
{
    const auto bytes = Files::read(path, maxFileBytes);
    if (!bytes)
        return ToolError{u"could not read "_s + path + u": "_s + bytes.error().description()};
    std::optional<QString> text = Text::fromStrictUtf8(*bytes);
    if (!text)
        return ToolError{u"could not read "_s + path + u": it is not UTF-8 text"_s};
    return *text;
}

bool exists(const QString &path)
{
    return Files::status(path, Files::Links::refuse).has_value();
}

bool holdsMarker(const QString &folder)
{
    return QFileInfo::exists(folder + u'/' + QLatin1StringView(repositoryMarker));
}

/// The nearest folder at or above `start` that holds the validator's source; the file system's root is not tried.
std::optional<QString> treeAbove(QString folder)
{
    while (!folder.isEmpty() && folder != u"/") {
        if (holdsMarker(folder))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return std::nullopt;
}

/// Counts the manifest's problems, printing a line for each in the platform's words.
int checkManifest(const QString &folder, const QString &id, const platform::Words &words)
{
    const QString path = folder + u"/component.json"_s;
    if (!QFileInfo::exists(path)) {
        Console::print(u"component.json: missing (fix: create component.json in "_s + folder + u')');
        return 1;
    }
    const auto bytes = Files::read(path, maxFileBytes);
    const auto parsed = bytes ? Json::parse(*bytes) : Result<QJsonValue>(Failure{bytes.error().description()});
    if (!parsed) {
        Console::print(u"component.json: not valid JSON: "_s + parsed.error().message
                       + u" (fix: check commas, quotes and braces)"_s);
        return 1;
    }
    if (!parsed->isObject()) {
        Console::print(u"component.json: the manifest must be a JSON object (fix: start and end with braces)"_s);
        return 1;
    }
    const QStringList errors = ComponentValidator::validate(
        parsed->toObject(), id, words.say(ComponentValidator::bundleIdentifiers.toString()));
    for (const QString &error : errors)
        Console::print(ComponentTool::manifestLine(error));
    return int(errors.size());
}

} // namespace

QString ComponentTool::usage()
{
    return u"usage: orlune-component <command> <id> [--root DIR]\n"
           "\n"
           "  new <id>       create <root>/<id>/ from the SDK template\n"
           "  check <id>     validate component.json and icon.txt\n"
           "  preview <id>   write .preview/icon.ppm, icon-8x.ppm and card.ppm\n"
           "\n"
           "The root defaults to ~/Library/Application Support/Orlune/Components/components.\n"
           "Pass --root DIR or set ORLUNE_COMPONENTS_DIR to use another folder."_s;
}

int ComponentTool::run(QStringList arguments)
{
    if (arguments.isEmpty() || arguments.front() == u"--help" || arguments.front() == u"-h") {
        Console::print(usage());
        return arguments.isEmpty() ? wrongUsage : success;
    }
    const QString command = arguments.takeFirst();
    std::optional<QString> id;
    QString rootArgument;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        if (argument == u"--root") {
            if (index + 1 == arguments.size()) {
                printError(u"--root needs a folder"_s);
                return wrongUsage;
            }
            rootArgument = arguments[++index];
        } else if (argument.startsWith(u"--root=")) {
            rootArgument = argument.mid(7);
        } else if (argument.startsWith(u'-')) {
            return usageError(u"unknown option "_s + argument);
        } else if (!id) {
            id = argument;
        } else {
            return usageError(u"unexpected argument "_s + argument);
        }
    }
    if (!id)
        return usageError(u"a component id is required"_s);

    m_root = componentsRoot(rootArgument);
    if (command == u"new")
        return createComponent(*id);
    if (command == u"check")
        return checkComponent(*id);
    if (command == u"preview")
        return previewComponent(*id);
    return usageError(u"unknown command "_s + quoted(command));
}

QString ComponentTool::componentsRoot(const QString &rootArgument) const
{
    QString chosen = rootArgument;
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("ORLUNE_COMPONENTS_DIR");
    if (!chosen.isEmpty())
        return standardised(expandedPath(chosen));
    return QDir::cleanPath(UserFolders::support() + u"/Components/components"_s);
}

QString ComponentTool::repositoryRoot() const
{
    if (const QString variable = qEnvironmentVariable("ORLUNE_COMPONENT_TOOL_ROOT"); !variable.isEmpty())
        return standardised(variable);
    // A built tool lies a few folders below the tree it was built from.
    if (const auto tree = treeAbove(QFileInfo(standardised(m_programPath)).path()))
        return *tree;
    return treeAbove(QDir::currentPath()).value_or(QDir::currentPath());
}

QString ComponentTool::sdkFolder() const
{
    const QString developerSdk = repositoryRoot() + u"/Resources/ComponentsKit/sdk"_s;
    if (QFileInfo(developerSdk + u"/template"_s).isDir())
        return developerSdk;
    const QString bundledSdk = Bundle::current().resources() + u"/ComponentsKit/sdk"_s;
    return QFileInfo(bundledSdk + u"/template"_s).isDir() ? bundledSdk : developerSdk;
}

QString ComponentTool::referenceSprites() const
{
    return sdkFolder() + u"/reference-sprites"_s;
}

int ComponentTool::createComponent(const QString &id)
{
    const auto created = [&]() -> Outcome<QString> {
        const Outcome<QString> folder = componentFolder(id, m_root);
        if (!folder)
            return folder;
        if (exists(*folder))
            return ToolError{*folder + u" already exists; choose another id or remove the folder first"_s};
        const QString templateFolder = sdkFolder() + u"/template"_s;
        if (!QFileInfo::exists(templateFolder + u"/icon.txt"_s)
            || !QFileInfo::exists(templateFolder + u"/component.json"_s))
            return ToolError{u"the SDK template was not found at "_s + templateFolder};
        const Outcome<QString> icon = readText(templateFolder + u"/icon.txt"_s);
        if (!icon)
            return icon;
        Outcome<QString> manifest = readText(templateFolder + u"/component.json"_s);
        if (!manifest)
            return manifest;
        // The template's texts are whole phrases inside JSON strings, as a starter's are.
        *manifest = m_words.say(manifest->replace(QLatin1StringView(templateName), quoted(id)));

        if (const auto made = Files::createDirectory(m_root); !made)
            return ToolError{u"could not create "_s + *folder + u": "_s + made.error().description()};
        if (::mkdir(QFile::encodeName(*folder).constData(), 0777) != 0)
            return ToolError{u"could not create "_s + *folder + u": "_s
                             + FileError{FileError::Step::write, errno}.description()};
        const auto writtenManifest = Files::writeAtomically(*folder + u"/component.json"_s, manifest->toUtf8());
        const auto writtenIcon =
            writtenManifest ? Files::writeAtomically(*folder + u"/icon.txt"_s, icon->toUtf8()) : writtenManifest;
        if (!writtenIcon) {
            QDir(*folder).removeRecursively();
            return ToolError{u"could not write the component files: "_s + writtenIcon.error().description()};
        }
        return folder;
    }();
    if (!created) {
        printError(created.error().description);
        return failure;
    }
    Console::print(u"created "_s + *created);
    return success;
}

int ComponentTool::checkComponent(const QString &id)
{
    const Outcome<QString> folder = requireFolder(id, m_root);
    if (!folder) {
        printError(folder.error().description);
        return failure;
    }
    const int manifestProblems = checkManifest(*folder, id, m_words);

    const QString iconPath = *folder + u"/icon.txt"_s;
    if (!QFileInfo::exists(iconPath)) {
        Console::print(u"icon.txt: missing (fix: draw a 32 by 32 icon in "_s + *folder + u')');
        return failure;
    }
    const Outcome<QString> text = readText(iconPath);
    if (!text) {
        Console::print(u"icon.txt: "_s + text.error().description + u" (fix: make the file readable)"_s);
        return failure;
    }
    const Icon icon = Icon::parse(*text, referenceSprites());
    Console::print(icon.summary());
    for (const QString &warning : icon.warnings)
        Console::print(u"warning: icon.txt: "_s + warning);
    for (const QString &error : icon.errors)
        Console::print(u"icon.txt: "_s + error);
    if (manifestProblems > 0 || !icon.errors.isEmpty())
        return failure;
    Console::print(u"ok"_s);
    return success;
}

namespace {

/// The folder's icon.txt, once it has no errors; the warnings and errors are printed.
std::optional<Icon> readIcon(const QString &folder, const QString &referenceSprites)
{
    const QString iconPath = folder + u"/icon.txt"_s;
    if (!QFileInfo::exists(iconPath)) {
        printError(u"icon.txt is missing in "_s + folder);
        return std::nullopt;
    }
    const Outcome<QString> text = readText(iconPath);
    if (!text) {
        printError(text.error().description);
        return std::nullopt;
    }
    Icon icon = Icon::parse(*text, referenceSprites);
    for (const QString &warning : icon.warnings)
        printError(u"warning: icon.txt: "_s + warning);
    if (!icon.errors.isEmpty()) {
        for (const QString &error : icon.errors)
            Console::print(u"icon.txt: "_s + error);
        return std::nullopt;
    }
    return icon;
}

/// The icon at its three sizes in the folder's .preview, or nothing when one could not be written.
std::optional<QStringList> writePreview(const QString &folder, const Icon &icon)
{
    // A folder handed over by someone else may hold a link named .preview; writing through it would land elsewhere.
    const QString previewFolder = folder + u"/.preview"_s;
    if (Files::isSymbolicLink(previewFolder)) {
        printError(u"could not write the preview: "_s + previewFolder + u" is a symbolic link"_s);
        return std::nullopt;
    }
    if (const auto made = Files::createDirectory(previewFolder); !made) {
        printError(u"could not write the preview: "_s + made.error().description());
        return std::nullopt;
    }
    const QByteArray pixels = SpriteRenderer::pixels(icon.rows);
    struct Image {
        QString name;
        int side;
    };
    const std::array images{Image{u"icon.ppm"_s, 32}, Image{u"icon-8x.ppm"_s, 256}, Image{u"card.ppm"_s, 56}};
    QStringList written;
    for (const Image &image : images) {
        const QString path = previewFolder + u'/' + image.name;
        const QByteArray drawn = image.side == 32 ? pixels : SpriteRenderer::scaled(pixels, image.side);
        if (const auto result = SpriteRenderer::writePPM(drawn, image.side, image.side, path); !result) {
            printError(u"could not write the preview: "_s + result.error().description());
            return std::nullopt;
        }
        written.append(path);
    }
    return written;
}

} // namespace

int ComponentTool::previewComponent(const QString &id)
{
    const Outcome<QString> folder = requireFolder(id, m_root);
    if (!folder) {
        printError(folder.error().description);
        return failure;
    }
    const std::optional<Icon> icon = readIcon(*folder, referenceSprites());
    if (!icon)
        return failure;
    const std::optional<QStringList> written = writePreview(*folder, *icon);
    if (!written)
        return failure;
    for (const QString &path : *written)
        Console::print(path);
    return success;
}

QString ComponentTool::manifestLine(const QString &message)
{
    const qsizetype separator = message.indexOf(u": ");
    QString path = separator < 0 ? QString() : message.left(separator);
    const QString text = separator < 0 ? message : message.mid(separator + 2);
    if (path == u"component")
        path.clear();
    return u"component.json: "_s + (path.isEmpty() ? QString() : path + u": "_s) + text + u" (fix: "_s
        + manifestHint(text) + u')';
}

QString ComponentTool::manifestHint(const QString &text)
{
    for (const Hint &hint : hints) {
        if (text.contains(hint.fragment))
            return hint.hint.toString();
    }
    return u"see sdk/reference.md for the expected shape"_s;
}

} // namespace orlune

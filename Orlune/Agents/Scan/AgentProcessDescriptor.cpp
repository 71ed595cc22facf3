#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"

#include "Platform/Processes/ProcessList.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFileInfo>

namespace orlune {

namespace {

const QStringList launchers{u"node"_s, u"nodejs"_s, u"bun"_s};
// Interpreters that run an agent's script, and the tools whose scripts they run.
const QHash<QString, QStringList> scriptRunners{
    {u"node"_s, {}}, {u"nodejs"_s, {}}, {u"bun"_s, {}}, {u"python"_s, {u"aider"_s}}, {u"python3"_s, {u"aider"_s}},
};
const QStringList codexValueOptions{u"-c"_s, u"--config"_s,  u"-m"_s, u"--model"_s,   u"-C"_s, u"--cd"_s,
                                    u"-p"_s, u"--profile"_s, u"-s"_s, u"--sandbox"_s, u"-a"_s, u"--ask-for-approval"_s,
                                    u"-i"_s, u"--image"_s};
const QStringList sessionOptions{u"--session-id"_s, u"--resume"_s};
constexpr QStringView appMarker = u".app/Contents/MacOS/";
// Recognised by the desktop app of ChatGPT that is really the Codex app.
constexpr QStringView codexAppBundleIdentifier = u"com.openai.codex";

QString lastComponent(const QString &path)
{
    return path.section(u'/', -1);
}

bool isLauncher(const QString &executable)
{
    return scriptRunners.contains(lastComponent(executable));
}

/// Where each tool's own files lie: its npm packages, with the platform packages that hold its native program (a
/// trailing "*" stands for the platform), or the folder that its own installer keeps.
struct ToolFolders {
    QString provider;
    QStringList packages;
    QStringList installFolders = {};
};
const QList<ToolFolders> toolFolders{
    {u"OpenCode"_s, {u"opencode-ai"_s, u"opencode-linux-*"_s, u"opencode-darwin-*"_s}},
    {u"Kilo"_s, {u"@kilocode/cli"_s, u"@kilocode/cli-linux-*"_s, u"@kilocode/cli-darwin-*"_s}},
    {u"Cline"_s, {u"cline"_s, u"@cline/cli-linux-*"_s, u"@cline/cli-darwin-*"_s}},
    {u"Pi"_s, {u"@mariozechner/pi-coding-agent"_s}},
    {u"Qwen Code"_s, {u"@qwen-code/qwen-code"_s}},
    {u"Amp"_s, {u"@sourcegraph/amp"_s, u"@ampcode/cli"_s}},
    {u"Cursor Agent"_s, {}, {u"/.local/share/cursor-agent/versions/"_s}},
};

/// The npm package that a path lies in: the one of its innermost node_modules folder, as "name" or "@scope/name".
std::optional<QString> packageOf(const QString &path)
{
    constexpr QStringView modules = u"/node_modules/";
    const qsizetype at = path.lastIndexOf(modules);
    if (at < 0)
        return std::nullopt;
    const QStringList rest = path.mid(at + modules.size()).split(u'/');
    const qsizetype length = rest.first().startsWith(u'@') ? 2 : 1;
    // The package's folder itself is no file of it.
    if (rest.size() <= length || rest.first().isEmpty())
        return std::nullopt;
    return rest.mid(0, length).join(u'/');
}

/// The tool whose package or install folder holds the file; a dependency's package within it is not the tool's.
std::optional<QString> toolOfFolder(const QString &path)
{
    const std::optional<QString> package = packageOf(path);
    for (const ToolFolders &tool : toolFolders) {
        const bool inPackage = package && std::ranges::any_of(tool.packages, [&](const QString &name) {
                                   return name.endsWith(u'*') ? package->startsWith(name.chopped(1)) : *package == name;
                               });
        if (inPackage
            || std::ranges::any_of(tool.installFolders, [&](const QString &folder) { return path.contains(folder); }))
            return tool.provider;
    }
    return std::nullopt;
}

/// A tool's own executable name, in any case, to its provider.
std::optional<QString> providerOfName(const QString &executable)
{
    const QString name = lastComponent(executable).toLower();
    // A package may keep its native program under a hidden name beside the script that starts it, as Cline's
    // bin/.cline; elsewhere such a name is anybody's.
    if (name.startsWith(u'.')) {
        const QString tool = AgentProcessDescriptor::processOnlyProviders().value(name.mid(1));
        return !tool.isEmpty() && toolOfFolder(executable) == tool ? std::optional(tool) : std::nullopt;
    }
    if (name == u"claude" || name == u"claude.exe")
        return u"Claude Code"_s;
    if (name == u"codex")
        return u"Codex"_s;
    if (const auto tool = AgentProcessDescriptor::processOnlyProviders().constFind(name);
        tool != AgentProcessDescriptor::processOnlyProviders().cend())
        return *tool;
    return std::nullopt;
}

std::optional<QString> providerOfPackageScript(const QString &path)
{
    if (path.endsWith(u"/@anthropic-ai/claude-code/cli.js"))
        return u"Claude Code"_s;
    if (path.endsWith(u"/@openai/codex/bin/codex.js"))
        return u"Codex"_s;
    return std::nullopt;
}

/// The index of the script that a runtime runs: the first argument after the runtime's own that is no option.
std::optional<qsizetype> scriptIndex(const QStringList &arguments)
{
    for (qsizetype index = 1; index < std::min<qsizetype>(4, arguments.size()); ++index)
        if (!arguments[index].isEmpty() && !arguments[index].startsWith(u'-'))
            return index;
    return std::nullopt;
}

/// The tool whose script a runtime runs: the script lies in the tool's package or install folder, or is a link that
/// leads there, as npm's bin links do.
std::optional<QString> providerOfScript(const QString &runtime, const QString &script,
                                        const platform::ProcessList &machine)
{
    const QStringList &only = scriptRunners.value(lastComponent(runtime));
    if (!only.isEmpty()) {
        const std::optional<QString> named = providerOfName(lastComponent(script));
        return named && only.contains(lastComponent(script).toLower()) ? named : std::nullopt;
    }
    if (std::optional<QString> tool = toolOfFolder(script))
        return tool;
    // A relative path is the process's own folder's, which this one's is not.
    if (const std::optional<QString> target = script.startsWith(u'/') ? machine.linkTarget(script) : std::nullopt) {
        if (std::optional<QString> package = providerOfPackageScript(*target))
            return package;
        return toolOfFolder(*target);
    }
    return std::nullopt;
}

bool validSessionID(const QString &text)
{
    if (text.isEmpty() || text.size() > 128 || text == u"latest" || text == u"last" || text.startsWith(u'-'))
        return false;
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar == U'_' || scalar == U'-' || QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar))
            continue;
        return false;
    }
    return true;
}

// An executable path with a blank inside a bundle, which was cut in two where the arguments were flattened.
bool splitPathGuard(const ProcessLine &line, const platform::ProcessList &machine)
{
    if (line.arguments.isEmpty())
        return false;
    const QString &first = line.arguments.first();
    if (!first.startsWith(u'/') || !line.argumentText.startsWith(first + u' '))
        return false;
    bool bundlePiece = false;
    const QStringList pieces = line.argumentText.mid(first.size()).split(u' ', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (piece.startsWith(u'-'))
            break;
        if (piece.contains(u".app/") || piece.contains(u".framework/")) {
            bundlePiece = true;
            break;
        }
    }
    // The file system last: this runs for every process of every scan.
    return bundlePiece && !machine.isExecutable(first);
}

struct AppMatch {
    QString executable;
    QString name;
    QString provider;
    QString bundle;
};

std::optional<AppMatch> bundledApp(const ProcessLine &line, const platform::ProcessList &machine)
{
    std::optional<QString> executable = AgentRecognition::bundledExecutable(line.argumentText, line.comm, machine);
    if (!executable && line.commandText.size() >= 18)
        executable = AgentRecognition::bundledExecutable(line.commandText.mid(17), line.commandText.left(16), machine);
    if (!executable)
        return std::nullopt;
    const QString name = lastComponent(*executable);
    const QString provider = AgentProcessDescriptor::desktopAppProviders().value(name);
    if (provider.isEmpty())
        return AppMatch{};
    const QString bundle = executable->section(u'/', 0, -4);
    if (name == u"ChatGPT" && machine.bundleIdentifier(bundle) != codexAppBundleIdentifier)
        return AppMatch{};
    return AppMatch{*executable, name, provider, bundle + u'/'};
}

// Where apps are folders with their resources beside the executable, the name is matched without regard to case.
std::optional<AppMatch> folderApp(const QString &executable, const platform::ProcessList &machine)
{
    if (!executable.startsWith(u'/'))
        return std::nullopt;
    const QString name = lastComponent(executable);
    const QHash<QString, QString> &apps = AgentProcessDescriptor::desktopAppProviders();
    for (auto app = apps.cbegin(); app != apps.cend(); ++app) {
        if (app.key() == u"ChatGPT" || app.key().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString folder = QFileInfo(executable).path();
        if (!machine.exists(folder + u"/resources/app.asar"_s) && !machine.exists(folder + u"/resources/app"_s))
            return std::nullopt;
        return AppMatch{executable, app.key(), app.value(), folder + u'/'};
    }
    return std::nullopt;
}

} // namespace

const QHash<QString, QString> &AgentProcessDescriptor::processOnlyProviders()
{
    static const QHash<QString, QString> table{
        {u"opencode"_s, u"OpenCode"_s},
        {u"pi"_s, u"Pi"_s},
        {u"cursor-agent"_s, u"Cursor Agent"_s},
        {u"amp"_s, u"Amp"_s},
        {u"cline"_s, u"Cline"_s},
        {u"kilo"_s, u"Kilo"_s},
        {u"kilocode"_s, u"Kilo"_s},
        {u"aider"_s, u"Aider"_s},
        {u"qwen"_s, u"Qwen Code"_s},
        {u"dsh"_s, u"DeepSeek Harness"_s},
        {u"hermes"_s, u"Hermes Agent"_s},
    };
    return table;
}

const QHash<QString, QString> &AgentProcessDescriptor::desktopAppProviders()
{
    static const QHash<QString, QString> table{
        {u"DeepSeek Harness"_s, u"DeepSeek Harness"_s},
        {u"Claude"_s, u"Claude"_s},
        {u"Codex"_s, u"Codex App"_s},
        {u"Cursor"_s, u"Cursor"_s},
        {u"OpenCode"_s, u"OpenCode"_s},
        {u"Windsurf"_s, u"Windsurf"_s},
        {u"Devin"_s, u"Devin"_s},
        {u"Kiro"_s, u"Kiro"_s},
        {u"Hermes"_s, u"Hermes Agent"_s},
        {u"Hermes Agent"_s, u"Hermes Agent"_s},
        {u"ChatGPT"_s, u"Codex App"_s},
    };
    return table;
}

const QSet<QString> &AgentProcessDescriptor::processOnlyProviderNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> all;
        for (const QString &provider : processOnlyProviders())
            all.insert(provider);
        for (const QString &provider : desktopAppProviders())
            all.insert(provider);
        return all;
    }();
    return names;
}

std::optional<QString> AgentProcessDescriptor::providerFor(const QString &executable, const QStringList &arguments)
{
    if (std::optional<QString> named = providerOfName(executable))
        return named;
    if (!launchers.contains(lastComponent(executable).toLower()))
        return std::nullopt;
    for (const QString &argument : arguments.mid(0, 4))
        if (std::optional<QString> package = providerOfPackageScript(argument))
            return package;
    return std::nullopt;
}

std::optional<QString> AgentProcessDescriptor::explicitSessionID(const QStringList &arguments)
{
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        const bool hasNext = index + 1 < arguments.size();
        for (const QString &option : sessionOptions) {
            if (argument == option && hasNext && validSessionID(arguments[index + 1]))
                return arguments[index + 1];
            if (argument.startsWith(option + u'=') && validSessionID(argument.mid(option.size() + 1)))
                return argument.mid(option.size() + 1);
        }
        if (argument == u"resume" && hasNext && validSessionID(arguments[index + 1]))
            return arguments[index + 1];
    }
    return std::nullopt;
}

ProcessLine ProcessLine::make(const QString &comm, const QStringList &arguments)
{
    const QString argumentText = arguments.join(u' ');
    return {comm, argumentText, argumentText.isEmpty() ? comm : comm + u' ' + argumentText, arguments};
}

std::optional<ProcessRecognition> AgentRecognition::recognize(const ProcessLine &line,
                                                              const platform::ProcessList &machine)
{
    QString executable = line.comm;
    if (!line.arguments.isEmpty() && line.comm.size() < line.arguments.first().size()
        && line.arguments.first().startsWith(line.comm))
        executable = line.arguments.first();

    ProcessRecognition recognised;
    const std::optional<AppMatch> app = machine.appLayout() == platform::AppLayout::bundles
        ? bundledApp(line, machine)
        : folderApp(executable, machine);
    if (app) {
        if (app->provider.isEmpty())
            return std::nullopt;
        recognised.provider = app->provider;
        recognised.isApp = true;
        recognised.appName = app->name;
        recognised.bundle = app->bundle;
        executable = app->executable;
    } else {
        if (splitPathGuard(line, machine))
            return std::nullopt;
        std::optional<QString> provider = AgentProcessDescriptor::providerFor(executable, line.arguments);
        // Installed as a script whose first line finds the runtime on the path, a tool runs under the runtime's name.
        if (!provider && isLauncher(executable))
            if (const std::optional<qsizetype> script = scriptIndex(line.arguments))
                provider = providerOfScript(executable, line.arguments[*script], machine);
        if (!provider)
            return std::nullopt;
        recognised.provider = *provider;
        // A command-line agent inside an app bundle is marked as that app's.
        if (executable.contains(appMarker)) {
            recognised.isApp = true;
            recognised.appName = lastComponent(executable);
            recognised.bundle = bundlePrefix(executable);
        }
    }

    if (recognised.provider == u"Codex") {
        QStringList codexArguments = line.arguments;
        if (isLauncher(executable)) {
            // The subcommand follows the script, which a linked one names only by the tool's name.
            std::optional<qsizetype> script;
            for (qsizetype index = 0; index < std::min<qsizetype>(4, codexArguments.size()) && !script; ++index)
                if (codexArguments[index].endsWith(u"/codex.js"))
                    script = index;
            if (!script)
                script = scriptIndex(codexArguments);
            if (script)
                codexArguments = codexArguments.mid(*script);
        }
        const std::optional<QString> subcommand = codexSubcommand(codexArguments);
        if (subcommand == u"app-server" || subcommand == u"exec-server")
            return std::nullopt;
    }
    recognised.sessionID = AgentProcessDescriptor::explicitSessionID(line.arguments);
    recognised.isLauncher = isLauncher(executable);
    return recognised;
}

std::optional<QString> AgentRecognition::bundledExecutable(const QString &commandLine, const QString &truncated,
                                                           const platform::ProcessList &machine)
{
    if (!commandLine.startsWith(truncated))
        return std::nullopt;
    const qsizetype marker = commandLine.indexOf(appMarker);
    if (marker < 0)
        return std::nullopt;
    const QStringList pieces = commandLine.left(marker).split(u'/', Qt::SkipEmptyParts);
    const QString bundleName = pieces.isEmpty() ? QString() : pieces.last();
    if (bundleName.isEmpty())
        return std::nullopt;
    const qsizetype nameStart = marker + appMarker.size();
    if (!QStringView(commandLine).mid(nameStart).startsWith(bundleName))
        return std::nullopt;
    const qsizetype nameEnd = nameStart + bundleName.size();
    if (nameEnd < commandLine.size() && commandLine[nameEnd] != u' ')
        return std::nullopt;
    const QString candidate = commandLine.left(nameEnd);
    return machine.isExecutable(candidate) ? std::optional(candidate) : std::nullopt;
}

QString AgentRecognition::bundlePrefix(const QString &command)
{
    const qsizetype app = command.indexOf(u".app/");
    return app < 0 ? command : command.left(app + 5);
}

std::optional<QString> AgentRecognition::codexSubcommand(const QStringList &arguments)
{
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        if (codexValueOptions.contains(argument))
            ++index;
        else if (!argument.startsWith(u'-'))
            return argument;
    }
    return std::nullopt;
}

const QSet<QString> &AgentRecognition::shells()
{
    static const QSet<QString> names{u"zsh"_s, u"bash"_s, u"sh"_s, u"fish"_s, u"dash"_s, u"-zsh"_s, u"-bash"_s};
    return names;
}

} // namespace orlune

#include "Orlune/Screens/CustomScreenStore.h"

#include "Orlune/Components/Custom/FolderTree.h"
#include "Orlune/Screens/ScreenTitleOrder.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QJsonArray>

namespace orlune {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 maxScreenFileBytes = 1024 * 1024;

const QString screenFileName = u"screen.json"_s;
const QString unreadableSentence = u"The screen JSON couldn’t be read."_s;
const QString missingLibrarySentence = u"The compiled Swift screen is missing. Run its build command again."_s;
const QString loadProblemSentence = u"One or more screen files couldn’t be read. Other screens still work."_s;

QString cut(const QString &text, qsizetype count)
{
    return Text::prefix(text.trimmed(), count);
}

template<typename T>
void keepFirst(QList<T> &list, qsizetype count)
{
    if (list.size() > count)
        list.resize(count);
}

bool hasContent(const CustomScreenBlock &block)
{
    return block.kind == CustomScreenBlock::Kind::status || !block.note.isEmpty() || !block.componentIDs.isEmpty();
}

bool isControlCharacter(QChar character)
{
    return character.unicode() < 32 || character.unicode() == 127;
}

bool isClassNameCharacter(uint codePoint)
{
    return codePoint == u'_' || QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

/// The visible entries of a folder, sorted by name; hidden ones are skipped here as everywhere in the store.
QFileInfoList visibleEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

QString describe(const QFileInfo &item)
{
    const std::optional<FileStatus> status = Files::status(item.filePath(), Files::Links::refuse);
    const double modified = status ? std::chrono::duration<double>(status->modifiedSince1970).count() : 0.0;
    return item.fileName() + u':' + QString::number(modified, 'f', 6) + u':'
        + QString::number(status ? status->size : 0);
}

bool isRealFolder(const QString &path)
{
    const std::optional<FileStatus> status = Files::status(path, Files::Links::refuse);
    return status && status->kind == FileStatus::Kind::directory;
}

} // namespace

CustomScreenStore::CustomScreenStore(const QString &supportDirectory, Clock &clock)
    : m_baseDirectory(QDir::cleanPath(supportDirectory + u"/Screens"_s))
    , m_screenRoot(m_baseDirectory + u"/screens"_s)
    , m_clock(clock)
{
}

void CustomScreenStore::start()
{
    load();
    startWatching();
}

CustomScreenStore::~CustomScreenStore() = default;

QString CustomScreenStore::folderPath(const QUuid &id) const
{
    return m_screenRoot + u'/' + m_folders.value(id, lowerUuidText(id));
}

QString CustomScreenStore::filePath(const QUuid &id) const
{
    return folderPath(id) + u'/' + screenFileName;
}

std::optional<QString> CustomScreenStore::libraryPath(const CustomScreen &screen) const
{
    if (!screen.swift || screen.swift->library.isEmpty() || compiledPartProblem(*screen.swift))
        return std::nullopt;
    return folderPath(screen.id) + u'/' + screen.swift->library;
}

std::optional<CustomScreen> CustomScreenStore::screen(const QUuid &id) const
{
    const auto found = std::ranges::find(m_screens, id, &CustomScreen::id);
    return found == m_screens.end() ? std::nullopt : std::optional(*found);
}

std::optional<CustomScreen> CustomScreenStore::screen(const QString &tab) const
{
    const std::optional<QUuid> id = CustomScreenRoute::id(tab);
    return id ? screen(*id) : std::nullopt;
}

CustomScreen CustomScreenStore::normalized(CustomScreen screen)
{
    screen.title = cut(screen.title, 24);
    screen.subtitle = cut(screen.subtitle, 90);
    if (!CustomScreen::icons().contains(screen.icon))
        screen.icon = CustomScreen::icons().first();
    if (screen.swift) {
        screen.swift->library = cut(screen.swift->library, 80);
        screen.swift->className = cut(screen.swift->className, 80);
    }
    keepFirst(screen.sections, 6);
    for (CustomScreenSection &section : screen.sections) {
        section.title = cut(section.title, 28);
        keepFirst(section.blocks, 8);
        for (CustomScreenBlock &block : section.blocks) {
            block.note = cut(block.note, 280);
            keepFirst(block.componentIDs, 8);
        }
    }
    return screen;
}

std::optional<QString> CustomScreenStore::compiledPartProblem(const CustomScreenSwift &swift)
{
    const QString &library = swift.library;
    if (library.isEmpty() || !library.endsWith(u".dylib"_s) || library.contains(u'/') || library.contains(u'\\')
        || library.contains(u".."_s) || std::ranges::any_of(library, isControlCharacter))
        return u"The Swift screen must point at a local .dylib file in its folder."_s;
    const QList<uint> codePoints = swift.className.toUcs4();
    if (codePoints.isEmpty() || !std::ranges::all_of(codePoints, isClassNameCharacter))
        return u"The Swift screen needs a valid controller class name."_s;
    return std::nullopt;
}

std::optional<QString> CustomScreenStore::validationProblem(const CustomScreen &screen,
                                                            const QList<CustomScreen> &screens)
{
    static const QStringList builtInTabs{u"components"_s, u"general"_s, u"about"_s};
    const auto others = [&](const CustomScreen &other) { return other.id != screen.id; };
    if (screen.title.isEmpty())
        return u"Give the screen a name."_s;
    if (builtInTabs.contains(screen.title.toLower()))
        return u"That name belongs to a built-in tab. Choose another."_s;
    if (screens.size() >= maxScreens && std::ranges::all_of(screens, others))
        return u"You can have up to eight screens."_s;
    if (std::ranges::any_of(screens, [&](const CustomScreen &other) {
            return others(other) && other.title.compare(screen.title, Qt::CaseInsensitive) == 0;
        }))
        return u"Another screen already uses that name."_s;
    if (screen.swift)
        return compiledPartProblem(*screen.swift);
    const bool anyContent = std::ranges::any_of(screen.sections, [](const CustomScreenSection &section) {
        return std::ranges::any_of(section.blocks, hasContent);
    });
    if (!anyContent)
        return u"Add a note, status or some components before saving."_s;
    return std::nullopt;
}

namespace {

/// The screen of a folder, under the folder's id when its name is one; or why it cannot be shown.
Result<CustomScreen> readScreenFolder(const QFileInfo &entry)
{
    const auto bytes = Files::read(entry.filePath() + u'/' + screenFileName, maxScreenFileBytes);
    std::optional<CustomScreen> decoded = bytes ? CustomScreen::decode(*bytes) : std::nullopt;
    if (!decoded)
        return Failure{unreadableSentence};
    if (const std::optional<QUuid> folderID = uuidFromText(entry.fileName()); folderID && *folderID != decoded->id)
        decoded->id = *folderID;
    CustomScreen screen = CustomScreenStore::normalized(std::move(*decoded));
    if (screen.swift && !QFileInfo(entry.filePath() + u'/' + screen.swift->library).isFile())
        return Failure{missingLibrarySentence};
    return screen;
}

} // namespace

void CustomScreenStore::load()
{
    (void)Files::createDirectory(m_screenRoot);
    QMap<QString, QStringList> problems;
    QList<CustomScreen> loaded;
    QHash<QUuid, QString> folders;
    for (const QFileInfo &entry : visibleEntries(m_screenRoot)) {
        const QString name = entry.fileName();
        // A link could make one screen's files another's, so only real folders count.
        if (!isRealFolder(entry.filePath()) || !QFileInfo::exists(entry.filePath() + u'/' + screenFileName))
            continue;
        Result<CustomScreen> read = readScreenFolder(entry);
        if (!read) {
            problems[name] = {read.error().message};
            continue;
        }
        CustomScreen screen = std::move(*read);
        const bool namedAfterID = name == lowerUuidText(screen.id);
        if (const auto same = std::ranges::find(loaded, screen.id, &CustomScreen::id); same != loaded.end()) {
            // One id is listed once; the folder named after it is the screen's own, a copy elsewhere is not. It
            // keeps to the same rules as any other folder.
            if (namedAfterID && folders.contains(screen.id)) {
                if (const std::optional<QString> problem = validationProblem(screen, loaded)) {
                    problems[name] = {*problem};
                    continue;
                }
                *same = std::move(screen);
                folders.remove(same->id);
            }
            continue;
        }
        if (const std::optional<QString> problem = validationProblem(screen, loaded)) {
            problems[name] = {*problem};
            continue;
        }
        if (!namedAfterID)
            folders.insert(screen.id, name);
        loaded.append(std::move(screen));
    }
    m_folders = std::move(folders);
    if (loaded.isEmpty())
        migrateLegacyFile(loaded);
    keepFirst(loaded, maxScreens);
    sortByTitle(loaded);
    m_screens = std::move(loaded);
    m_errors = std::move(problems);
    m_lastError = m_errors.isEmpty() ? std::nullopt : std::optional(loadProblemSentence);
    m_fingerprint = currentFingerprint();
    emit changed();
}

/// Carries the screens of the older single file over into folders, once. The file goes only when every screen in
/// it has been written, so a failed write loses nothing.
void CustomScreenStore::migrateLegacyFile(QList<CustomScreen> &screens)
{
    const QString legacyPath = m_baseDirectory + u"/screens.json"_s;
    const auto bytes = Files::read(legacyPath, maxScreenFileBytes);
    if (!bytes)
        return;
    const Result<QJsonValue> parsed = Json::parse(*bytes);
    const auto decoded = parsed
        ? Json::arrayOf<CustomScreen>(*parsed,
                                      [](const QJsonValue &value) {
                                          const std::optional<QJsonObject> object = Json::object(value);
                                          return object ? CustomScreen::fromJson(*object) : std::nullopt;
                                      })
        : std::nullopt;
    if (!decoded)
        return;
    bool everyScreenCarried = decoded->size() <= maxScreens;
    for (const CustomScreen &original : decoded->first(std::min(decoded->size(), maxScreens))) {
        CustomScreen screen = normalized(original);
        // The old file was never checked, and its library name is about to become a path.
        if (screen.swift && compiledPartProblem(*screen.swift)) {
            everyScreenCarried = false;
            continue;
        }
        if (!write(screen)) {
            everyScreenCarried = false;
            continue;
        }
        screens.append(std::move(screen));
    }
    if (everyScreenCarried)
        (void)Files::remove(legacyPath);
}

Result<std::monostate, FileError> CustomScreenStore::write(const CustomScreen &screen)
{
    const QString folder = folderPath(screen.id);
    if (auto created = Files::createDirectory(folder); !created)
        return created.error();
    return Files::writeAtomically(folder + u'/' + screenFileName, screen.encoded());
}

Result<std::monostate, CustomScreenError> CustomScreenStore::save(const CustomScreen &draft)
{
    CustomScreen screen = normalized(draft);
    if (const std::optional<QString> problem = validationProblem(screen, m_screens)) {
        m_lastError = problem;
        emit changed();
        return CustomScreenError{*problem};
    }
    if (const auto written = write(screen); !written) {
        const QString sentence = u"Couldn’t save this screen: "_s + written.error().description();
        m_lastError = sentence;
        emit changed();
        return CustomScreenError{sentence};
    }
    const QUuid id = screen.id;
    if (const auto same = std::ranges::find(m_screens, id, &CustomScreen::id); same != m_screens.end())
        *same = std::move(screen);
    else
        m_screens.append(std::move(screen));
    m_screens.removeIf([&, seen = false](const CustomScreen &each) mutable {
        if (each.id != id)
            return false;
        return std::exchange(seen, true);
    });
    sortByTitle(m_screens);
    m_errors.remove(lowerUuidText(id));
    m_lastError.reset();
    m_fingerprint = currentFingerprint();
    emit changed();
    return {};
}

void CustomScreenStore::remove(const QUuid &id)
{
    const QString folder = folderPath(id);
    if (const Result<> removed = FolderTree::remove(folder); !removed) {
        m_lastError = u"Couldn’t remove this screen: "_s + removed.error().message;
        emit changed();
        return;
    }
    m_screens.removeIf([&](const CustomScreen &screen) { return screen.id == id; });
    m_folders.remove(id);
    m_errors.remove(lowerUuidText(id));
    m_lastError.reset();
    m_fingerprint = currentFingerprint();
    emit changed();
}

QString CustomScreenStore::currentFingerprint() const
{
    if (!QFileInfo(m_screenRoot).isDir())
        return {};
    QStringList entries;
    for (const QFileInfo &entry : visibleEntries(m_screenRoot)) {
        QStringList items;
        if (isRealFolder(entry.filePath())) {
            for (const QFileInfo &item : visibleEntries(entry.filePath()))
                items.append(describe(item));
        }
        entries.append(entry.fileName() + u':' + items.join(u','));
    }
    return entries.join(u'|');
}

void CustomScreenStore::startWatching()
{
    m_watchTimer = m_clock.every(1.5s, [this] {
        if (currentFingerprint() != m_fingerprint)
            load();
    });
}

} // namespace orlune

#include "OrluneHelper/Stores/StateFiles.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace orlune::helper::StateFiles {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 maximumBytes = qint64(16) * 1024 * 1024;

Result<> setMode(const QString &path, unsigned mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return Failure{u"Could not set permissions on "_s + path + u": "_s + describeError(errno)};
    return {};
}

} // namespace

QString describeError(int code)
{
    return FileError{FileError::Step::open, code}.description();
}

Result<> ensureDirectory(const QString &directory)
{
    if (const auto followed = Files::status(directory)) {
        if (followed->kind != FileStatus::Kind::directory)
            return Failure{directory + u" exists and is not a directory."_s};
        const auto own = Files::status(directory, Files::Links::refuse);
        if (own && own->kind != FileStatus::Kind::directory)
            return Failure{directory + u" is not a real directory; refusing to write through it."_s};
    } else if (const auto created = Files::createDirectory(directory, Files::privateDirectory); !created) {
        return Failure{u"Could not create "_s + directory + u": "_s + created.error().description()};
    }
    return setMode(directory, Files::privateDirectory);
}

Result<std::optional<QByteArray>> read(const QString &path, QLatin1StringView noun)
{
    const auto followed = Files::status(path);
    const auto own = Files::status(path, Files::Links::refuse);
    if (!followed && !own)
        return std::optional<QByteArray>();
    if (followed && followed->kind == FileStatus::Kind::directory)
        return Failure{path + u" is a directory, not "_s + noun + u'.'};
    if (own && own->kind != FileStatus::Kind::regular)
        return Failure{path + u" is not a regular file; refusing to read it."_s};

    const auto bytes = Files::read(path, maximumBytes, Files::Links::refuse);
    if (!bytes)
        return Failure{u"Could not read "_s + path + u": "_s + bytes.error().description()};
    return std::optional(*bytes);
}

Result<> write(const QString &directory, const QString &path, const QByteArray &bytes, QLatin1StringView noun)
{
    if (auto ready = ensureDirectory(directory); !ready)
        return ready;
    // The contents reach the disk before the rename, so a power cut leaves the old file or the new, never an empty one.
    const auto written = Files::writeAtomically(path, bytes, Files::privateFile);
    if (!written) {
        if (written.error().step == FileError::Step::rename)
            return Failure{u"Could not replace %1 atomically (errno %2)."_s.arg(path).arg(written.error().code)};
        return Failure{u"Could not create a temporary "_s + noun + u" in "_s + directory + u": "_s
                       + written.error().description() + u'.'};
    }
    return setMode(path, Files::privateFile);
}

Result<std::optional<QJsonValue>> readJson(const QString &path, QLatin1StringView noun)
{
    const auto bytes = read(path, noun);
    if (!bytes)
        return bytes.error();
    if (!*bytes || (*bytes)->isEmpty())
        return std::optional<QJsonValue>();
    const Result<QJsonValue> parsed = Json::parse(**bytes);
    if (!parsed)
        return Failure{u"Could not parse "_s + path + u": "_s + parsed.error().message};
    return std::optional(*parsed);
}

Failure undecodableEntries(const QString &path)
{
    return Failure{u"Could not parse "_s + path + u": an entry lacks a key or has a value of the wrong type"_s};
}

QByteArray encode(const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Indented);
}

} // namespace orlune::helper::StateFiles

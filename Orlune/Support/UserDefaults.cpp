#include "Orlune/Support/UserDefaults.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/FileWatcher.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QDir>

namespace orlune {

QString UserDefaults::standardPath()
{
    return UserFolders::home() + u"/Library/Preferences/"_s + Bundle::identifier() + u".json"_s;
}

UserDefaults::UserDefaults(QString path) : m_path(std::move(path))
{
    QDir().mkpath(QFileInfo(m_path).path());
    m_watcher = std::make_unique<FileWatcher>(m_path);
    connect(m_watcher.get(), &FileWatcher::mayHaveChanged, this, &UserDefaults::reload);
    reload();
    if (m_fileIsUnreadable)
        m_fileIsUnreadable = !moveUnreadableFileAside();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::set(const QString &key, const QJsonValue &value)
{
    reload();
    if (m_values.value(key) == value)
        return;
    m_values.insert(key, value);
    save();
    emit changed(key);
}

void UserDefaults::reload()
{
    const std::optional<FileStatus> status = Files::status(m_path);
    if (std::exchange(m_knownStatus, status) == status)
        return;
    // An editor may be half way through writing it, so what was known stays until the file makes sense again.
    const std::optional<QJsonObject> values = readFile();
    m_fileIsUnreadable = !values;
    if (values)
        adopt(*values);
}

std::optional<QJsonObject> UserDefaults::readFile() const
{
    constexpr qint64 maxBytes = qint64(16) * 1024 * 1024;
    const auto bytes = Files::read(m_path, maxBytes);
    if (!bytes)
        return bytes.error().isMissingFile() ? std::optional(QJsonObject()) : std::nullopt;
    return Json::parseObject(*bytes);
}

bool UserDefaults::moveUnreadableFileAside() const
{
    return bool(Files::moveAside(m_path));
}

void UserDefaults::save()
{
    if (m_fileIsUnreadable && !moveUnreadableFileAside()) {
        Diagnostics::log(u"defaults: not saved, because the unreadable file could not be moved aside"_s);
        return;
    }
    m_fileIsUnreadable = false;
    if (const auto written = Files::writeAtomically(m_path, Json::indented(m_values), Files::privateFile); !written)
        Diagnostics::log(u"defaults: not saved: "_s + written.error().description());
    m_knownStatus = Files::status(m_path);
}

void UserDefaults::adopt(const QJsonObject &values)
{
    const QJsonObject previous = std::exchange(m_values, values);
    QStringList keys = previous.keys() + values.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        if (previous.value(key) != values.value(key))
            emit changed(key);
    }
}

} // namespace orlune

#pragma once

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"

#include <QObject>

#include <memory>

namespace orlune {

class FileWatcher;

/// The user's settings: one JSON object, read from memory, written through, and reloaded when it changes outside.
/// A value of another type than the one asked for is absent. For the main thread.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    /// ~/Library/Preferences/orlune.app.json
    static QString standardPath();

    explicit UserDefaults(QString path = standardPath());
    ~UserDefaults() override;

    QStringList keys() const { return m_values.keys(); }
    QJsonObject values() const { return m_values; }
    bool contains(const QString &key) const { return m_values.contains(key); }
    QJsonValue value(const QString &key) const { return m_values.value(key); }

    std::optional<bool> boolean(const QString &key) const { return Json::boolean(value(key)); }
    std::optional<qint64> integer(const QString &key) const { return Json::integer(value(key)); }
    std::optional<double> number(const QString &key) const { return Json::number(value(key)); }
    std::optional<QString> string(const QString &key) const { return Json::string(value(key)); }
    std::optional<QStringList> strings(const QString &key) const { return Json::strings(value(key)); }

    /// A value that cannot be saved still holds for this run.
    void set(const QString &key, const QJsonValue &value);
    void setStrings(const QString &key, const QStringList &strings) { set(key, QJsonArray::fromStringList(strings)); }
    void remove(const QString &key) { set(key, QJsonValue::Undefined); }

    /// Takes in what has changed outside, without waiting to be told.
    void reload();

signals:
    void changed(const QString &key);

private:
    std::optional<QJsonObject> readFile() const;
    bool moveUnreadableFileAside() const;
    void save();
    void adopt(const QJsonObject &values);

    QString m_path;
    QJsonObject m_values;
    std::optional<FileStatus> m_knownStatus;
    bool m_fileIsUnreadable = false;
    std::unique_ptr<FileWatcher> m_watcher;
};

} // namespace orlune

#include "Tests/Support/Testing.h"

#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text << '"';
}

void PrintTo(const QByteArray &bytes, std::ostream *stream)
{
    *stream << ::testing::PrintToString(bytes.toStdString());
}

void PrintTo(const QJsonValue &value, std::ostream *stream)
{
    *stream << QDebug::toString(value);
}

void PrintTo(const QJsonObject &object, std::ostream *stream)
{
    *stream << orlune::Json::compact(object).toStdString();
}

std::ostream &operator<<(std::ostream &stream, const QString &text)
{
    return stream << text.toStdString();
}

namespace orlune::test {

bool eventually(const std::function<bool()> &condition, Seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QTimer wakeUp;
    wakeUp.start(5ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

QString homePath(const QString &relativePath)
{
    return UserFolders::home() + u'/' + relativePath;
}

QString supportPath(const QString &relativePath)
{
    return UserFolders::support() + u'/' + relativePath;
}

void writeFile(const QString &path, const QByteArray &contents, unsigned mode)
{
    ASSERT_TRUE(Files::createDirectory(QFileInfo(path).path())) << path;
    ASSERT_TRUE(Files::writeAtomically(path, contents, mode)) << path;
}

QByteArray readFile(const QString &path)
{
    const auto contents = Files::read(path, std::numeric_limits<int>::max());
    return contents ? *contents : QByteArray();
}

QJsonObject json(const QByteArray &text)
{
    const std::optional<QJsonObject> object = Json::parseObject(text);
    EXPECT_TRUE(object) << "not a JSON object: " << text.toStdString();
    return object.value_or(QJsonObject());
}

QStringList logMessages()
{
    Diagnostics::drain();
    QStringList lines = QString::fromUtf8(readFile(Diagnostics::logPath())).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.section(u"] "_s, 1);
    return lines;
}

bool logged(const QString &message)
{
    return logMessages().contains(message);
}

bool loggedStarting(const QString &start)
{
    return std::ranges::any_of(logMessages(), [&](const QString &message) { return message.startsWith(start); });
}

} // namespace orlune::test

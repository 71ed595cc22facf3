#pragma once

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/Time.h"

#include <QCoroTask>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

// What a failed expectation prints.
void PrintTo(const QString &text, std::ostream *stream);
void PrintTo(const QByteArray &bytes, std::ostream *stream);
void PrintTo(const QJsonValue &value, std::ostream *stream);
void PrintTo(const QJsonObject &object, std::ostream *stream);
std::ostream &operator<<(std::ostream &stream, const QString &text);

namespace orlune::test {

/// Runs the event loop, in real time, until the condition holds. False if it never does.
[[nodiscard]] bool eventually(const std::function<bool()> &condition, Seconds timeout = 30s);

/// Runs the event loop, in real time, until the task has ended, and gives its result.
template<typename T>
T await(QCoro::Task<T> task)
{
    if (!eventually([&] { return task.isReady(); }))
        throw std::runtime_error("the task never ended");
    return task.operator co_await().await_resume();
}

/// Paths in this test's own home, and in the support directory there.
QString homePath(const QString &relativePath);
QString supportPath(const QString &relativePath);

/// Creates the folders on the way.
void writeFile(const QString &path, const QByteArray &contents, unsigned mode = 0644);
/// Empty when there is no such file.
QByteArray readFile(const QString &path);

/// For writing objects as text; the test fails on a typing error.
QJsonObject json(const QByteArray &text);

/// The messages in diagnostics.log, without their times.
QStringList logMessages();
bool logged(const QString &message);
/// Whether a message of the log starts with these words, for messages that end in a number or a name.
bool loggedStarting(const QString &start);

} // namespace orlune::test

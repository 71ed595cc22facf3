#pragma once

#include "Shared/Foundation/Result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

/// Strict reading: a value of another type is absent, never converted.
namespace orlune::Json {

/// An object or an array; a failure says what is wrong with the text.
Result<QJsonValue> parse(const QByteArray &bytes);
std::optional<QJsonObject> parseObject(const QByteArray &bytes);

/// With the keys sorted. The compact form is a single line without a line feed.
QByteArray compact(const QJsonObject &object);
QByteArray indented(const QJsonObject &object);

std::optional<bool> boolean(const QJsonValue &value);
std::optional<double> number(const QJsonValue &value);
/// A number without a fraction: 1.0 is one, 1.5 and true are not.
std::optional<qint64> integer(const QJsonValue &value);
std::optional<QString> string(const QJsonValue &value);
std::optional<QJsonObject> object(const QJsonValue &value);
std::optional<QJsonArray> array(const QJsonValue &value);

/// An array whose every element `read` accepts.
template<typename T>
std::optional<QList<T>> arrayOf(const QJsonValue &value, std::optional<T> (*read)(const QJsonValue &))
{
    if (!value.isArray())
        return std::nullopt;
    QList<T> elements;
    for (const QJsonValue element : value.toArray()) {
        std::optional<T> accepted = read(element);
        if (!accepted)
            return std::nullopt;
        elements.append(std::move(*accepted));
    }
    return elements;
}

std::optional<QStringList> strings(const QJsonValue &value);

/// Not there, or null.
bool isAbsent(const QJsonValue &value);

/// Absent stays absent; a present value that `read` refuses makes it false, so the whole record is refused.
template<typename T>
bool readOptional(const QJsonObject &object, QStringView key, std::optional<T> &target,
                  std::optional<T> (*read)(const QJsonValue &))
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return true;
    target = read(value);
    return target.has_value();
}

} // namespace orlune::Json

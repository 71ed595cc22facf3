#include "Shared/HelperProtocol/LivenessRecord.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/Foundation/Text.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace orlune {

namespace {

/// Qt's JSON rounds integers that need all 64 bits, so their digits are taken from the text.
std::optional<quint64> decodeGeneration(const QJsonValue &value, const QByteArray &bytes)
{
    if (Json::isAbsent(value))
        return 0;
    if (const auto small = Json::integer(value))
        return *small >= 0 ? std::optional(quint64(*small)) : std::nullopt;

    static const QRegularExpression digits(uR"("generation"\s*:\s*(\d+)\s*[,}])"_s);
    bool isNumber = false;
    const quint64 large = digits.match(QString::fromUtf8(bytes)).captured(1).toULongLong(&isNumber);
    return isNumber ? std::optional(large) : std::nullopt;
}

} // namespace

std::optional<LivenessRecord> LivenessRecord::decode(const QByteArray &bytes)
{
    const QJsonObject object = Json::parseObject(bytes).value_or(QJsonObject());
    const auto schemaVersion = Json::isAbsent(object[u"schemaVersion"]) ? 1 : Json::integer(object[u"schemaVersion"]);
    const auto pid = Json::integer(object[u"pid"]);
    const auto startTime = Json::number(object[u"processStartTime"]);
    const auto armed = Json::boolean(object[u"armed"]);
    const auto armedAt = Json::number(object[u"armedAt"]);
    const auto generation = decodeGeneration(object[u"generation"], bytes);
    const auto updatedAt = Json::isAbsent(object[u"updatedAt"]) ? 0 : Json::number(object[u"updatedAt"]);

    if (!schemaVersion || !pid || !std::in_range<int>(*pid) || !startTime || !armed || !generation || !updatedAt)
        return std::nullopt;
    if (!armedAt && !Json::isAbsent(object[u"armedAt"]))
        return std::nullopt;
    return LivenessRecord{*schemaVersion, int(*pid), *startTime, *armed, armedAt, *generation, *updatedAt};
}

std::optional<LivenessRecord> LivenessRecord::read(const QString &path)
{
    const auto bytes = Files::read(path, 65536, Files::Links::refuse);
    return bytes ? decode(*bytes) : std::nullopt;
}

std::optional<QByteArray> LivenessRecord::encode() const
{
    if (!std::isfinite(processStartTime) || !std::isfinite(armedAt.value_or(0)) || !std::isfinite(updatedAt))
        return std::nullopt;
    const QString armedAtMember = armedAt ? uR"("armedAt":%1,)"_s.arg(Numbers::describe(*armedAt)) : QString();
    return uR"({"armed":%1,%2"generation":%3,"pid":%4,"processStartTime":%5,"schemaVersion":%6,"updatedAt":%7})"_s
        .arg(Text::fromBool(armed), armedAtMember, QString::number(generation), QString::number(pid),
             Numbers::describe(processStartTime), QString::number(schemaVersion), Numbers::describe(updatedAt))
        .toUtf8();
}

} // namespace orlune

#include "Shared/HelperProtocol/HelperMessages.h"

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QJsonDocument>

namespace orlune {

using namespace Qt::StringLiterals;

QString HelperUuid::text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> HelperUuid::read(const QJsonValue &value)
{
    const auto text = Json::string(value);
    return text ? parse(*text) : std::nullopt;
}

std::optional<QUuid> HelperUuid::parse(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    return id.isNull() && text != u"00000000-0000-0000-0000-000000000000"_s ? std::nullopt : std::optional(id);
}

HelperRequest::HelperRequest(HelperOperation operation, QString componentID)
    : id(QUuid::createUuid())
    , operation(operation)
    , componentID(std::move(componentID))
{
}

std::optional<HelperRequest> HelperRequest::decode(const QByteArray &bytes)
{
    const auto object = Json::parseObject(bytes);
    if (!object)
        return std::nullopt;
    const auto id = HelperUuid::read(object->value(u"id"));
    const auto operationName = Json::string(object->value(u"operation"));
    const auto operation = operationName ? HelperOperations::fromRawValue(*operationName) : std::nullopt;
    const auto componentID = Json::string(object->value(u"componentID"));
    if (!id || !operation || !componentID)
        return std::nullopt;

    HelperRequest request(*operation, *componentID);
    request.id = *id;
    const bool optionalsRead = Json::readOptional(*object, u"boolValue", request.boolValue, Json::boolean)
        && Json::readOptional(*object, u"intValue", request.intValue, Json::integer)
        && Json::readOptional(*object, u"requestID", request.requestID, HelperUuid::read)
        && Json::readOptional(*object, u"dateValue", request.dateValue, Json::number)
        && Json::readOptional(*object, u"protocolVersion", request.protocolVersion, Json::integer);
    return optionalsRead ? std::optional(request) : std::nullopt;
}

QByteArray HelperRequest::encode() const
{
    QJsonObject object{{u"id"_s, HelperUuid::text(id)},
                       {u"operation"_s, HelperOperations::rawValue(operation)},
                       {u"componentID"_s, componentID}};
    if (boolValue)
        object.insert(u"boolValue", *boolValue);
    if (intValue)
        object.insert(u"intValue", *intValue);
    if (requestID)
        object.insert(u"requestID", HelperUuid::text(*requestID));
    if (dateValue)
        object.insert(u"dateValue", *dateValue);
    if (protocolVersion)
        object.insert(u"protocolVersion", *protocolVersion);
    return Json::compact(object);
}

std::optional<HelperReply> HelperReply::decode(const QByteArray &bytes)
{
    const auto object = Json::parseObject(bytes);
    if (!object)
        return std::nullopt;
    const auto id = HelperUuid::read(object->value(u"id"));
    const auto ok = Json::boolean(object->value(u"ok"));
    const auto message = Json::string(object->value(u"message"));
    const auto details = Json::object(object->value(u"details"));
    if (!id || !ok || !message || !details)
        return std::nullopt;

    HelperReply reply{*id, *ok, *message, {}};
    for (auto entry = details->begin(); entry != details->end(); ++entry) {
        const auto value = Json::string(entry.value());
        if (!value)
            return std::nullopt;
        reply.details.insert(entry.key(), *value);
    }
    return reply;
}

QByteArray HelperReply::encode() const
{
    QJsonObject detailObject;
    for (auto entry = details.begin(); entry != details.end(); ++entry)
        detailObject.insert(entry.key(), entry.value());
    return Json::compact(QJsonObject{
        {u"id"_s, HelperUuid::text(id)}, {u"ok"_s, ok}, {u"message"_s, message}, {u"details"_s, detailObject}});
}

} // namespace orlune

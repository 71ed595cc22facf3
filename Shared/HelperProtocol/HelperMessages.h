#pragma once

#include "Shared/HelperProtocol/HelperOperation.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QUuid>

#include <optional>

namespace orlune {

/// One request to the helper, and its JSON form.
struct HelperRequest {
    /// With a fresh id.
    explicit HelperRequest(HelperOperation operation, QString componentID = {});

    /// Strict: a missing id, operation or componentID, an unknown operation, or a value of another type (1 for a
    /// Boolean, 50.5 for an integer) gives nothing. JSON null stands for an absent optional; unknown keys are ignored.
    static std::optional<HelperRequest> decode(const QByteArray &bytes);
    QByteArray encode() const;

    bool operator==(const HelperRequest &) const = default;

    QUuid id;
    HelperOperation operation;
    QString componentID;
    std::optional<bool> boolValue;
    std::optional<qint64> intValue;
    std::optional<QUuid> requestID;
    /// Seconds since 1970, for the wake operations.
    std::optional<double> dateValue;
    /// Reserved; the helper never reads it.
    std::optional<qint64> protocolVersion;
};

/// The helper's answer to one request. `details` holds machine-readable facts, all of them text.
struct HelperReply {
    static HelperReply failure(const QUuid &id, const QString &message) { return {id, false, message, {}}; }

    static std::optional<HelperReply> decode(const QByteArray &bytes);
    QByteArray encode() const;

    bool operator==(const HelperReply &) const = default;

    QUuid id;
    bool ok = false;
    QString message;
    QMap<QString, QString> details;
};

namespace HelperUuid {

/// The 36-character form in upper case.
QString text(const QUuid &id);
/// The 36-character form in either case; nothing for any other text.
std::optional<QUuid> parse(const QString &text);
/// A JSON string in that form; nothing for any other value.
std::optional<QUuid> read(const QJsonValue &value);

} // namespace HelperUuid

} // namespace orlune

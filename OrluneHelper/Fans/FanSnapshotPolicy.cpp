#include "OrluneHelper/Fans/FanSnapshotPolicy.h"

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <limits>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maximumJsonBytes = 65536;

std::uint32_t bigEndianWord(const std::vector<std::uint8_t> &bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

QString wholeRPM(double value)
{
    return QString::number(qint64(std::round(value)));
}

template<typename Integer>
std::optional<Integer> ranged(const QJsonValue &value)
{
    const auto number = Json::integer(value);
    if (!number || *number < qint64(std::numeric_limits<Integer>::min())
        || *number > qint64(std::numeric_limits<Integer>::max()))
        return std::nullopt;
    return Integer(*number);
}

std::optional<FanSnapshotPolicy::Fan> decodeFan(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto index = ranged<int>(object[u"index"]);
    const auto maximum = Json::number(object[u"maximumRPM"]);
    const QJsonValue minimumValue = object[u"minimumRPM"];
    const auto minimum = Json::number(minimumValue);
    const auto modeKey = Json::string(object[u"modeKey"]);
    const auto modeRaw = ranged<std::uint8_t>(object[u"modeRaw"]);
    const auto modeType = ranged<std::uint32_t>(object[u"modeType"]);
    const auto targetRPM = Json::number(object[u"targetRPM"]);
    const auto targetType = ranged<std::uint32_t>(object[u"targetType"]);
    const auto targetBytes = Json::array(object[u"targetBytes"]);
    const bool minimumAbsent = Json::isAbsent(minimumValue);
    if (!value.isObject() || !index || !maximum || (!minimum && !minimumAbsent) || !modeKey || !modeRaw || !modeType
        || !targetRPM || !targetType || !targetBytes)
        return std::nullopt;
    FanSnapshotPolicy::Fan fan{*index, *modeKey, *modeType, *modeRaw, *targetType, {}, *targetRPM, minimum, *maximum};
    for (const QJsonValue byte : *targetBytes) {
        const auto decoded = ranged<std::uint8_t>(byte);
        if (!decoded)
            return std::nullopt;
        fan.targetBytes.push_back(*decoded);
    }
    return fan;
}

QJsonObject encodeFan(const FanSnapshotPolicy::Fan &fan)
{
    QJsonArray bytes;
    for (const std::uint8_t byte : fan.targetBytes)
        bytes.append(int(byte));
    QJsonObject object{
        {u"index"_s, fan.index},          {u"maximumRPM"_s, fan.maximumRPM},        {u"modeKey"_s, fan.modeKey},
        {u"modeRaw"_s, int(fan.modeRaw)}, {u"modeType"_s, qint64(fan.modeType)},    {u"targetBytes"_s, bytes},
        {u"targetRPM"_s, fan.targetRPM},  {u"targetType"_s, qint64(fan.targetType)}};
    if (fan.minimumRPM)
        object.insert(u"minimumRPM", *fan.minimumRPM);
    return object;
}

bool isSignedDecimal(const QString &text)
{
    static const QRegularExpression decimal(u"^[+-]?[0-9]+$"_s);
    bool fits = false;
    (text.startsWith(u'+') ? text.sliced(1) : text).toLongLong(&fits);
    return decimal.match(text).hasMatch() && fits;
}

} // namespace

std::optional<double> FanPolicy::floatFromBigEndian(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const float value = std::bit_cast<float>(bigEndianWord(bytes));
    return std::isfinite(value) ? std::optional(double(value)) : std::nullopt;
}

std::vector<std::uint8_t> FanPolicy::bigEndianBytes(double value)
{
    const auto word = std::bit_cast<std::uint32_t>(float(value));
    return {std::uint8_t(word >> 24), std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
}

std::optional<double> FanPolicy::targetRPM(int percent, std::optional<double> minimumRPM, double maximumRPM,
                                           std::optional<double> floorRPM)
{
    if (percent < 30 || percent > 100 || !std::isfinite(maximumRPM) || maximumRPM <= 0)
        return std::nullopt;
    if (!minimumRPM || !std::isfinite(*minimumRPM) || *minimumRPM < 0 || *minimumRPM >= maximumRPM)
        return maximumRPM;
    double target = percent / 100.0 * (maximumRPM - *minimumRPM) + *minimumRPM;
    if (floorRPM && std::isfinite(*floorRPM) && *floorRPM > target)
        target = *floorRPM;
    target = std::ceil(target);
    return target < maximumRPM ? target : maximumRPM;
}

bool FanSnapshotPolicy::isAutomaticMode(std::uint8_t mode)
{
    return mode == 0 || mode == 3;
}

std::optional<QString> FanSnapshotPolicy::validate(const Snapshot &snapshot)
{
    if (snapshot.version != version)
        return u"Unsupported fan snapshot version '"_s + snapshot.version + u"'."_s;
    if (snapshot.fans.isEmpty())
        return u"The snapshot contains no fans."_s;
    if (snapshot.fans.size() > maximumFans)
        return u"The snapshot contains %1 fans; at most 10 are supported."_s.arg(snapshot.fans.size());
    for (qsizetype position = 0; position < snapshot.fans.size(); ++position) {
        const Fan &fan = snapshot.fans[position];
        const QString name = u"F"_s + QString::number(position);
        if (fan.index != position)
            return u"Fan positions are not contiguous at %1 (found %2)."_s.arg(position).arg(fan.index);
        if (fan.modeKey != u"Md" && fan.modeKey != u"md")
            return name + u": mode key suffix '"_s + fan.modeKey + u"' is not Md or md."_s;
        if (fan.modeType == 0)
            return name + u": the mode key has no data type."_s;
        if (fan.modeRaw == 2 || fan.modeRaw > 3)
            return name + u": raw mode %1 is neither automatic (0/3) nor forced (1)."_s.arg(fan.modeRaw);
        if (fan.targetType != fltType)
            return name + u": target type is not 'flt '."_s;
        if (fan.targetBytes.size() != 4)
            return name + u": target has %1 bytes; expected 4."_s.arg(fan.targetBytes.size());
        if (!FanPolicy::floatFromBigEndian(fan.targetBytes))
            return name + u": target bytes are not a finite float."_s;
        if (!std::isfinite(fan.targetRPM) || fan.targetRPM < 0)
            return name + u": target RPM is not a finite non-negative value."_s;
        if (std::bit_cast<std::uint32_t>(float(fan.targetRPM)) != bigEndianWord(fan.targetBytes))
            return name + u": stored target bytes and RPM disagree."_s;
        if (!std::isfinite(fan.maximumRPM) || fan.maximumRPM <= 0)
            return name + u": maximum RPM is not a finite positive value."_s;
        if (fan.minimumRPM && (!std::isfinite(*fan.minimumRPM) || *fan.minimumRPM < 0))
            return name + u": minimum RPM is not a finite non-negative value."_s;
    }
    return std::nullopt;
}

std::optional<QString> FanSnapshotPolicy::encode(const Snapshot &snapshot)
{
    if (validate(snapshot))
        return std::nullopt;
    QJsonArray fans;
    for (const Fan &fan : snapshot.fans)
        fans.append(encodeFan(fan));
    const QJsonObject object{{u"fans"_s, fans}, {u"version"_s, snapshot.version}};
    return tokenPrefix + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FanSnapshotPolicy::Token FanSnapshotPolicy::decode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(tokenPrefix)) {
        const QByteArray json = trimmed.sliced(tokenPrefix.size()).toUtf8();
        if (json.size() > maximumJsonBytes)
            return Invalid{u"The fan snapshot is larger than 64 KiB."_s};
        const auto object = Json::parseObject(json);
        const auto snapshotVersion = object ? Json::string(object->value(u"version")) : std::nullopt;
        const auto fans = object ? Json::arrayOf<Fan>(object->value(u"fans"), decodeFan) : std::nullopt;
        if (!snapshotVersion || !fans)
            return Invalid{u"The fan snapshot JSON could not be decoded."_s};
        const Snapshot snapshot{*snapshotVersion, *fans};
        if (const auto problem = validate(snapshot))
            return Invalid{*problem};
        return SnapshotToken{snapshot};
    }
    const QString lower = trimmed.toLower();
    if (lower.startsWith(u"fansnapshot."))
        return Invalid{u"Unsupported fan snapshot version in '"_s + trimmed + u"'."_s};
    if (lower == u"auto" || lower == u"automatic")
        return LegacyAutomatic{trimmed};
    if (lower.startsWith(u"percent:") || isSignedDecimal(trimmed))
        return LegacyManual{trimmed};
    return Invalid{u"'"_s + trimmed + u"' is not a fan snapshot token."_s};
}

std::optional<QString> FanSnapshotPolicy::ownershipMismatch(const Snapshot &saved, const Snapshot &current)
{
    if (saved.fans.size() != current.fans.size())
        return u"the saved fan state covers %1 fans but this Mac reports %2"_s.arg(saved.fans.size())
            .arg(current.fans.size());
    for (qsizetype position = 0; position < saved.fans.size(); ++position) {
        const Fan &was = saved.fans[position];
        const Fan &is = current.fans[position];
        if (was.index != is.index)
            return u"fan positions no longer match (expected F%1, found F%2)"_s.arg(was.index).arg(is.index);
        if (was.modeRaw != is.modeRaw)
            return u"F%1 is now %2 but the helper left it %3"_s.arg(is.index).arg(modeName(is.modeRaw),
                                                                                  modeName(was.modeRaw));
        if (was.modeRaw == 1 && std::abs(was.targetRPM - is.targetRPM) > targetToleranceRPM)
            return u"F%1 is now at %2 rpm but the helper left it at %3 rpm"_s.arg(is.index).arg(
                wholeRPM(is.targetRPM), wholeRPM(was.targetRPM));
    }
    return std::nullopt;
}

FanSnapshotPolicy::RestoreDecision
FanSnapshotPolicy::restoreDecision(const QString &previousToken, const QString &writtenToken, const Snapshot &current)
{
    if (const auto problem = validate(current))
        return Refuse{u"The current fan state is incomplete ("_s + *problem
                      + u"); nothing was written and the lease is retained."_s};

    const Token previous = decode(previousToken);
    if (const auto *invalid = std::get_if<Invalid>(&previous))
        return Refuse{u"The saved fan snapshot cannot be used: "_s + invalid->problem
                      + u" Nothing was written and the lease is retained."_s};
    if (const auto *manual = std::get_if<LegacyManual>(&previous))
        return Refuse{u"Legacy fan backup '"_s + manual->text
                      + u"' predates per-fan snapshots: restoring it would apply one percentage to every fan and "
                        u"could flatten different per-fan settings. Nothing was written and the lease is retained; "
                        u"manual fan restoration is required."_s};
    if (const auto *automatic = std::get_if<LegacyAutomatic>(&previous))
        return RestoreAutomatic{u"Legacy fan backup '"_s + automatic->text
                                + u"' can only mean every fan was automatic; handing every current fan back to "
                                  u"automatic is exact and cannot flatten per-fan settings."_s};
    const Snapshot &saved = std::get<SnapshotToken>(previous).snapshot;

    if (saved.fans.size() != current.fans.size())
        return Refuse{u"The saved fan snapshot covers %1 fans but this Mac now reports %2; it cannot be restored "
                      u"exactly. Nothing was written and the lease is retained."_s.arg(saved.fans.size())
                          .arg(current.fans.size())};
    if (writtenToken.trimmed() == unrecordedWrittenToken)
        return Refuse{u"The fan lease did not record the per-fan state the helper wrote, so ownership cannot be "
                      u"verified. Nothing was written and the lease is retained; manual fan restoration is "
                      u"required."_s};

    const Token written = decode(writtenToken);
    if (const auto *automatic = std::get_if<LegacyAutomatic>(&written))
        return Refuse{u"The fan lease's written value '"_s + automatic->text
                      + u"' is a legacy token, so the state the helper wrote cannot be verified. Nothing was written "
                        u"and the lease is retained; manual fan restoration is required."_s};
    if (const auto *manual = std::get_if<LegacyManual>(&written))
        return Refuse{u"The fan lease's written value '"_s + manual->text
                      + u"' is a legacy token, so the state the helper wrote cannot be verified. Nothing was written "
                        u"and the lease is retained; manual fan restoration is required."_s};
    if (const auto *invalid = std::get_if<Invalid>(&written))
        return Refuse{u"The fan lease's written value cannot be verified: "_s + invalid->problem
                      + u" Nothing was written and the lease is retained."_s};

    if (const auto difference = ownershipMismatch(std::get<SnapshotToken>(written).snapshot, current))
        return Refuse{u"The fan state changed outside Orlune: "_s + *difference
                      + u". Nothing was written and the lease is retained."_s};
    return Restore{saved};
}

bool FanSnapshotPolicy::isAllAutomatic(const Snapshot &snapshot)
{
    return !snapshot.fans.isEmpty()
        && std::ranges::all_of(snapshot.fans, [](const Fan &fan) { return isAutomaticMode(fan.modeRaw); });
}

QString FanSnapshotPolicy::summary(const Snapshot &snapshot)
{
    if (snapshot.fans.isEmpty())
        return u"unknown"_s;
    if (isAllAutomatic(snapshot))
        return u"auto"_s;
    if (std::ranges::all_of(snapshot.fans, [](const Fan &fan) { return fan.modeRaw == 1; }))
        return u"manual"_s;
    return u"mixed"_s;
}

QString FanSnapshotPolicy::modeName(std::uint8_t mode)
{
    if (isAutomaticMode(mode))
        return u"automatic"_s;
    if (mode == 1)
        return u"manual"_s;
    return u"unknown (%1)"_s.arg(mode);
}

} // namespace orlune::helper

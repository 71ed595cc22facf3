#include "Orlune/Components/Custom/ComponentValues.h"

#include "Shared/ComponentValidator/ComponentValidator.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <cmath>
#include <limits>

namespace orlune {

namespace {

QStringList nonEmpty(const QStringList &strings)
{
    QStringList result;
    for (const QString &string : strings) {
        if (!string.isEmpty())
            result.append(string);
    }
    return result;
}

/// The option at a numeric index, when the index lies among the options.
std::optional<QString> optionAt(const QJsonValue &index, const QStringList &options)
{
    const std::optional<double> number = Json::number(index);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double whole = std::trunc(*number);
    if (whole < 0 || whole >= double(options.size()))
        return std::nullopt;
    return options[qsizetype(whole)];
}

std::optional<QString> resolvedChoice(const QJsonObject &value, const std::optional<QJsonValue> &raw)
{
    const QStringList options = Json::strings(value.value(u"options")).value_or(QStringList());
    if (options.isEmpty())
        return std::nullopt;
    if (raw) {
        if (std::optional<QString> option = optionAt(*raw, options))
            return option;
        if (raw->isString() && options.contains(raw->toString()))
            return raw->toString();
    }
    return optionAt(value.value(u"default"), options).value_or(options.front());
}

std::optional<double> resolvedNumber(const QJsonObject &value, const ComponentValidator::NumericKind &kind,
                                     const std::optional<QJsonValue> &raw)
{
    const std::optional<double> number = raw ? Json::number(*raw) : std::nullopt;
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // A plain number is bounded by nothing but what a double can hold.
    const bool plain = kind.name == u"number";
    const double floor = plain ? std::numeric_limits<double>::lowest() : double(kind.floor);
    const double ceiling = plain ? std::numeric_limits<double>::max() : double(kind.ceiling);
    const double lower = Json::number(value.value(u"min")).value_or(floor);
    const double upper = Json::number(value.value(u"max")).value_or(ceiling);
    return std::min(std::max(*number, lower), upper);
}

} // namespace

std::optional<ComponentValues::Setting> ComponentValues::resolved(const QString &name,
                                                                  const ComponentSpec &component) const
{
    const QJsonObject value = component.values.value(name).toObject();
    const std::optional<QString> kind = Json::string(value.value(u"kind"));
    if (!kind)
        return std::nullopt;
    std::optional<QJsonValue> raw = m_overrides ? m_overrides(component.id, name) : std::nullopt;
    if (!raw && value.contains(u"default"))
        raw = value.value(u"default");

    if (*kind == u"apps")
        return nonEmpty(raw ? Json::strings(*raw).value_or(QStringList()) : QStringList());
    if (*kind == u"choice") {
        if (std::optional<QString> option = resolvedChoice(value, raw))
            return *option;
        return std::nullopt;
    }
    const ComponentValidator::NumericKind *numeric = ComponentValidator::numericKind(*kind);
    if (!numeric)
        return std::nullopt;
    if (std::optional<double> number = resolvedNumber(value, *numeric, raw))
        return *number;
    return std::nullopt;
}

double ComponentValues::number(const QJsonValue &operand, const ComponentSpec &component) const
{
    if (const std::optional<double> literal = Json::number(operand))
        return *literal;
    if (!operand.isString())
        return 0;
    const std::optional<Setting> setting = resolved(operand.toString(), component);
    const double *number = setting ? std::get_if<double>(&*setting) : nullptr;
    return number ? *number : 0;
}

QSet<QString> ComponentValues::bundleIDs(const QJsonValue &operand, const ComponentSpec &component) const
{
    QStringList ids;
    if (const std::optional<QStringList> literal = Json::strings(operand)) {
        ids = *literal;
    } else if (operand.isString()) {
        const std::optional<Setting> setting = resolved(operand.toString(), component);
        if (const QStringList *list = setting ? std::get_if<QStringList>(&*setting) : nullptr)
            ids = *list;
    }
    ids = nonEmpty(ids);
    return QSet<QString>(ids.begin(), ids.end());
}

QString ComponentValues::choice(const QString &name, const ComponentSpec &component) const
{
    const std::optional<Setting> setting = resolved(name, component);
    const QString *option = setting ? std::get_if<QString>(&*setting) : nullptr;
    return option ? *option : QString();
}

} // namespace orlune

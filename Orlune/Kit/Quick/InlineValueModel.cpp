#include "Orlune/Kit/Quick/InlineValueModel.h"

#include <QFontMetricsF>

#include <cmath>

namespace orlune {

double InlineValueModel::labelWidth(const QFont &font) const
{
    const QFontMetricsF metrics(font);
    double widest = metrics.horizontalAdvance(label());
    for (const QString &text : allLabels())
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return std::ceil(widest) + 4;
}

InlineValueModel::InlineValueModel(QObject *parent) : QObject(parent) { }

QVariantList InlineValueModel::values() const
{
    QVariantList list;
    for (auto v : m_domain.values())
        list.append(qint64(v));
    return list;
}

void InlineValueModel::setValues(const QVariantList &values)
{
    QList<std::int64_t> list;
    for (const QVariant &v : values)
        list.append(v.toLongLong());
    m_domain = InlineValueDomain::explicitValues(list);
    emit domainChanged();
    emit valueChanged();
}

void InlineValueModel::setFormat(int format)
{
    m_format = InlineValueFormat(std::clamp(format, 0, int(InlineValueFormat::count)));
    emit domainChanged();
    emit valueChanged();
}

void InlineValueModel::setValue(qint64 value)
{
    if (std::exchange(m_value, value) != value)
        emit valueChanged();
}

QStringList InlineValueModel::allLabels() const
{
    QStringList labels;
    for (auto v : m_domain.values())
        labels.append(InlineValueFormats::label(m_format, v));
    return labels;
}

void InlineValueModel::request(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    emit changeRequested(value);
}

void InlineValueModel::step(int steps)
{
    request(m_domain.stepped(shown(), steps));
}

void InlineValueModel::scrub(double translation)
{
    if (!m_session) {
        m_session.emplace(m_domain, shown());
        m_lastTranslation = 0;
        emit scrubbingChanged();
    }
    const std::int64_t value = m_session->update(translation - m_lastTranslation);
    m_lastTranslation = translation;
    request(value);
}

void InlineValueModel::endScrub()
{
    if (!m_session)
        return;
    m_session.reset();
    m_lastTranslation = 0;
    emit scrubbingChanged();
}

bool InlineValueModel::commit(const QString &text)
{
    const auto resolved = InlineEditCommitPolicy::resolveOnBlur(text, m_domain);
    if (resolved) {
        // An accepted entry is written also when it equals the value, as typing it again means to.
        m_value = *resolved;
        emit valueChanged();
        emit changeRequested(*resolved);
    }
    return resolved.has_value() || text.trimmed().isEmpty();
}

} // namespace orlune

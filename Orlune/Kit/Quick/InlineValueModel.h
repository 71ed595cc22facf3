#pragma once

#include "Orlune/Kit/Values/InlineValueFormat.h"
#include "Orlune/Kit/Values/InlineValueScrub.h"

#include <QFont>
#include <QObject>
#include <QVariantList>

namespace orlune {

/// The arithmetic of one value chip, for its QML view: the caller owns the value and is told of every change
/// through `changeRequested`; nothing here stores it.
class InlineValueModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY domainChanged)
    Q_PROPERTY(int format READ format WRITE setFormat NOTIFY domainChanged)
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qint64 shown READ shown NOTIFY valueChanged)
    Q_PROPERTY(QString label READ label NOTIFY valueChanged)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY valueChanged)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY valueChanged)
    Q_PROPERTY(QStringList allLabels READ allLabels NOTIFY domainChanged)
    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY scrubbingChanged)
public:
    enum Format { Minutes, Seconds, Percent, Hours, Count };
    Q_ENUM(Format)
    explicit InlineValueModel(QObject *parent = nullptr);

    QVariantList values() const;
    void setValues(const QVariantList &values);
    int format() const { return int(m_format); }
    void setFormat(int format);
    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    qint64 shown() const { return m_domain.clamp(m_value); }
    QString label() const { return InlineValueFormats::label(m_format, shown()); }
    bool canDecrease() const { return m_domain.min() < shown(); }
    bool canIncrease() const { return shown() < m_domain.max(); }
    /// Every label the chip may show, so it can keep the width of the widest.
    QStringList allLabels() const;
    bool scrubbing() const { return m_session.has_value(); }

    Q_INVOKABLE void step(int steps);
    Q_INVOKABLE void scrub(double translation);
    Q_INVOKABLE void endScrub();
    /// False, and nothing changes, when the text is refused.
    Q_INVOKABLE bool commit(const QString &text);
    Q_INVOKABLE QString editText() const { return QString::number(shown()); }
    /// The widest label of the shown value and every allowed one, rounded up, plus 4: the chip never reflows.
    Q_INVOKABLE double labelWidth(const QFont &font) const;

signals:
    void domainChanged();
    void valueChanged();
    void scrubbingChanged();
    void changeRequested(qint64 value);

private:
    void request(qint64 value);

    InlineValueDomain m_domain = InlineValueDomain::explicitValues({});
    InlineValueFormat m_format = InlineValueFormat::count;
    qint64 m_value = 0;
    std::optional<InlineValueScrubSession> m_session;
    double m_lastTranslation = 0;
};

} // namespace orlune

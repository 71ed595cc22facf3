#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orlune {

/// What became of the tour on this installation, stored by its raw string.
enum class OnboardingDisposition {
    /// Never shown; only this lets the tour open by itself.
    unseen,
    /// Shown and left before its end, with its place kept. A tour on screen is already stored so.
    dismissed,
    completed,
    /// In use before the tour existed: the tour never opens by itself.
    existingUser,
};

QString rawValue(OnboardingDisposition disposition);
std::optional<OnboardingDisposition> onboardingDisposition(QStringView raw);

/// The tour's record that survives restarts: the step reached, what became of it, and the format version.
/// Every way of setting the step keeps it within the tour.
class OnboardingProgress {
public:
    static constexpr qint64 currentVersion = 2;
    static constexpr int lastStep = 13;

    explicit OnboardingProgress(qint64 step = 0, OnboardingDisposition disposition = OnboardingDisposition::unseen,
                                qint64 version = currentVersion);

    int step() const { return m_step; }
    OnboardingDisposition disposition() const { return m_disposition; }
    qint64 version() const { return m_version; }
    void setDisposition(OnboardingDisposition disposition) { m_disposition = disposition; }
    void setVersion(qint64 version) { m_version = version; }

    void go(qint64 step);
    void next();
    void back();
    /// Left before the end; the step stays.
    void dismiss();
    void complete();

    /// {"step":3,"disposition":"dismissed","version":2}
    QJsonObject toJson() const;
    /// All three keys, of their types, and a known disposition, or none; the step is clamped, the version kept.
    static std::optional<OnboardingProgress> fromJson(const QJsonValue &value);

    bool operator==(const OnboardingProgress &) const = default;

private:
    int m_step = 0;
    OnboardingDisposition m_disposition = OnboardingDisposition::unseen;
    qint64 m_version = currentVersion;
};

} // namespace orlune

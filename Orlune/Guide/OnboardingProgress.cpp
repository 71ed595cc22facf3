#include "Orlune/Guide/OnboardingProgress.h"

#include "Shared/Foundation/Json.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace orlune {

namespace {

struct DispositionName {
    OnboardingDisposition disposition;
    QStringView raw;
};

constexpr std::array<DispositionName, 4> dispositions{{
    {OnboardingDisposition::unseen, u"unseen"},
    {OnboardingDisposition::dismissed, u"dismissed"},
    {OnboardingDisposition::completed, u"completed"},
    {OnboardingDisposition::existingUser, u"existingUser"},
}};

int clampedStep(qint64 step)
{
    return int(std::clamp<qint64>(step, 0, OnboardingProgress::lastStep));
}

} // namespace

QString rawValue(OnboardingDisposition disposition)
{
    return std::ranges::find(dispositions, disposition, &DispositionName::disposition)->raw.toString();
}

std::optional<OnboardingDisposition> onboardingDisposition(QStringView raw)
{
    const auto found = std::ranges::find(dispositions, raw, &DispositionName::raw);
    return found == dispositions.end() ? std::nullopt : std::optional(found->disposition);
}

OnboardingProgress::OnboardingProgress(qint64 step, OnboardingDisposition disposition, qint64 version)
    : m_step(clampedStep(step))
    , m_disposition(disposition)
    , m_version(version)
{
}

void OnboardingProgress::go(qint64 step)
{
    m_step = clampedStep(step);
}

void OnboardingProgress::next()
{
    go(qint64(m_step) + 1);
}

void OnboardingProgress::back()
{
    go(qint64(m_step) - 1);
}

void OnboardingProgress::dismiss()
{
    m_disposition = OnboardingDisposition::dismissed;
}

void OnboardingProgress::complete()
{
    m_step = lastStep;
    m_disposition = OnboardingDisposition::completed;
}

QJsonObject OnboardingProgress::toJson() const
{
    return {{u"step"_s, m_step}, {u"disposition"_s, rawValue(m_disposition)}, {u"version"_s, m_version}};
}

std::optional<OnboardingProgress> OnboardingProgress::fromJson(const QJsonValue &value)
{
    const std::optional<QJsonObject> object = Json::object(value);
    if (!object)
        return std::nullopt;
    const std::optional<qint64> step = Json::integer(object->value(u"step"));
    const std::optional<QString> name = Json::string(object->value(u"disposition"));
    const std::optional<OnboardingDisposition> disposition = name ? onboardingDisposition(*name) : std::nullopt;
    const std::optional<qint64> version = Json::integer(object->value(u"version"));
    if (!step || !disposition || !version)
        return std::nullopt;
    return OnboardingProgress(*step, *disposition, *version);
}

} // namespace orlune

#include "OrluneHelper/Wakes/WakeScheduler.h"

#include "OrluneHelper/Wakes/PmsetSchedule.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <cmath>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView unverifiedTail{"the wake was not verified and is not reported as scheduled."};

} // namespace

WakeOutcome WakeScheduler::schedule(std::optional<double> dateValue, const QString &createdBy)
{
    const auto decision = WakeSchedulePolicy::plan(dateValue, m_now());
    if (const auto *rejected = std::get_if<WakeSchedulePolicy::Rejected>(&decision))
        return WakeOutcome::failure(rejected->message);
    const auto &accepted = std::get<WakeSchedulePolicy::Accepted>(decision);

    // The entry comes first, so that a helper killed after pmset ran still knows which event is its own.
    const WakeEntry entry{QUuid::createUuid(), accepted.at, createdBy};
    if (const auto saved = m_store.save(entry, m_now()); !saved)
        return WakeOutcome::failure(u"Refusing to schedule a wake without recording which event this helper owns: "_s
                                    + saved.error().message + u". pmset was not run."_s);

    const QString &text = accepted.text;
    const WakeCommandResult scheduled = m_run(pmsetPath, {u"schedule"_s, u"wake"_s, text});
    if (!scheduled.succeeded())
        return failureAfterDiscarding(
            entry, u"pmset could not schedule the wake at "_s + text + u": "_s + scheduled.summary() + u'.');
    const WakeCommandResult listing = probe();
    if (!listing.succeeded())
        return failureAfterDiscarding(entry,
                                      u"pmset returned success for the wake at "_s + text
                                          + u", but its schedule could not be read back ("_s + listing.summary()
                                          + u"); "_s + unverifiedTail);
    if (!PmsetSchedule::listsWake(PmsetSchedule::parse(listing.stdout), entry.at))
        return failureAfterDiscarding(entry,
                                      u"pmset returned success for the wake at "_s + text
                                          + u", but no wake at that time appears in `pmset -g sched`; "_s
                                          + unverifiedTail);
    return {true,
            u"Scheduled an owned wake at "_s + text + u'.',
            {{u"id"_s, HelperUuid::text(entry.id)},
             {u"at"_s, text},
             {u"epoch"_s, Numbers::describe(entry.at)},
             {u"kind"_s, u"wake"_s},
             {u"createdBy"_s, createdBy}}};
}

WakeOutcome WakeScheduler::cancel(std::optional<double> dateValue)
{
    if (!dateValue || !std::isfinite(*dateValue))
        return WakeOutcome::failure(u"cancelWake requires a finite Unix timestamp; no event was canceled."_s);
    const auto entries = m_store.list();
    if (!entries)
        return WakeOutcome::failure(u"Could not read the wake ownership record: "_s + entries.error().message
                                    + u". No event was canceled."_s);
    const auto found =
        std::ranges::find_if(*entries, [&](const WakeEntry &entry) { return std::abs(entry.at - *dateValue) <= 1; });
    if (found == entries->end())
        return WakeOutcome::failure(u"Refusing to cancel a wake at "_s + PmsetSchedule::format(*dateValue)
                                    + u": this helper owns no wake matching that time within 1 second. No event was "
                                      u"canceled."_s);

    const WakeEntry &entry = *found;
    const QString text = PmsetSchedule::format(entry.at);
    const auto back = text.isEmpty() ? std::nullopt : PmsetSchedule::parseDate(text);
    if (!back || std::abs(*back - entry.at) >= 1)
        return WakeOutcome::failure(u"The owned wake's saved time does not survive pmset's local date format; "
                                    u"refusing to cancel a possibly different event. The ownership record is "
                                    u"retained."_s);

    const WakeCommandResult before = probe();
    if (!before.succeeded())
        return WakeOutcome::failure(u"Could not read `pmset -g sched` to check the owned wake at "_s + text + u" ("_s
                                    + before.summary() + u"). The ownership record is retained."_s);
    if (!PmsetSchedule::listsWake(PmsetSchedule::parse(before.stdout), entry.at))
        return finishCancellation(entry,
                                  u"The owned wake at "_s + text
                                      + u" was already absent from `pmset -g sched`; the ownership record was "
                                        u"removed."_s);

    const WakeCommandResult cancelled = m_run(pmsetPath, {u"schedule"_s, u"cancel"_s, u"wake"_s, text});
    if (!cancelled.succeeded())
        return WakeOutcome::failure(u"pmset could not cancel the owned wake at "_s + text + u": "_s
                                    + cancelled.summary() + u". The ownership record is retained."_s);
    const WakeCommandResult after = probe();
    if (!after.succeeded())
        return WakeOutcome::failure(u"pmset canceled the wake at "_s + text
                                    + u", but its schedule could not be re-read ("_s + after.summary()
                                    + u"); the cancellation was not verified. The ownership record "
                                      u"is retained."_s);
    if (PmsetSchedule::listsWake(PmsetSchedule::parse(after.stdout), entry.at))
        return WakeOutcome::failure(u"pmset reported success, but the owned wake at "_s + text
                                    + u" is still listed in `pmset -g sched`. The ownership record is retained."_s);
    return finishCancellation(entry, u"Canceled the owned wake at "_s + text + u'.');
}

WakeOutcome WakeScheduler::list()
{
    const auto entries = m_store.list();
    if (!entries)
        return WakeOutcome::failure(u"Could not read the wake ownership record: "_s + entries.error().message);
    const QList<WakeEntry> kept = WakeStore::retained(*entries, m_now());
    const WakeCommandResult listing = probe();
    const auto events = listing.succeeded() ? PmsetSchedule::parse(listing.stdout) : QList<PmsetSchedule::Event>();

    WakeOutcome outcome{true, {}, {{u"count"_s, QString::number(kept.size())}}};
    for (const WakeEntry &entry : kept) {
        const QString prefix = u"wake."_s + HelperUuid::text(entry.id);
        outcome.details.insert(prefix + u".at"_s, PmsetSchedule::format(entry.at));
        outcome.details.insert(prefix + u".epoch"_s, Numbers::describe(entry.at));
        outcome.details.insert(prefix + u".kind"_s, u"wake"_s);
        outcome.details.insert(prefix + u".createdBy"_s, entry.createdBy);
        outcome.details.insert(prefix + u".present"_s,
                               !listing.succeeded()                             ? u"unknown"_s
                                   : PmsetSchedule::listsWake(events, entry.at) ? u"yes"_s
                                                                                : u"no"_s);
    }
    if (!listing.succeeded()) {
        outcome.ok = false;
        outcome.details.insert(u"probe"_s, u"failed"_s);
        outcome.details.insert(u"probe.message"_s, listing.summary());
        outcome.message =
            u"Could not read `pmset -g sched` ("_s + listing.summary() + u"); owned wake presence is unknown."_s;
        return outcome;
    }
    outcome.message = u"%1 owned wake%2."_s.arg(kept.size()).arg(kept.size() == 1 ? u""_s : u"s"_s);
    return outcome;
}

WakeOutcome WakeScheduler::failureAfterDiscarding(const WakeEntry &entry, const QString &message)
{
    if (const auto removed = m_store.remove(entry.id); !removed)
        return WakeOutcome::failure(message + u" The ownership record could not be removed ("_s
                                    + removed.error().message + u"); query wakeSchedules before retrying."_s);
    return WakeOutcome::failure(message + u" The ownership record was removed, so no event is claimed."_s);
}

WakeOutcome WakeScheduler::finishCancellation(const WakeEntry &entry, const QString &message)
{
    if (const auto removed = m_store.remove(entry.id); !removed)
        return WakeOutcome::failure(message + u" The ownership record could not be removed ("_s
                                    + removed.error().message + u"); query wakeSchedules before retrying."_s);
    return {true, message, {}};
}

} // namespace orlune::helper

#include "OrluneHelper/Fans/FanControl.h"

#include "Shared/Foundation/Numbers.h"

#include <cmath>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint32_t ui8Type = 0x75693820;

std::uint32_t key(int index, const QString &suffix)
{
    return *Smc::fanKey(index, suffix);
}

QString fanName(int index)
{
    return u"F"_s + QString::number(index);
}

std::optional<double> finiteFloat(const SmcValue &value, std::uint32_t type = FanSnapshotPolicy::fltType)
{
    if (value.dataSize != 4 || value.dataType != type || value.bytes.size() != 4)
        return std::nullopt;
    return FanPolicy::floatFromBigEndian(value.bytes);
}

QString rpm(double value)
{
    return Numbers::describe(value);
}

/// Why a saved fan's SMC keys no longer take its saved values, if they do not.
std::optional<FanControlError> savedKeysRefusal(SmcSession &session, const FanSnapshotPolicy::Fan &fan)
{
    const auto mode = session.readValue(key(fan.index, fan.modeKey));
    const auto target = mode ? session.readValue(key(fan.index, u"Tg"_s)) : FanResult<SmcValue>(mode.error());
    if (!mode || !target)
        return FanControlError::verify(fanName(fan.index) + u": its saved SMC keys are no longer readable ("_s
                                       + (mode ? target.error() : mode.error()).text + u"); no fan was written."_s);
    if (mode->dataSize != 1 || mode->dataType != fan.modeType)
        return FanControlError::verify(
            fanName(fan.index) + fan.modeKey
            + u": the mode key no longer matches the snapshot (size %1, type "_s.arg(mode->dataSize)
            + Smc::typeText(mode->dataType) + u"); no fan was written."_s);
    if (target->dataSize != 4 || target->dataType != fan.targetType)
        return FanControlError::verify(
            fanName(fan.index)
            + u"Tg: the target key no longer matches the snapshot (size %1, type "_s.arg(target->dataSize)
            + Smc::typeText(target->dataType) + u"); no fan was written."_s);
    return std::nullopt;
}

/// Writes a fan's saved mode and target; a forced fan is switched to manual before its target is set.
FanResult<> writeSaved(SmcSession &session, const FanSnapshotPolicy::Fan &fan)
{
    const std::uint32_t modeKey = key(fan.index, fan.modeKey);
    const std::uint32_t targetKey = key(fan.index, u"Tg"_s);
    const bool forced = fan.modeRaw == 1;
    auto written = forced ? session.writeValue(modeKey, {1}, fan.modeType) : FanResult<>();
    if (written)
        written = session.writeValue(targetKey, fan.targetBytes, fan.targetType);
    if (written && !forced)
        written = session.writeValue(modeKey, {fan.modeRaw}, fan.modeType);
    if (!written)
        return FanControlError::verify(fanName(fan.index) + u": restore failed ("_s + written.error().text
                                       + u"); the lease is retained."_s);
    return {};
}

/// Why a fan does not read back as it was restored, if it does not.
std::optional<FanControlError> readBackFailure(SmcSession &session, const FanSnapshotPolicy::Fan &fan)
{
    const auto mode = session.readValue(key(fan.index, fan.modeKey));
    if (!mode)
        return mode.error();
    if (mode->dataSize != 1 || mode->bytes.empty() || mode->bytes[0] != fan.modeRaw)
        return FanControlError::verify(fanName(fan.index) + fan.modeKey
                                       + u" did not read back as %1."_s.arg(fan.modeRaw));
    if (fan.modeRaw != 1)
        return std::nullopt;
    const auto target = session.readValue(key(fan.index, u"Tg"_s));
    if (!target)
        return target.error();
    const auto value = finiteFloat(*target, fan.targetType);
    if (!value)
        return FanControlError::verify(fanName(fan.index) + u"Tg could not be read back as 4-byte 'flt '."_s);
    if (std::abs(*value - fan.targetRPM) > FanSnapshotPolicy::targetToleranceRPM)
        return FanControlError::verify(fanName(fan.index) + u"Tg read back "_s + rpm(*value) + u" rpm; expected "_s
                                       + rpm(fan.targetRPM) + u" rpm ± 2."_s);
    return std::nullopt;
}

} // namespace

bool FanControl::isSupported()
{
    const std::scoped_lock lock(m_mutex);
    return probeSupportLocked().supported;
}

std::optional<FanControl::Support> FanControl::supportWithin(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex, limit);
    if (!lock.owns_lock())
        return std::nullopt;
    const SupportProbe probe = probeSupportLocked();
    return Support{probe.supported, probe.reason};
}

std::optional<FanSnapshotPolicy::Snapshot> FanControl::currentSnapshot()
{
    const std::scoped_lock lock(m_mutex);
    auto session = SmcSession::open(m_controller);
    if (!session)
        return std::nullopt;
    auto snapshot = snapshotLocked(**session);
    return snapshot ? std::optional(*snapshot) : std::nullopt;
}

FanResult<> FanControl::setPercent(int percent)
{
    const std::scoped_lock lock(m_mutex);
    if (percent < 30 || percent > 100)
        return FanControlError::io(u"Fan percent must be between 30 and 100."_s);
    const auto count = probedFanCountLocked();
    if (!count)
        return count.error();
    auto session = SmcSession::open(m_controller);
    if (!session)
        return session.error();
    auto forced = forceLocked(percent, *count, **session);
    if (!forced)
        (void)restoreLocked(**session, *count);
    return forced;
}

FanResult<> FanControl::restoreAutomatic()
{
    const std::scoped_lock lock(m_mutex);
    const auto count = probedFanCountLocked();
    if (!count)
        return count.error();
    auto session = SmcSession::open(m_controller);
    if (!session)
        return session.error();
    return restoreLocked(**session, *count);
}

FanResult<> FanControl::restore(const FanSnapshotPolicy::Snapshot &saved,
                                const FanSnapshotPolicy::Snapshot &verifiedCurrent)
{
    const std::scoped_lock lock(m_mutex);
    if (const auto problem = FanSnapshotPolicy::validate(saved))
        return FanControlError::verify(u"Refusing to restore an incomplete fan snapshot: "_s + *problem
                                       + u" No fan was written."_s);
    const auto count = probedFanCountLocked();
    if (!count)
        return count.error();
    if (*count != saved.fans.size())
        return FanControlError::verify(u"The saved fan snapshot covers %1 fans but this Mac reports %2; no fan was "
                                       u"written."_s.arg(saved.fans.size())
                                           .arg(*count));
    auto opened = SmcSession::open(m_controller);
    if (!opened)
        return opened.error();
    SmcSession &session = **opened;
    const auto fresh = snapshotLocked(session);
    if (!fresh)
        return fresh.error();
    if (const auto difference = FanSnapshotPolicy::ownershipMismatch(verifiedCurrent, *fresh))
        return FanControlError::verify(u"Fan state changed before it could be restored ("_s + *difference
                                       + u"); no fan was written."_s);

    // Everything is checked before the first write, so a refusal leaves every fan as it was.
    for (const auto &fan : saved.fans)
        if (auto refusal = savedKeysRefusal(session, fan))
            return *refusal;
    for (const auto &fan : saved.fans)
        if (const auto written = writeSaved(session, fan); !written)
            return written.error();

    std::optional<FanControlError> firstFailure;
    for (const auto &fan : saved.fans) {
        const auto failure = readBackFailure(session, fan);
        if (failure && !firstFailure)
            firstFailure = failure;
    }
    if (firstFailure)
        return *firstFailure;
    return {};
}

FanControl::SupportProbe FanControl::probeSupportLocked()
{
    auto opened = SmcSession::open(m_controller);
    if (!opened)
        return {false, opened.error().text, std::nullopt};
    SmcSession &session = **opened;
    const auto count = readFanCount(session);
    if (!count)
        return {false, count.error().text, std::nullopt};
    if (*count == 0)
        return {false, u"FNum reports 0 fans; no controllable fans are present."_s, 0};
    if (*count > FanSnapshotPolicy::maximumFans)
        return {false, u"FNum reports %1 fans; at most 10 are supported."_s.arg(*count), *count};

    QStringList problems;
    for (int index = 0; index < *count; ++index) {
        if (const auto mode = readMode(index, session); !mode)
            problems.append(mode.error().text);
        const QString name = fanName(index) + u"Tg"_s;
        const auto target = session.readValue(key(index, u"Tg"_s));
        if (!target)
            problems.append(target.error().text);
        else if (target->dataSize != 4)
            problems.append(name + u": data size %1, expected 4."_s.arg(target->dataSize));
        else if (target->dataType != FanSnapshotPolicy::fltType)
            problems.append(name + u": data type "_s + Smc::typeText(target->dataType) + u", expected 'flt '."_s);
        else if (!FanPolicy::floatFromBigEndian(target->bytes))
            problems.append(name + u": value is not a finite float."_s);
    }
    if (!problems.isEmpty())
        return {false, problems.join(u"; "_s), *count};
    return {true, u"SMC fan control is available for %1 fan%2."_s.arg(*count).arg(*count == 1 ? u""_s : u"s"_s),
            *count};
}

FanResult<int> FanControl::probedFanCountLocked()
{
    const SupportProbe probe = probeSupportLocked();
    if (probe.fanCount == 0)
        return FanControlError::noFans();
    if (!probe.supported || !probe.fanCount)
        return FanControlError::unsupported(probe.reason);
    return *probe.fanCount;
}

FanResult<FanSnapshotPolicy::Snapshot> FanControl::snapshotLocked(SmcSession &session)
{
    const auto count = readFanCount(session);
    if (!count)
        return count.error();
    if (*count < 1 || *count > FanSnapshotPolicy::maximumFans)
        return FanControlError::unsupported(u"FNum reports %1 fans; expected 1...10."_s.arg(*count));
    FanSnapshotPolicy::Snapshot snapshot;
    for (int index = 0; index < *count; ++index) {
        const auto mode = readMode(index, session);
        if (!mode)
            return mode.error();
        const auto target = session.readValue(key(index, u"Tg"_s));
        if (!target)
            return target.error();
        const auto targetRPM = finiteFloat(*target);
        if (!targetRPM)
            return FanControlError::io(fanName(index) + u"Tg: expected a 4-byte 'flt ' target."_s);
        const auto maximum = session.readValue(key(index, u"Mx"_s));
        if (!maximum)
            return maximum.error();
        const auto maximumRPM = finiteFloat(*maximum);
        if (!maximumRPM || *maximumRPM <= 0)
            return FanControlError::io(fanName(index) + u"Mx: expected a positive 4-byte 'flt ' maximum."_s);
        const bool isLowerCase = mode->key == key(index, u"md"_s);
        snapshot.fans.append({index, isLowerCase ? u"md"_s : u"Md"_s, mode->value.dataType, mode->value.bytes[0],
                              FanSnapshotPolicy::fltType, target->bytes, *targetRPM, readMinimum(index, session),
                              *maximumRPM});
    }
    if (const auto problem = FanSnapshotPolicy::validate(snapshot))
        return FanControlError::verify(u"Fan snapshot is incomplete: "_s + *problem);
    return snapshot;
}

FanResult<int> FanControl::readFanCount(SmcSession &session)
{
    const auto value = session.readValue(*Smc::fourCC(u"FNum"_s));
    if (!value)
        return value.error();
    if (value->dataSize != 1 || value->dataType != ui8Type || value->bytes.empty())
        return FanControlError::io(u"FNum: expected one ui8 byte, got size %1 type "_s.arg(value->dataSize)
                                   + Smc::typeText(value->dataType) + u'.');
    return int(value->bytes[0]);
}

FanResult<FanControl::Mode> FanControl::readMode(int index, SmcSession &session)
{
    QStringList notes;
    for (const QString &suffix : {u"Md"_s, u"md"_s}) {
        const std::uint32_t modeKey = key(index, suffix);
        const auto value = session.readValue(modeKey);
        if (!value) {
            notes.append(Smc::keyString(modeKey) + u": read failed"_s);
            continue;
        }
        const bool valid = value->dataSize == 1 && value->dataType == ui8Type && !value->bytes.empty()
            && (value->bytes[0] == 0 || value->bytes[0] == 1 || value->bytes[0] == 3);
        if (valid)
            return Mode{modeKey, *value};
        notes.append(Smc::keyString(modeKey) + u": size %1, type "_s.arg(value->dataSize)
                     + Smc::typeText(value->dataType) + u", raw "_s
                     + (value->bytes.empty() ? u"none"_s : QString::number(value->bytes[0])));
    }
    const QString name = fanName(index);
    return FanControlError::io(name + u"Md/"_s + name + u"md: no readable one-byte mode key ("_s + notes.join(u"; "_s)
                               + u")."_s);
}

std::optional<double> FanControl::readMinimum(int index, SmcSession &session)
{
    const auto value = session.readValue(key(index, u"Mn"_s));
    return value ? finiteFloat(*value) : std::nullopt;
}

FanResult<> FanControl::forceLocked(int percent, int fanCount, SmcSession &session)
{
    for (int index = 0; index < fanCount; ++index) {
        const QString name = fanName(index);
        const auto mode = readMode(index, session);
        if (!mode)
            return mode.error();
        const auto minimum = readMinimum(index, session);
        const auto maximumValue = session.readValue(key(index, u"Mx"_s));
        if (!maximumValue)
            return maximumValue.error();
        const auto maximum = finiteFloat(*maximumValue);
        if (!maximum)
            return FanControlError::io(name + u"Mx: expected a 4-byte flt value."_s);
        if (*maximum <= 0)
            return FanControlError::io(name + u": invalid percentage or maximum RPM."_s);
        const auto target = FanPolicy::targetRPM(percent, minimum, *maximum);
        if (!target || *target <= 0 || !std::isfinite(float(*target)))
            return FanControlError::io(name + u": computed a non-positive or non-finite target ("_s
                                       + rpm(target.value_or(0)) + u" rpm); refusing to write."_s);

        if (auto written = session.writeValue(mode->key, {1}, mode->value.dataType); !written)
            return written;
        if (auto written =
                session.writeValue(key(index, u"Tg"_s), FanPolicy::bigEndianBytes(*target), FanSnapshotPolicy::fltType);
            !written)
            return written;
        const auto modeBack = session.readValue(mode->key);
        if (!modeBack)
            return modeBack.error();
        if (modeBack->dataSize != 1 || modeBack->bytes.empty() || modeBack->bytes[0] != 1)
            return FanControlError::verify(name + u"Md did not read back as forced (1)."_s);
        const auto targetBack = session.readValue(key(index, u"Tg"_s));
        if (!targetBack)
            return targetBack.error();
        const auto reached = finiteFloat(*targetBack);
        if (!reached)
            return FanControlError::verify(name + u"Tg could not be read back as a 4-byte flt."_s);
        if (std::abs(*reached - *target) > FanSnapshotPolicy::targetToleranceRPM)
            return FanControlError::verify(name + u"Tg read back "_s + rpm(*reached) + u" rpm; expected "_s
                                           + rpm(*target) + u" rpm ± 2."_s);
    }
    return {};
}

FanResult<> FanControl::restoreLocked(SmcSession &session, int fanCount)
{
    std::optional<FanControlError> firstFailure;
    for (int index = 0; index < fanCount; ++index) {
        const auto failure = [&]() -> std::optional<FanControlError> {
            const auto mode = readMode(index, session);
            if (!mode)
                return mode.error();
            if (auto written = session.writeValue(mode->key, {0}, mode->value.dataType); !written)
                return written.error();
            const auto back = session.readValue(mode->key);
            if (!back)
                return back.error();
            if (back->dataSize != 1 || back->bytes.empty() || !FanSnapshotPolicy::isAutomaticMode(back->bytes[0]))
                return FanControlError::verify(fanName(index) + u"Md did not read back as automatic (0/3)."_s);
            return std::nullopt;
        }();
        if (failure && !firstFailure)
            firstFailure = failure;
    }
    if (firstFailure)
        return *firstFailure;
    return {};
}

} // namespace orlune::helper

#include "Platform/Simulated/Devices/SimulatedDevices.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

const QString audioKey = u"audio"_s;
constexpr double defaultVolume = 0.75;

QJsonObject audioState(const SimulatedMac &mac)
{
    return mac.value(audioKey).toObject();
}

bool isDevice(const SimulatedMac &mac, AudioOutput::Device device)
{
    return device != 0 && mac.value(audioKey)[u"device"].toInteger(1) == device;
}

bool changeAudio(SimulatedMac &mac, const QString &call, AudioOutput::Device device, const QString &key,
                 const QJsonValue &value)
{
    if (!isDevice(mac, device) || mac.fails(call))
        return false;
    mac.update([&](QJsonObject &state) {
        QJsonObject audio = state.value(audioKey).toObject();
        audio.insert(key, value);
        state.insert(audioKey, audio);
    });
    mac.record(call, {{u"device"_s, qint64(device)}, {key, value}});
    return true;
}

} // namespace

std::optional<AudioOutput::Device> SimulatedAudioOutput::defaultDevice() const
{
    const qint64 device = audioState(m_mac).value(u"device").toInteger(1);
    return device > 0 ? std::optional(Device(device)) : std::nullopt;
}

std::optional<bool> SimulatedAudioOutput::isMuted(Device device) const
{
    if (!isDevice(m_mac, device) || m_mac.fault(u"audio.isMuted"_s) == u"fail")
        return std::nullopt;
    return audioState(m_mac).value(u"muted").toBool(false);
}

bool SimulatedAudioOutput::setMuted(Device device, bool muted)
{
    return changeAudio(m_mac, u"audio.setMuted"_s, device, u"muted"_s, muted);
}

std::optional<float> SimulatedAudioOutput::volume(Device device) const
{
    const QJsonValue volume = audioState(m_mac).value(u"volume");
    if (!isDevice(m_mac, device) || volume.isNull())
        return std::nullopt;
    return float(volume.toDouble(defaultVolume));
}

bool SimulatedAudioOutput::setVolume(Device device, float volume)
{
    if (!this->volume(device))
        return false;
    return changeAudio(m_mac, u"audio.setVolume"_s, device, u"volume"_s, double(volume));
}

bool SimulatedBluetooth::isControllable() const
{
    return m_mac.value(u"bluetooth")[u"controllable"].toBool(true);
}

std::optional<bool> SimulatedBluetooth::isOn() const
{
    const QJsonValue on = m_mac.value(u"bluetooth")[u"on"];
    if (!isControllable() || on.isNull())
        return std::nullopt;
    return on.toBool(true);
}

void SimulatedBluetooth::setOn(bool on)
{
    if (!isControllable() || m_mac.fails(u"bluetooth.setPower"_s))
        return;
    m_mac.update([&](QJsonObject &state) {
        QJsonObject bluetooth = state.value(u"bluetooth").toObject();
        bluetooth.insert(u"on"_s, on);
        state.insert(u"bluetooth"_s, bluetooth);
    });
    m_mac.record(u"bluetooth.setPower"_s, {{u"on"_s, on}});
}

QList<Volume> SimulatedVolumes::volumes() const
{
    QList<Volume> found;
    for (const QJsonValue entry : m_mac.value(u"volumes").toArray()) {
        const QString name = entry[u"name"].toString();
        const auto flag = [&](QStringView key, bool fallback) -> std::optional<bool> {
            const QJsonValue value = entry[key];
            return value.isNull() ? std::nullopt : std::optional(value.toBool(fallback));
        };
        found.append({
            .device = entry[u"device"].toString(name),
            .name = name,
            .mountPoint = entry[u"mounted"].toBool(true) ? u"/Volumes/"_s + name : QString(),
            .uuid = entry[u"uuid"].isString() ? std::optional(entry[u"uuid"].toString()) : std::nullopt,
            .hidden = entry[u"hidden"].toBool(false),
            .internal = flag(u"internal", false),
            .local = flag(u"local", true),
        });
    }
    return found;
}

Result<> SimulatedVolumes::eject(const QString &device)
{
    return setMounted(u"volume.eject"_s, device, false);
}

Result<> SimulatedVolumes::mount(const QString &device)
{
    return setMounted(u"volume.mount"_s, device, true);
}

std::optional<bool> SimulatedVolumes::isBackupRunning() const
{
    if (m_mac.fails(u"backup.status"_s))
        return std::nullopt;
    return m_mac.value(u"backupRunning").toBool(false);
}

Result<> SimulatedVolumes::setMounted(const QString &call, const QString &device, bool mounted)
{
    if (m_mac.fails(call))
        return Failure{u"The disk is in use."_s};
    bool found = false;
    m_mac.update([&](QJsonObject &state) {
        QJsonArray volumes = state.value(u"volumes").toArray();
        for (qsizetype index = 0; index < volumes.size(); ++index) {
            QJsonObject volume = volumes[index].toObject();
            if (volume.value(u"device").toString(volume.value(u"name").toString()) != device)
                continue;
            found = true;
            volume.insert(u"mounted"_s, mounted);
            volumes[index] = volume;
        }
        state.insert(u"volumes"_s, volumes);
    });
    if (!found)
        return Failure{u"There is no such disk."_s};
    m_mac.record(call, {{u"device"_s, device}});
    return {};
}

} // namespace orlune::platform

#include "Platform/Linux/Devices/LinuxVolumes.h"

#include "Platform/Linux/LinuxDBus.h"
#include "Shared/Foundation/Text.h"

namespace orlune::platform {

namespace {

const QString service = u"org.freedesktop.UDisks2"_s;
const QString blockInterface = u"org.freedesktop.UDisks2.Block"_s;
const QString filesystemInterface = u"org.freedesktop.UDisks2.Filesystem"_s;

QString firstMountPoint(const QVariant &mountPoints)
{
    for (const QByteArray &point : LinuxDBus::unpack<QList<QByteArray>>(mountPoints)) {
        const QByteArray path = point.endsWith('\0') ? point.chopped(1) : point;
        if (!path.isEmpty())
            return QString::fromUtf8(path);
    }
    return {};
}

} // namespace

LinuxVolumes::LinuxVolumes() : m_watch(service, u"/org/freedesktop/UDisks2"_s) { }

QList<Volume> LinuxVolumes::volumes() const
{
    const LinuxDBus::ManagedObjects &objects = m_watch.objects();
    QList<Volume> found;
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        if (!object->contains(filesystemInterface) || !object->contains(blockInterface))
            continue;
        const QVariantMap block = object->value(blockInterface);
        const QString uuid = block.value(u"IdUUID"_s).toString();
        const QString label = block.value(u"IdLabel"_s).toString();
        found.append({
            .device = object.key().path(),
            .name = label.isEmpty() ? uuid : label,
            .mountPoint = firstMountPoint(object->value(filesystemInterface).value(u"MountPoints"_s)),
            .uuid = uuid.isEmpty() ? std::nullopt : std::optional(uuid),
            .hidden = block.value(u"HintIgnore"_s).toBool(),
            .internal = block.value(u"HintSystem"_s).toBool(),
            .local = true,
        });
    }
    return found;
}

Result<> LinuxVolumes::eject(const QString &device)
{
    // Only the file system goes: a drive that is powered off cannot be mounted again until it is plugged in anew.
    return callFilesystem(device, u"Unmount"_s);
}

Result<> LinuxVolumes::mount(const QString &device)
{
    return callFilesystem(device, u"Mount"_s);
}

Result<> LinuxVolumes::callFilesystem(const QString &device, const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, device, filesystemInterface, method);
    message.setArguments({QVariantMap()});
    constexpr int unmountTimeout = 30000;
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, unmountTimeout);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    return Failure{reply.errorMessage().isEmpty() ? u"The disk manager did not answer."_s : reply.errorMessage()};
}

} // namespace orlune::platform

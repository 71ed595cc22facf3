#include "Platform/Linux/Input/LinuxInput.h"

#include "Platform/Sound/WaveFile.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <pulse/simple.h>

#include <mutex>

namespace orlune::platform {

namespace {

constexpr int notOpen = -536870195;
constexpr int refused = -536870174;
constexpr int macEscape = 53;

class LinuxInputGrab final : public InputGrab {
public:
    explicit LinuxInputGrab(X11Display x11) : m_x11(std::move(x11))
    {
        Bool detectable = False;
        // Held keys then repeat as presses alone, never as a release and a press.
        XkbSetDetectableAutoRepeat(m_x11.get(), True, &detectable);
        m_escape = XKeysymToKeycode(m_x11.get(), XK_Escape);
        m_notifier.emplace(ConnectionNumber(m_x11.get()), QSocketNotifier::Read);
        connect(&*m_notifier, &QSocketNotifier::activated, this, &LinuxInputGrab::readEvents);
    }

    ~LinuxInputGrab() override { disable(); }

    bool enable() override
    {
        const std::scoped_lock lock(m_mutex);
        Display *display = m_x11.get();
        const Window root = DefaultRootWindow(display);
        const unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        const bool keyboard =
            XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        const bool pointer =
            XGrabPointer(display, root, False, pointerEvents, GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
            == GrabSuccess;
        m_enabled = keyboard && pointer;
        if (!m_enabled)
            ungrab();
        XFlush(display);
        return m_enabled;
    }

    bool isEnabled() const override
    {
        const std::scoped_lock lock(m_mutex);
        return m_enabled;
    }

    void disable() override
    {
        const std::scoped_lock lock(m_mutex);
        if (std::exchange(m_enabled, false)) {
            ungrab();
            XFlush(m_x11.get());
        }
    }

private:
    void ungrab()
    {
        XUngrabKeyboard(m_x11.get(), CurrentTime);
        XUngrabPointer(m_x11.get(), CurrentTime);
    }

    void readEvents()
    {
        while (XPending(m_x11.get()) > 0) {
            XEvent x{};
            XNextEvent(m_x11.get(), &x);
            if (!isEnabled())
                continue;
            Event event;
            if (x.type == KeyPress || x.type == KeyRelease) {
                event.kind = x.type == KeyPress ? Event::Kind::keyDown : Event::Kind::keyUp;
                event.keyCode = x.xkey.keycode == m_escape ? macEscape : int(x.xkey.keycode);
            }
            emit received(event);
        }
    }

    X11Display m_x11;
    mutable std::mutex m_mutex;
    bool m_enabled = false;
    unsigned m_escape = 0;
    std::optional<QSocketNotifier> m_notifier;
};

std::optional<bool> capsLockLight()
{
    const QDir leds(u"/sys/class/leds"_s);
    std::optional<bool> lit;
    for (const QString &name : leds.entryList({u"*::capslock"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto bytes = Files::read(leds.filePath(name + u"/brightness"_s), 64);
        if (bytes)
            lit = lit.value_or(false) || bytes->trimmed().toInt() > 0;
    }
    return lit;
}

} // namespace

LinuxCapsLockKey::~LinuxCapsLockKey()
{
    close();
}

bool LinuxCapsLockKey::open()
{
    if (m_x11)
        return true;
    X11Display x11;
    if (!x11)
        return false;
    Display *display = x11.get();
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    XkbStateRec state{};
    // Told of each change of the locked modifiers, and of nothing else the keyboard does.
    if (!XkbQueryExtension(display, &opcode, &m_keyboardEvent, &error, &major, &minor)
        || !XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbModifierLockMask, XkbModifierLockMask)
        || XkbGetState(display, XkbUseCoreKbd, &state) != Success || x11.broken())
        return false;
    m_locked = (state.locked_mods & LockMask) != 0;
    m_x11.emplace(std::move(x11));
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxCapsLockKey::readEvents);
    readEvents();
    return true;
}

void LinuxCapsLockKey::close()
{
    m_notifier.reset();
    m_x11.reset();
}

void LinuxCapsLockKey::readEvents()
{
    if (!m_x11)
        return;
    Display *display = m_x11->get();
    const bool before = m_locked;
    while (!m_x11->broken() && XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        const auto &keyboard = reinterpret_cast<const XkbEvent &>(event);
        if (event.type == m_keyboardEvent && keyboard.any.xkb_type == XkbStateNotify)
            m_locked = (keyboard.state.locked_mods & LockMask) != 0;
    }
    if (m_x11->broken()) {
        // The server has gone: from here on the light is read, and whoever watches must ask for it.
        m_notifier->setEnabled(false);
        QTimer::singleShot(0, this, [this] {
            close();
            emit changed();
        });
        return;
    }
    if (m_locked != before)
        emit changed();
}

std::optional<bool> LinuxCapsLockKey::readLock() const
{
    if (!m_x11 || m_x11->broken())
        return std::nullopt;
    return m_locked;
}

bool LinuxCapsLockKey::lockFlag() const
{
    return capsLockLight().value_or(false);
}

int LinuxCapsLockKey::writeLock(bool on)
{
    if (!m_x11 || m_x11->broken())
        return notOpen;
    const bool sent = XkbLockModifiers(m_x11->get(), XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // The server's event of the change comes before the reply, so the lock read next is the server's.
    XSync(m_x11->get(), False);
    readEvents();
    return sent && !m_x11->broken() ? 0 : refused;
}

std::shared_ptr<InputGrab> LinuxInputBlocker::grab()
{
    X11Display x11;
    if (!x11)
        return nullptr;
    return std::make_shared<LinuxInputGrab>(std::move(x11));
}

InputBlocker::ListenCheck LinuxInputBlocker::checkListening()
{
    const X11Display x11;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!x11 || !XQueryExtension(x11.get(), "XInputExtension", &opcode, &event, &error))
        return ListenCheck::refused;
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(x11.get(), &major, &minor) != Success)
        return ListenCheck::refused;

    // Raw key events reach a listener without taking them from anyone.
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> mask{};
    XISetMask(mask.data(), XI_RawKeyPress);
    XIEventMask selection{XIAllMasterDevices, int(mask.size()), mask.data()};
    const bool selected = XISelectEvents(x11.get(), DefaultRootWindow(x11.get()), &selection, 1) == Success;
    XSync(x11.get(), False);
    return selected ? ListenCheck::works : ListenCheck::inactive;
}

std::optional<Seconds> LinuxSoundOutput::duration(const QString &path) const
{
    const auto wave = WaveFile::read(path);
    return wave ? std::optional(wave->duration()) : std::nullopt;
}

bool LinuxSoundOutput::play(const QString &path, float volume, const std::function<void(Seconds)> &started,
                            const std::atomic<bool> &stop)
{
    auto wave = WaveFile::read(path);
    if (!wave || stop)
        return false;
    for (qsizetype at = 0; at + 1 < wave->samples.size(); at += 2) {
        char *sample = wave->samples.data() + at;
        qToLittleEndian<qint16>(qint16(qFromLittleEndian<qint16>(sample) * volume), sample);
    }

    const pa_sample_spec format{PA_SAMPLE_S16LE, quint32(wave->sampleRate), quint8(wave->channels)};
    int error = 0;
    pa_simple *stream =
        pa_simple_new(nullptr, "Orlune", PA_STREAM_PLAYBACK, nullptr, "close sound", &format, nullptr, nullptr, &error);
    if (!stream)
        return false;

    // Small pieces, so that a stop is heard within a few hundredths of a second.
    const qsizetype piece = qsizetype(wave->sampleRate / 50) * 2 * wave->channels;
    bool played = true;
    for (qsizetype at = 0; at < wave->samples.size(); at += piece) {
        if (stop
            || pa_simple_write(stream, wave->samples.constData() + at,
                               size_t(std::min(piece, wave->samples.size() - at)), &error)
                < 0) {
            played = false;
            break;
        }
        if (at == 0)
            started(wave->duration());
    }
    if (played && !stop)
        played = pa_simple_drain(stream, &error) >= 0;
    else
        pa_simple_flush(stream, &error);
    pa_simple_free(stream);
    return played && !stop;
}

} // namespace orlune::platform

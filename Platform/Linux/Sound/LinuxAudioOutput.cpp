#include "Platform/Linux/Sound/LinuxAudioOutput.h"

#include <pulse/pulseaudio.h>

#include <future>
#include <mutex>

namespace orlune::platform {

namespace {

constexpr Seconds reconnectInterval = 5s;
// Short, since the main thread waits: a fade writes ten times a second.
constexpr auto writeTimeout = std::chrono::milliseconds(250);

struct Sink {
    AudioOutput::Device index = 0;
    bool muted = false;
    pa_cvolume volume{};
};

} // namespace

/// One connection with its own event thread. Callbacks run on that thread and keep `m_sink` up to date.
class LinuxAudioOutput::Server {
public:
    Server()
    {
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Orlune");
        pa_context_set_state_callback(m_context, &Server::stateChanged, this);
        pa_context_set_subscribe_callback(m_context, &Server::eventArrived, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0)
            pa_threaded_mainloop_start(m_loop);
        else
            m_failed = true;
    }

    ~Server()
    {
        pa_threaded_mainloop_stop(m_loop);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_free(m_loop);
    }

    bool hasFailed() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_failed;
    }

    std::optional<Sink> sink() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_sink;
    }

    /// Waits a moment for the server to confirm.
    bool write(const std::function<pa_operation *(pa_context *, pa_context_success_cb_t, void *)> &operation)
    {
        auto *confirmed = new std::promise<bool>;
        std::future<bool> answer = confirmed->get_future();
        pa_threaded_mainloop_lock(m_loop);
        pa_operation *running = pa_context_get_state(m_context) == PA_CONTEXT_READY
            ? operation(m_context, &Server::writeDone, confirmed)
            : nullptr;
        pa_threaded_mainloop_unlock(m_loop);
        if (!running) {
            delete confirmed;
            return false;
        }
        pa_operation_unref(running);
        // A promise that is never kept is lost with the connection, which is rare and small.
        return answer.wait_for(writeTimeout) == std::future_status::ready && answer.get();
    }

    void noteWritten(const std::function<void(Sink &)> &change)
    {
        const std::scoped_lock lock(m_mutex);
        if (m_sink)
            change(*m_sink);
    }

private:
    static void writeDone(pa_context *, int success, void *data)
    {
        auto *const confirmed = static_cast<std::promise<bool> *>(data);
        confirmed->set_value(success != 0);
        delete confirmed;
    }

    static void stateChanged(pa_context *context, void *data)
    {
        auto *const self = static_cast<Server *>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            pa_operation_unref(pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
                nullptr));
            self->askForDefault();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: {
            const std::scoped_lock lock(self->m_mutex);
            self->m_failed = true;
            self->m_sink.reset();
            break;
        }
        default:
            break;
        }
    }

    static void eventArrived(pa_context *, pa_subscription_event_type_t, uint32_t, void *data)
    {
        static_cast<Server *>(data)->askForDefault();
    }

    void askForDefault() { pa_operation_unref(pa_context_get_server_info(m_context, &Server::serverInfo, this)); }

    static void serverInfo(pa_context *context, const pa_server_info *info, void *data)
    {
        auto *const self = static_cast<Server *>(data);
        if (!info || !info->default_sink_name) {
            const std::scoped_lock lock(self->m_mutex);
            self->m_sink.reset();
            return;
        }
        pa_operation_unref(pa_context_get_sink_info_by_name(context, info->default_sink_name, &Server::sinkInfo, data));
    }

    static void sinkInfo(pa_context *, const pa_sink_info *info, int endOfList, void *data)
    {
        auto *const self = static_cast<Server *>(data);
        const std::scoped_lock lock(self->m_mutex);
        if (endOfList < 0)
            self->m_sink.reset();
        else if (!endOfList && info)
            self->m_sink = Sink{info->index + 1, info->mute != 0, info->volume};
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    mutable std::mutex m_mutex;
    bool m_failed = false;
    /// Device ids are the sink's index plus one, since 0 means none.
    std::optional<Sink> m_sink;
};

LinuxAudioOutput::LinuxAudioOutput(Clock &clock) : m_clock(clock) { }

LinuxAudioOutput::~LinuxAudioOutput() = default;

LinuxAudioOutput::Server &LinuxAudioOutput::server() const
{
    const bool mayRetry = !m_lastAttempt || m_clock.uptime() - *m_lastAttempt >= reconnectInterval;
    if (!m_server || (m_server->hasFailed() && mayRetry)) {
        m_lastAttempt = m_clock.uptime();
        m_server.reset();
        m_server = std::make_unique<Server>();
    }
    return *m_server;
}

std::optional<AudioOutput::Device> LinuxAudioOutput::defaultDevice() const
{
    const std::optional<Sink> sink = server().sink();
    return sink ? std::optional(sink->index) : std::nullopt;
}

std::optional<bool> LinuxAudioOutput::isMuted(Device device) const
{
    const std::optional<Sink> sink = server().sink();
    return sink && sink->index == device ? std::optional(sink->muted) : std::nullopt;
}

bool LinuxAudioOutput::setMuted(Device device, bool muted)
{
    if (device == 0)
        return false;
    const bool done = server().write([&](pa_context *context, pa_context_success_cb_t done, void *data) {
        return pa_context_set_sink_mute_by_index(context, device - 1, muted ? 1 : 0, done, data);
    });
    if (done)
        server().noteWritten([&](Sink &sink) { sink.muted = muted; });
    return done;
}

std::optional<float> LinuxAudioOutput::volume(Device device) const
{
    const std::optional<Sink> sink = server().sink();
    if (!sink || sink->index != device || !pa_cvolume_valid(&sink->volume))
        return std::nullopt;
    return std::min(float(pa_cvolume_avg(&sink->volume)) / float(PA_VOLUME_NORM), 1.0F);
}

bool LinuxAudioOutput::setVolume(Device device, float volume)
{
    const std::optional<Sink> sink = server().sink();
    if (!sink || sink->index != device || !pa_cvolume_valid(&sink->volume))
        return false;
    pa_cvolume wanted = sink->volume;
    pa_cvolume_set(&wanted, wanted.channels, pa_volume_t(std::clamp(volume, 0.0F, 1.0F) * float(PA_VOLUME_NORM)));
    const bool done = server().write([&](pa_context *context, pa_context_success_cb_t done, void *data) {
        return pa_context_set_sink_volume_by_index(context, device - 1, &wanted, done, data);
    });
    if (done)
        server().noteWritten([&](Sink &current) { current.volume = wanted; });
    return done;
}

} // namespace orlune::platform

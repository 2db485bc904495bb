/*
 * Runs a simulated camera's RTSP service on gst-rtsp-server, with its own GLib main context and
 * loop on a dedicated thread. Two shared media factories, main and sub stream, are mounted on
 * eight URL paths and build either a live test pipeline or an appsrc pipeline fed by ReplayFeeder
 * threads from pre-encoded clips. Each new media is configured through onConfigure, which records
 * its valves and feeders and probes its payloaders so faults can be injected. The faults are
 * unmounting, stalling through valves, flipping RTP time stamp bits, and closing the listener for
 * a while. Calls that touch server objects go through runOnLoop, which runs them on the loop
 * thread and waits for them.
 */
#include "tools/camsim/RtspServer.h"

#include "tools/camsim/ReplayClip.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace camsim {

namespace {

// Every path a stream URL of any family can take: the channel part
// "/ch=N" is there for channels 1-3, "/sl=1" selects the sub stream.
struct MountPath {
    const char* path;
    bool sub;
};
constexpr MountPath kPaths[] = {
    {"/", false},    {"/ch=1", false},     {"/ch=2", false},     {"/ch=3", false},
    {"/sl=1", true}, {"/ch=1/sl=1", true}, {"/ch=2/sl=1", true}, {"/ch=3/sl=1", true},
};

// Builds the gst-rtsp-server launch description for one stream; the names vsrc, asrc, vvalve,
// avalve, pay0 and pay1 are what onConfigure looks up, so renaming them here silently disables
// feeding, stalling or corruption.
std::string launchLine(const Options& o, bool sub)
{
    // The sub stream halves each side, rounds down to even and keeps at least 16, e.g. 1279 -> 639
    // -> 319 * 2 = 638; bitrate is a quarter. In replay mode w, h and kbps are unused, since the
    // clip is already encoded.
    int w = sub ? std::max(16, o.width / 2 / 2 * 2) : o.width;
    int h = sub ? std::max(16, o.height / 2 / 2 * 2) : o.height;
    int kbps = sub ? std::max(16, o.bitrateKbps / 4) : o.bitrateKbps;
    std::string s;
    // With --replay, a reader that cannot keep up loses the oldest frames,
    // not our memory.
    if (o.replay)
        s = "( appsrc name=vsrc is-live=true do-timestamp=true format=time max-bytes=4000000 leaky-type=downstream "
            "caps=\"video/x-h264,stream-format=(string)byte-stream,alignment=(string)au\" "
            "! valve name=vvalve ! "
            + std::string(o.unusableStream ? "rtpgstpay name=pay0 pt=96" : "rtph264pay name=pay0 pt=96 config-interval=-1");
    else
        s = "( videotestsrc is-live=true pattern=smpte horizontal-speed=2 ! video/x-raw,format=I420,width="
            + std::to_string(w) + ",height=" + std::to_string(h) + ",framerate=" + std::to_string(o.fps)
            + "/1 ! valve name=vvalve ! x264enc tune=zerolatency speed-preset=ultrafast bframes=0 threads=1 bitrate="
            + std::to_string(kbps) + " key-int-max=" + std::to_string(o.keyInterval)
            + " ! video/x-h264,profile=constrained-baseline ! "
            + (o.unusableStream ? "rtpgstpay name=pay0 pt=96" : "rtph264pay name=pay0 pt=96 config-interval=-1");
    // Audio is G.711 A-law at 8 kHz mono on static payload type 8; in replay mode it comes from
    // the tone clip through an appsrc, otherwise from a sine source encoded live.
    if (o.audio && o.replay)
        s += " appsrc name=asrc is-live=true do-timestamp=true format=time max-bytes=100000 leaky-type=downstream "
             "caps=\"audio/x-alaw,rate=(int)8000,channels=(int)1\" ! valve name=avalve ! rtppcmapay name=pay1 pt=8";
    else if (o.audio)
        s += " audiotestsrc is-live=true wave=sine freq=440 volume=0.3 samplesperbuffer=320 ! "
             "audio/x-raw,format=S16LE,rate=8000,channels=1 ! valve name=avalve ! alawenc ! rtppcmapay name=pay1 pt=8";
    // The outer parentheses make the whole description one bin, as the media factory launch syntax
    // expects.
    return s + " )";
}

// Sends a replay clip into a media's appsrc at the frame rate, from its own
// thread, until the media goes. While the media is not playing it waits at
// a key frame, so every session starts with one.
class ReplayFeeder {
public:
    // Takes over the reference to src that gst_bin_get_by_name returned and releases it in the
    // destructor; clip must stay alive as long as this feeder. The thread starts immediately.
    ReplayFeeder(GstElement* src, const ReplayClip& clip) : src_(src), clip_(clip)
    {
        thread_ = std::thread([this] { run(); });
    }
    // The loop notices stop_ only between periods, so destruction can block for up to one frame
    // period while the thread sleeps.
    ~ReplayFeeder()
    {
        stop_ = true;
        thread_.join();
        gst_object_unref(src_);
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        // One frame's duration, e.g. 25 fps gives 40,000,000 ns; it paces the loop and becomes
        // each buffer's duration.
        const auto period = std::chrono::nanoseconds(1000000000LL / clip_.fps);
        const size_t n = clip_.frames.size();
        size_t i = 0;
        auto next = Clock::now();
        while (!stop_) {
            GstState state = GST_STATE_NULL;
            // A zero timeout makes this a non-blocking read of the current state.
            gst_element_get_state(src_, &state, nullptr, 0);
            if (state != GST_STATE_PLAYING) {
                // Skips forward to the next key frame (stays put if already on one), so the first
                // buffer pushed once playing starts is a key frame; the index wraps through the
                // clip modulo n.
                while (!clip_.frames[i % n].key)
                    ++i;
            } else {
                const ReplayClip::Frame& f = clip_.frames[i % n];
                // The clip outlives every media, so buffers point into it.
                GstBuffer* b = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<char*>(f.data.data()),
                                                           f.data.size(), 0, f.data.size(), nullptr, nullptr);
                // Marks non-key frames as delta units so downstream elements can tell them from
                // key frames.
                if (!f.key)
                    GST_BUFFER_FLAG_SET(b, GST_BUFFER_FLAG_DELTA_UNIT);
                GST_BUFFER_DURATION(b) = static_cast<GstClockTime>(period.count());
                gst_app_src_push_buffer(GST_APP_SRC(src_), b);
                ++i;
            }
            // Deadlines advance by whole periods from the previous one rather than from now, so
            // sleep jitter does not accumulate into drift.
            next += period;
            auto now = Clock::now();
            // If more than a second behind, e.g. 3 s after a long stall, the schedule restarts
            // from now instead of pushing three seconds of frames back to back.
            if (next < now - std::chrono::seconds(1))
                next = now;  // fell far behind (a loaded machine): do not rush to catch up
            std::this_thread::sleep_until(next);
        }
    }

    GstElement* src_;
    const ReplayClip& clip_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

// Holds all server state; tags store this pointer, so the Impl must stay at one address, which the
// unique_ptr in RtspServer provides.
struct RtspServer::Impl {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    GstRTSPMountPoints* mounts = nullptr;
    // Indexed by the sub flag (0 main, 1 sub); these references outlive unmounting so mountAll can
    // remount them.
    GstRTSPMediaFactory* factories[2] = {nullptr, nullptr};  // main, sub
    GSource* listen = nullptr;
    // Set only while a vanish is pending; owned by this struct until the callback removes it.
    GSource* backTimer = nullptr;  // polls until backAt, then listens again
    // Monotonic time in microseconds at which listening resumes.
    gint64 backAt = 0;
    // Ensures a failed relisten is reported only once per vanish.
    bool backFailed = false;
    // Atomic because describe and the public calls read it from threads other than the loop.
    std::atomic<bool> mounted{false};

    std::atomic<bool> corrupt{false};
    std::atomic<uint32_t> rtpPackets{0};  // counts the packets the corruption picks from

    std::mutex valveMutex;  // guards valves, feeders and stalled
    // One reference to each valve element, keyed by the media that owns it; released in
    // onUnprepared or stop.
    std::vector<std::pair<GstRTSPMedia*, GstElement*>> valves;
    std::vector<std::pair<GstRTSPMedia*, std::unique_ptr<ReplayFeeder>>> feeders;
    // Remembered so that medias configured during a stall start with their valves already
    // dropping.
    bool stalled = false;

    ReplayClip clips[2];  // main, sub; with --replay only
    ReplayClip tone = ReplayClip::alawTone();
    // Passed as signal user data so the shared onConfigure knows both its Impl and which stream's
    // clip to replay.
    struct FactoryTag {
        Impl* impl;
        int sub;
    } tags[2] = {{this, 0}, {this, 1}};

    void mountAll()
    {
        // The mount points take ownership of the added reference, so factories[] keeps its own;
        // each factory is mounted on four paths.
        for (const auto& p : kPaths)
            gst_rtsp_mount_points_add_factory(mounts, p.path, GST_RTSP_MEDIA_FACTORY(g_object_ref(factories[p.sub])));
        mounted = true;
    }
    void unmountAll()
    {
        // Removing drops only the mounts' references; existing sessions keep their media until the
        // clients are dropped.
        for (const auto& p : kPaths)
            gst_rtsp_mount_points_remove_factory(mounts, p.path);
        mounted = false;
    }
    void dropClients()
    {
        // A filter that returns REMOVE for every client disconnects all connected sessions.
        gst_rtsp_server_client_filter(
            server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    }
    bool listenNow(std::string& error)
    {
        GError* err = nullptr;
        // Creates the listening socket source; the bound port comes from the service set on the
        // server.
        listen = gst_rtsp_server_create_source(server, nullptr, &err);
        if (!listen) {
            error = std::string("rtsp listen: ") + (err ? err->message : "failed");
            g_clear_error(&err);
            return false;
        }
        g_source_attach(listen, context);
        return true;
    }
    void closeListen()
    {
        if (listen) {
            // Destroying detaches it from the context so no new connections are accepted; unref
            // drops the reference kept in listen. Connected clients stay until dropClients.
            g_source_destroy(listen);
            g_source_unref(listen);
            listen = nullptr;
        }
    }
    void setDrop(bool drop)
    {
        std::lock_guard lock(valveMutex);
        stalled = drop;
        for (auto& [media, valve] : valves)
            g_object_set(valve, "drop", drop ? TRUE : FALSE, nullptr);
    }

    // Runs each time a factory creates a media; because the factories are shared, that is once per
    // stream while it has viewers. The mutex is held throughout so setDrop and onUnprepared cannot
    // see a half-registered media.
    static void onConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer data)
    {
        auto* tag = static_cast<FactoryTag*>(data);
        Impl* self = tag->impl;
        GstElement* bin = gst_rtsp_media_get_element(media);
        std::lock_guard lock(self->valveMutex);
        // vsrc and asrc exist only in replay pipelines, so feeders are created only then; the
        // reference from gst_bin_get_by_name passes to the feeder.
        if (GstElement* src = gst_bin_get_by_name(GST_BIN(bin), "vsrc"))
            self->feeders.emplace_back(media, std::make_unique<ReplayFeeder>(src, self->clips[tag->sub]));
        if (GstElement* src = gst_bin_get_by_name(GST_BIN(bin), "asrc"))
            self->feeders.emplace_back(media, std::make_unique<ReplayFeeder>(src, self->tone));
        for (const char* name : {"vvalve", "avalve"}) {
            if (GstElement* v = gst_bin_get_by_name(GST_BIN(bin), name)) {
                // Applies the current stall state before the media starts, then keeps the valve's
                // reference for later setDrop calls.
                g_object_set(v, "drop", self->stalled ? TRUE : FALSE, nullptr);
                self->valves.emplace_back(media, v);
            }
        }
        for (const char* name : {"pay0", "pay1"}) {
            if (GstElement* pay = gst_bin_get_by_name(GST_BIN(bin), name)) {
                if (GstPad* pad = gst_element_get_static_pad(pay, "src")) {
                    // Probing the payloaders' source pads sees finished RTP packets, so the bit
                    // flips land in RTP headers rather than in media data.
                    gst_pad_add_probe(
                        pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                        &Impl::onRtpPacket, self, nullptr);
                    gst_object_unref(pad);
                }
                gst_object_unref(pay);
            }
        }
        gst_object_unref(bin);
        // Pairs with onUnprepared, which removes this media's valves and feeders.
        g_signal_connect(media, "unprepared", G_CALLBACK(onUnprepared), self);
    }
    // Every seventh packet, one bit of bytes 4-7 (the time stamp), the bit
    // changing from one to the next so that small and huge steps come.
    void corruptOne(GstBuffer* buf)
    {
        // One counter shared by all medias and both payloaders, so which packets are hit depends
        // on traffic across streams.
        const uint32_t n = rtpPackets.fetch_add(1);
        if (n % 7 != 0)
            return;
        GstMapInfo map;
        if (!gst_buffer_map(buf, &map, GST_MAP_WRITE))
            return;
        // 12 bytes is the fixed RTP header; shorter buffers are left alone.
        if (map.size >= 12) {
            // The bit index steps by 11 modulo 32 on each hit: n = 0, 7, 14, 21 give bits 0, 11,
            // 22, 1, mixing low and high bits.
            const uint32_t bit = (n / 7 * 11) % 32;
            // Bytes 4-7 hold the time stamp in network order, so bit / 8 counts bytes from the
            // least significant end: bit 11 hits byte 4 + (3 - 1) = 6 with mask 1 << 3.
            map.data[4 + (3 - bit / 8)] ^= static_cast<guint8>(1u << (bit % 8));
        }
        gst_buffer_unmap(buf, &map);
    }
    static GstPadProbeReturn onRtpPacket(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (!self->corrupt.load())
            return GST_PAD_PROBE_OK;
        // The picture's payloader sends a picture's packets as one list.
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
            // Making the list writable may replace it with a copy; storing it back in the probe
            // info is what sends the modified packets downstream.
            GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
            GST_PAD_PROBE_INFO_DATA(info) = list;
            for (guint i = 0; i < gst_buffer_list_length(list); ++i) {
                self->corruptOne(gst_buffer_list_get_writable(list, i));
            }
        } else {
            // Same as for lists: the possibly new buffer must replace the one in the probe info.
            GstBuffer* buf = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
            GST_PAD_PROBE_INFO_DATA(info) = buf;
            self->corruptOne(buf);
        }
        return GST_PAD_PROBE_OK;
    }
    static void onUnprepared(GstRTSPMedia* media, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        std::lock_guard lock(self->valveMutex);
        std::erase_if(self->valves, [media](auto& mv) {
            if (mv.first != media)
                return false;
            gst_object_unref(mv.second);
            return true;
        });
        // Destroying a feeder joins its thread, which waits at most one frame period while the
        // mutex is held.
        std::erase_if(self->feeders, [media](auto& mf) { return mf.first == media; });
    }
};

// Only stores the options; nothing runs until start.
RtspServer::RtspServer(const Options& options) : options_(options), impl_(std::make_unique<Impl>()) {}

RtspServer::~RtspServer()
{
    stop();
}

// On failure it returns early with error set; whatever was already created is released by stop or
// the destructor.
bool RtspServer::start(std::string& error)
{
    // A missing element would only show when the first client asks for the
    // stream; say it now instead.
    for (const char* name :
         {"videotestsrc", "x264enc", "rtph264pay", "rtpgstpay", "audiotestsrc", "alawenc", "rtppcmapay", "valve", "appsrc"}) {
        GstElementFactory* f = gst_element_factory_find(name);
        if (!f) {
            error = std::string("the GStreamer element ") + name + " is not installed";
            return false;
        }
        gst_object_unref(f);
    }
    Impl& d = *impl_;
    d.context = g_main_context_new();
    d.loop = g_main_loop_new(d.context, FALSE);
    d.server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(d.server, options_.bind.c_str());
    gst_rtsp_server_set_service(d.server, std::to_string(options_.rtspPort).c_str());
    // The returned mount points reference is owned here and cleared in stop.
    d.mounts = gst_rtsp_server_get_mount_points(d.server);

    for (int sub = 0; sub < 2; ++sub) {
        GstRTSPMediaFactory* f = gst_rtsp_media_factory_new();
        // sub converts to bool, choosing the sub stream variant of the launch line.
        gst_rtsp_media_factory_set_launch(f, launchLine(options_, sub).c_str());
        // One encoder per stream, whatever the number of viewers, as on a camera.
        gst_rtsp_media_factory_set_shared(f, TRUE);
        gst_rtsp_media_factory_set_protocols(
            f, static_cast<GstRTSPLowerTrans>(GST_RTSP_LOWER_TRANS_TCP | GST_RTSP_LOWER_TRANS_UDP));
        // Only clients whose token carries role "user" may reach or construct this factory's
        // media.
        if (options_.rtspAuth)
            gst_rtsp_media_factory_add_role(f, "user", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                            GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
        g_signal_connect(f, "media-configure", G_CALLBACK(Impl::onConfigure), &d.tags[sub]);
        if (options_.replay && !ReplayClip::encode(options_, sub, d.clips[sub], error))
            return false;
        d.factories[sub] = f;
    }
    d.mountAll();

    if (options_.rtspAuth) {
        GstRTSPAuth* auth = gst_rtsp_auth_new();
        GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "user", nullptr);
        gchar* basic = gst_rtsp_auth_make_basic(options_.user.c_str(), options_.password.c_str());
        // Basic and digest logins with the same credentials both get a token carrying the "user"
        // role.
        gst_rtsp_auth_add_basic(auth, basic, token);
        g_free(basic);
        gst_rtsp_auth_add_digest(auth, options_.user.c_str(), options_.password.c_str(), token);
        gst_rtsp_token_unref(token);
        gst_rtsp_auth_set_supported_methods(auth,
                                            static_cast<GstRTSPAuthMethod>(GST_RTSP_AUTH_BASIC | GST_RTSP_AUTH_DIGEST));
        gst_rtsp_server_set_auth(d.server, auth);
        g_object_unref(auth);
    }

    if (!d.listenNow(error))
        return false;
    // With rtspPort 0 the system picks a free port; reading it back gives the real one.
    port_ = gst_rtsp_server_get_bound_port(d.server);
    // A camera that comes back takes the same port again.
    gst_rtsp_server_set_service(d.server, std::to_string(port_.load()).c_str());

    // Making the context the thread default means sources created inside the loop attach to it.
    thread_ = std::thread([this] {
        g_main_context_push_thread_default(impl_->context);
        g_main_loop_run(impl_->loop);
        g_main_context_pop_thread_default(impl_->context);
    });
    // A negative value disables the timer; it fires once on the loop thread, where stopStream runs
    // its work inline.
    if (options_.streamStopAfter >= 0) {
        runOnLoop([this] {
            GSource* t = g_timeout_source_new_seconds(static_cast<guint>(options_.streamStopAfter));
            g_source_set_callback(
                t,
                [](gpointer self) -> gboolean {
                    static_cast<RtspServer*>(self)->stopStream();
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
            g_source_attach(t, impl_->context);
            g_source_unref(t);
        });
    }
    return true;
}

// Runs fn inline when there is no loop thread or when already on it, since waiting on the loop
// from itself would deadlock; otherwise it blocks the caller until the loop has run fn.
void RtspServer::runOnLoop(std::function<void()> fn)
{
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) {
        fn();
        return;
    }
    struct Call {
        std::function<void()> fn;
        std::promise<void> done;
    };
    // Heap-allocated so it outlives this frame if needed; the destroy notify deletes it after the
    // loop has run it.
    auto* call = new Call{std::move(fn), {}};
    std::future<void> done = call->done.get_future();
    g_main_context_invoke_full(
        impl_->context, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            auto* c = static_cast<Call*>(p);
            c->fn();
            c->done.set_value();
            return G_SOURCE_REMOVE;
        },
        call, [](gpointer p) { delete static_cast<Call*>(p); });
    done.wait();
}

// Stopping twice does nothing, since loop is null after the first time. Clients are dropped,
// listening closed and any pending relisten cancelled on the loop thread before it quits; only
// then are valves, feeders (joining their threads), factories, mounts and server released.
void RtspServer::stop()
{
    Impl& d = *impl_;
    if (!d.loop)
        return;
    if (thread_.joinable()) {
        runOnLoop([&d] {
            d.dropClients();
            d.closeListen();
            if (d.backTimer) {
                g_source_destroy(d.backTimer);
                g_source_unref(d.backTimer);
                d.backTimer = nullptr;
            }
        });
        g_main_loop_quit(d.loop);
        thread_.join();
    }
    {
        std::lock_guard lock(d.valveMutex);
        for (auto& [media, valve] : d.valves)
            gst_object_unref(valve);
        d.valves.clear();
        d.feeders.clear();
    }
    for (auto*& f : d.factories) {
        if (f)
            g_object_unref(f);
        f = nullptr;
    }
    g_clear_object(&d.mounts);
    g_clear_object(&d.server);
    g_main_loop_unref(d.loop);
    d.loop = nullptr;
    g_main_context_unref(d.context);
    d.context = nullptr;
}

// Unmounting makes new requests for every path fail, while dropping clients ends the sessions
// already running.
void RtspServer::stopStream()
{
    runOnLoop([this] {
        if (impl_->mounted)
            impl_->unmountAll();
        impl_->dropClients();
    });
}

// Sessions stay connected but receive no media while the valves drop buffers; this uses the mutex
// rather than the loop.
void RtspServer::stallStream()
{
    impl_->setDrop(true);
}

// Takes effect on the next packet through each probe.
void RtspServer::corruptStamps()
{
    impl_->corrupt = true;
}

// Clears corruption, remounts if stopped and reopens the valves; a pending vanish is not
// cancelled.
void RtspServer::resume()
{
    impl_->corrupt = false;
    runOnLoop([this] {
        if (!impl_->mounted)
            impl_->mountAll();
    });
    impl_->setDrop(false);
}

void RtspServer::vanish(int seconds)
{
    // Replaces any earlier pending relisten, then polls every 20 ms; seconds 0 relistens on the
    // first tick. Listen failures, e.g. the port taken meanwhile, are retried every tick and
    // reported once.
    runOnLoop([this, seconds] {
        Impl& d = *impl_;
        d.closeListen();
        d.dropClients();
        if (d.backTimer) {
            g_source_destroy(d.backTimer);
            g_source_unref(d.backTimer);
        }
        d.backAt = g_get_monotonic_time() + static_cast<gint64>(seconds) * G_USEC_PER_SEC;
        d.backFailed = false;
        d.backTimer = g_timeout_source_new(20);
        g_source_set_callback(
            d.backTimer,
            [](gpointer p) -> gboolean {
                auto* self = static_cast<Impl*>(p);
                if (g_get_monotonic_time() < self->backAt)
                    return G_SOURCE_CONTINUE;
                std::string error;
                if (!self->listenNow(error)) {
                    if (!self->backFailed)
                        fprintf(stderr, "camsim: %s, trying again\n", error.c_str());
                    self->backFailed = true;
                    return G_SOURCE_CONTINUE;
                }
                // Returning REMOVE destroys the source; this drops the reference held in
                // backTimer.
                g_source_unref(self->backTimer);
                self->backTimer = nullptr;
                return G_SOURCE_REMOVE;
            },
            &d, nullptr);
        g_source_attach(d.backTimer, d.context);
    });
}

std::string RtspServer::describe() const
{
    std::lock_guard lock(impl_->valveMutex);
    // States take precedence in this order, so a stopped stream reports stopped even while stalled
    // or corrupting.
    const char* state = !impl_->mounted         ? "stopped"
                        : impl_->stalled        ? "stalled"
                        : impl_->corrupt.load() ? "corruptstamps"
                                                : "running";
    // media counts valve entries, one per valve found in each configured media, so it is two per
    // media when audio is on.
    return std::string("stream=") + state + "\nmedia=" + std::to_string(impl_->valves.size()) + "\n";
}

}  // namespace camsim

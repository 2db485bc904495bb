// A camera object recording to a disk whose syncs the test holds (a network
// share, a busy USB disk): the close of a segment syncs its file, and nothing
// the GUI thread does for display or recording may wait for that. The events
// are ordered around a sync in progress: the test holds every fdatasync of
// this program until it lets it go (support/SyncGate.h), so each call must
// return while the sync still waits.
#include "WebWatchTestSupport.h"

#include "support/FolderGate.h"
#include "support/SyncGate.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace wwtest;
using vxtest::FolderGate;
using vxtest::SyncGate;

namespace {

class SlowDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cam = std::make_unique<CamsimProcess>(std::vector<std::string>{"--family", "HX", "--keyint", "5"});
        ASSERT_TRUE(cam->ok()) << cam->error();
        info = CamsimRecord(*cam);
        CWebWatchBase::SetRecLenSwitch(1);
        CWebWatchBase::SetRecLen(600);
    }
    void TearDown() override
    {
        SyncGate::Get().Release();
        FolderGate::Get().Release();
    }

    // What happened, in the order it happened.
    void Note(const std::string& what)
    {
        std::lock_guard lock(m_eventsMutex);
        m_events.push_back(what);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(m_eventsMutex);
        return m_events;
    }

    std::unique_ptr<CamsimProcess> cam;
    STWatchCameraInfo info;
    std::mutex m_eventsMutex;
    std::vector<std::string> m_events;
};

// A held sync gives up after this: a call that waits for it then returns
// after the release, and the order of events shows it.
constexpr auto kHoldLimit = std::chrono::seconds(5);

TEST_F(SlowDiskTest, DisplayCallsAndAStartReturnWhileAStopsSyncIsHeld)
{
    const std::string dir = TempDir("slowdisk") + "/";
    ParentWindow parent;
    CWebWatchNB camera(1, 4, 0, &parent);
    camera.SetCameraInfo(&info);
    ASSERT_TRUE(camera.Create(nullptr, "camera", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &parent, 1000));
    ASSERT_EQ(camera.Connect(), 1);
    ASSERT_EQ(camera.StartPlay(), 1);
    camera.SetRecordPath(dir.c_str());
    WaitFor([] { return false; }, 2000);  // key frames in the player first
    ASSERT_EQ(camera.StartRecord(1), 1);
    WaitFor([] { return false; }, 1500);
    const CString first = camera.GetLastRecordFile();

    // The recording thread cuts the segment while the disk takes its time.
    SyncGate::Get().Hold(kHoldLimit);
    std::atomic<bool> stopReturned{false};
    std::thread recordingThread([&] {
        camera.StopRecord();
        stopReturned = true;
    });
    ASSERT_TRUE(SyncGate::Get().WaitForWaiting(1, std::chrono::seconds(10))) << "the close never synced";
    Note("sync waits");
    // The window's own calls and a motion alarm's start, on the GUI thread.
    camera.SetFlip();
    camera.SetExactFit(0);
    camera.SetTransform();
    Note("display calls returned");
    EXPECT_EQ(camera.StartRecord(1), 1);
    Note("start returned");
    if (WaitFor([&] { return stopReturned.load(); }, 2000))
        Note("stop returned");
    if (SyncGate::Get().Waiting() == 1)
        Note("sync still waits");
    // The segment counts as recording and is not told stopped before its
    // file is closed.
    EXPECT_EQ(camera.IsRecording(), 1);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(parent.Count(UM_VX_CAMERA_RECORD_STOPPED), 0) << "the stop was told before the file was closed";
    SyncGate::Get().Release();
    recordingThread.join();
    EXPECT_EQ(Events(), (std::vector<std::string>{"sync waits", "display calls returned", "start returned",
                                                  "stop returned", "sync still waits"}));
    EXPECT_TRUE(WaitFor([&] { return parent.Count(UM_VX_CAMERA_RECORD_STOPPED) == 1; }, 5000));
    EXPECT_NE(camera.GetLastRecordFile(), first) << "the start made no new segment";

    // A stop on the GUI thread itself returns at once; IsRecording and the
    // notice follow the close of the file.
    WaitFor([] { return false; }, 1500);
    SyncGate::Get().Hold(kHoldLimit);
    const auto stopAt = std::chrono::steady_clock::now();
    EXPECT_EQ(camera.StopRecord(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(2)) << "the stop waited for the sync";
    ASSERT_TRUE(SyncGate::Get().WaitForWaiting(1, std::chrono::seconds(10)));
    EXPECT_EQ(camera.IsRecording(), 1);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(parent.Count(UM_VX_CAMERA_RECORD_STOPPED), 1);
    SyncGate::Get().Release();
    EXPECT_TRUE(WaitFor([&] { return parent.Count(UM_VX_CAMERA_RECORD_STOPPED) == 2; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return camera.IsRecording() == 0; }, 5000));

    // Both segments were closed whole and play.
    const auto files = FilesIn(dir, ".mp4");
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        const std::string probe = ProbeVideo(dir + f);
        EXPECT_EQ(probe.rfind("h264,320,240,", 0), 0u) << f << ": " << probe;
    }
    camera.Cleanup();
    camera.DestroyWindow();
}

// A camera that stops playing or goes away while its segment's sync takes
// its time: the call returns while the sync still waits, the host hears that
// the recording stopped, and the file is closed whole afterwards (the
// library's end waits for it, as the program's exit does).
TEST_F(SlowDiskTest, StopAndDeleteReturnWhileTheirFilesSyncAndTheFilesEndWhole)
{
    enum class End { StopPlay, Cleanup, Delete };
    struct Case {
        const char* name;
        bool recordOnly;
        End end;
    };
    for (const Case c :
         {Case{"windowed StopPlay", false, End::StopPlay}, Case{"windowed delete", false, End::Delete},
          Case{"record-only Cleanup", true, End::Cleanup}, Case{"record-only delete", true, End::Delete}}) {
        SCOPED_TRACE(c.name);
        const std::string dir =
            TempDir(std::string("slowstop-") + (c.recordOnly ? "r" : "w") + std::to_string(static_cast<int>(c.end)))
            + "/";
        ParentWindow parent;
        auto camera = std::make_unique<CWebWatchNB>(1, 5, 0, &parent);
        camera->SetCameraInfo(&info);
        if (c.recordOnly)
            camera->SetRecordOnly(1);
        else
            ASSERT_TRUE(camera->Create(nullptr, "camera", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &parent, 1000));
        ASSERT_EQ(camera->Connect(), 1);
        ASSERT_EQ(camera->StartPlay(), 1);
        camera->SetRecordPath(dir.c_str());
        WaitFor([] { return false; }, 1500);
        ASSERT_EQ(camera->StartRecord(1), 1);
        WaitFor([] { return false; }, 1500);

        SyncGate::Get().Hold(kHoldLimit);
        const auto t0 = std::chrono::steady_clock::now();
        switch (c.end) {
        case End::StopPlay:
            camera->StopPlay();
            break;
        case End::Cleanup:
            camera->Cleanup();
            break;
        case End::Delete:
            camera.reset();
            break;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << "the call waited for the sync";
        EXPECT_TRUE(SyncGate::Get().WaitForWaiting(1, std::chrono::seconds(10))) << "the close never synced";
        if (camera) {
            EXPECT_EQ(camera->IsRecording(), 0);
            EXPECT_TRUE(WaitFor([&] { return parent.Count(UM_VX_CAMERA_RECORD_STOPPED) == 1; }, 2000));
        }
        SyncGate::Get().Release();
        EXPECT_EQ(vxplay_wait_files(-1), 0);
        const auto files = FilesIn(dir, ".mp4");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(ProbeVideo(dir + files[0]).rfind("h264,320,240,", 0), 0u) << files[0];
        if (camera) {
            camera->Cleanup();
            if (!c.recordOnly)
                camera->DestroyWindow();
        }
    }
}

// The record folder on a share that does not answer: every look at it and
// every mkdir in it waits until the test lets it go. A motion alarm's start
// and a snapshot on the GUI thread return while they wait; the file, its
// folder and the snapshot come once the share answers.
TEST_F(SlowDiskTest, AStartAndASnapshotNeverWaitForTheRecordFolder)
{
    const std::string share = TempDir("slowshare") + "/";
    ParentWindow parent;
    CWebWatchNB camera(1, 5, 0, &parent);
    camera.SetCameraInfo(&info);
    camera.SetRecordOnly(1);
    ASSERT_EQ(camera.Connect(), 1);
    ASSERT_EQ(camera.StartPlay(), 1);
    const CString elsewhere = TempDir("slowshare_first").c_str();
    ASSERT_TRUE(WaitFor([&] { return camera.Snapshot(1, elsewhere, 0) == 1; }, 15000)) << "no picture to take";
    WaitFor([] { return false; }, 1000);

    FolderGate::Get().OnlyPathsWith(share);
    FolderGate::Get().Hold(kHoldLimit);
    const std::string folder = share + "Camera-5/";  // still to be made
    camera.SetRecordPath(folder.c_str());
    const auto at = std::chrono::steady_clock::now();
    EXPECT_EQ(camera.StartRecord(1), 1);
    EXPECT_EQ(camera.Snapshot(1, (share + "stills").c_str(), 0), 1);
    camera.SetFlip();
    EXPECT_LT(std::chrono::steady_clock::now() - at, std::chrono::seconds(2)) << "a call waited for the share";
    EXPECT_TRUE(FolderGate::Get().WaitForWaiting(2, std::chrono::seconds(10)))
        << "the folders were not looked at elsewhere";
    EXPECT_EQ(camera.IsRecording(), 1);
    FolderGate::Get().Release();

    EXPECT_TRUE(WaitFor([&] { return !FilesIn(folder, ".mp4").empty(); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return FilesIn(share + "stills/snapshot", ".png").size() == 1; }, 10000));
    camera.StopRecord();
    EXPECT_TRUE(WaitFor([&] { return camera.IsRecording() == 0; }, 10000));
    EXPECT_EQ(camera.LastRecordFailure(), CWebWatchBase::RECORD_FAILURE_NONE);
    const auto files = FilesIn(folder, ".mp4");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(camera.GetLastRecordFile(), CString((folder + files[0]).c_str()));
    const std::string probe = ProbeVideo(folder + files[0]);
    EXPECT_EQ(probe.rfind("h264,320,240,", 0), 0u) << probe;
    camera.Cleanup();
}

}  // namespace

WEBWATCH_TEST_MAIN()

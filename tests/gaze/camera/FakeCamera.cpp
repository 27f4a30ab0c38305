/*
 * Scripted FrameSource objects that FakeCamera::make hands out, one per switching-on. Each Source
 * takes the next script step when it is made and holds a shared_ptr to its camera. It reports what
 * it does through the camera's atomic counters: live sources, open streams, frames sent and
 * whether a stall has begun. A snapshot of the camera's pulled count lets a source notice that the
 * camera was unplugged after it was made. Stalling steps block on a shared future until the
 * camera's release() is called; with alone set, the open-stream count makes a second opener fail.
 */
#include "FakeCamera.h"

#include <chrono>
#include <thread>
#include <utility>

namespace helm::test {

namespace {

class Source : public FrameSource {
public:
    // A source made after an unplug, while a second camera is present, uses /dev/video2; every
    // other source uses /dev/video0. The pulled count at creation is kept for next() to compare
    // against.
    Source(FakeCamera::Step step, std::shared_ptr<FakeCamera> camera, std::shared_future<void> gate,
           std::function<double()> clock)
        : step_(step), camera_(std::move(camera)), gate_(std::move(gate)), clock_(std::move(clock)),
          pulled_(camera_->pulled),
          device_(pulled_ > 0 && camera_->second ? "/dev/video2" : "/dev/video0") {
        // Counts live sources, and the destructor undoes it, so a test can see whether every
        // source has been destroyed.
        ++camera_->unfreed;
    }
    // Closing first drops this source's stream from the streaming count before the source goes
    // away.
    ~Source() override {
        close();
        --camera_->unfreed;
    }

    bool open() override {
        if (streams_)
            return true; // opened already, as a device that is
        // Marks the stall as begun, so a test can wait for it, then blocks until release(); after
        // that the open fails like failOpen.
        if (step_ == FakeCamera::Step::stallOpen) {
            camera_->stalled = true;
            gate_.wait();
            problem_ = "camera /dev/video0 cannot be opened";
            return false;
        }
        // Failures other than busy and stopped keep the default trouble, failed.
        if (step_ == FakeCamera::Step::failOpen) {
            problem_ = "camera /dev/video0 cannot be opened";
            return false;
        }
        if (step_ == FakeCamera::Step::busy) {
            problem_ = "camera /dev/video0 is in use by obs";
            trouble_ = CameraTrouble::busy;
            return false;
        }
        // A driver that streams to one reader at a time refuses the next while one has it.
        if (camera_->alone && camera_->streaming > 0) {
            problem_ = "camera " + device_ + " still waits on a read that has not returned";
            trouble_ = CameraTrouble::stopped;
            return false;
        }
        // Counted only on a successful open; close() undoes it exactly once.
        ++camera_->streaming;
        streams_ = true;
        return true;
    }

    std::optional<Frame> next() override {
        // Blocks inside the read until release(), then reports the camera as stopped.
        if (step_ == FakeCamera::Step::stall) {
            camera_->stalled = true;
            gate_.wait();
            problem_ = "camera /dev/video0 stopped sending frames";
            trouble_ = CameraTrouble::stopped;
            return std::nullopt;
        }
        // Any unplugInUse() after this source was made raises pulled, so every later read on this
        // source fails as unplugged, even if a camera is present again.
        if (camera_->pulled != pulled_) {
            problem_ = "camera " + device_ + " was unplugged";
            trouble_ = CameraTrouble::unplugged;
            return std::nullopt;
        }
        // With stopAfterFrames, the reads that return frames 1 to 3 succeed and the fourth fails.
        if (step_ == FakeCamera::Step::stopAfterFrames && sent_ == 3) {
            problem_ = "camera /dev/video0 stopped sending frames";
            trouble_ = CameraTrouble::stopped;
            return std::nullopt;
        }
        // The wait paces frames at about 30 per second. Each frame is a 640×480 three-channel grey
        // image stamped with the caller's clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        ++sent_;
        ++camera_->frames;
        return Frame{cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 90, 90)), clock_()};
    }

    void close() override {
        // std::exchange clears the flag and returns its old value, so a second close, or the one
        // in the destructor, does not decrement again.
        if (std::exchange(streams_, false))
            --camera_->streaming;
    }
    bool live() const override { return true; }
    std::string problem() const override { return problem_; }
    CameraTrouble trouble() const override { return trouble_; }
    std::string device() const override { return device_; }

private:
    FakeCamera::Step step_;
    std::shared_ptr<FakeCamera> camera_;
    std::shared_future<void> gate_;
    std::function<double()> clock_;
    int pulled_;
    std::string device_;
    bool streams_ = false;
    int sent_ = 0;
    std::string problem_;
    CameraTrouble trouble_ = CameraTrouble::failed;
};

} // namespace

std::unique_ptr<FrameSource> FakeCamera::make(std::function<double()> clock) {
    std::lock_guard lock(mutex_);
    // With an empty script, every source works.
    Step step = Step::works;
    if (!script_.empty()) {
        step = script_.front();
        // With always_, the last step is never popped. A script {failOpen, stall} therefore gives
        // failOpen once and stall from then on; without always_, an exhausted script falls back to
        // works.
        if (!always_ || script_.size() > 1)
            script_.pop_front();
    }
    ++made;
    // shared_from_this only works when the camera is owned by a shared_ptr. Each source gets its
    // own copy of the shared future, so a single release() frees every stalled source.
    return std::make_unique<Source>(step, shared_from_this(), released_, std::move(clock));
}

void FakeCamera::free(bool told) {
    {
        // The lock is held only while clearing, so letGo_ runs unlocked; a callback that calls
        // make() cannot deadlock on the non-recursive mutex.
        std::lock_guard lock(mutex_);
        script_.clear();
    }
    if (told && letGo_)
        letGo_();
}

} // namespace helm::test

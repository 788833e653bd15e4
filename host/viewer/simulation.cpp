#include "viewer/simulation.h"

#include <algorithm>
#include <future>
#include <set>
#include <nlohmann/json.hpp>

#include "panel/json_fields.h"
#include "viewer/picture.h"
#include "viewer/state.h"

namespace vantor::viewer {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Live values go out every third frame: ten times a second is plenty for
// numbers in a list, and they are the largest message that changes often.
constexpr int kFramesPerLive = 3;

// Patches of at least this many pixels (a whole window, a change of
// light) are encoded as two halves at once, one on a helper thread: the
// main window's new light reaches the browser in about half the time.
constexpr long kHalvedPixels = 128 * 1024;

// The rectangles' pixels as patches, each large one as its upper and lower
// halves.
std::vector<Patch> Patches(const WindowCanvas& canvas, const std::vector<Rect>& rects) {
  std::vector<Patch> patches;
  for (const Rect& r : rects) {
    if (long(r.width) * r.height < kHalvedPixels || r.height < 2) {
      patches.push_back(canvas.Compose(r));
      continue;
    }
    const int upper = r.height / 2;
    patches.push_back(canvas.Compose({r.x, r.y, r.width, upper}));
    patches.push_back(canvas.Compose({r.x, r.y + upper, r.width, r.height - upper}));
  }
  return patches;
}

// Each patch as PNG in base64; empty where it cannot be encoded (out of
// memory: the next change of those pixels sends them).
std::vector<std::string> Encoded(const std::vector<Patch>& patches) {
  std::vector<std::string> out(patches.size());
  auto encode = [&](size_t from) {
    for (size_t i = from; i < patches.size(); i += 2) {
      try {
        out[i] = Base64(EncodePng(patches[i]));
      } catch (const std::exception&) {
        out[i].clear();
      }
    }
  };
  long pixels = 0;
  for (const Patch& p : patches) pixels += long(p.rect.width) * p.rect.height;
  if (pixels < kHalvedPixels || patches.size() < 2) {
    encode(0);
    encode(1);
    return out;
  }
  auto helper = std::async(std::launch::async, encode, 1);
  encode(0);
  helper.get();
  return out;
}

}  // namespace

Simulation::Simulation(std::unique_ptr<Panel> panel, SimulationOptions options)
    : panel_(std::move(panel)), drawing_(*panel_), options_(options) {
  if (!(options_.frames_per_second > 0 && options_.frames_per_second <= 240))
    throw std::invalid_argument("frames per second must be above 0 and at most 240");
}

Simulation::~Simulation() { Stop(); }

void Simulation::Start() {
  std::lock_guard lock(mutex_);
  if (running_ || stopping_) return;
  running_ = true;
  outbox_stopping_ = false;
  encoder_ = std::thread([this] { Encode(); });
  thread_ = std::thread([this] { Loop(); });
}

void Simulation::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  {
    std::lock_guard lock(outbox_mutex_);
    outbox_stopping_ = true;
  }
  outbox_wake_.notify_all();
  encoder_.join();
  hub_.Close();
  std::deque<std::shared_ptr<Pending>> left;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    left.swap(tasks_);
  }
  for (auto& p : left) {
    std::lock_guard lock(p->mutex);
    p->dropped = true;
    p->finished.notify_all();
  }
}

void Simulation::Queue(const Task& task, bool changes, std::chrono::milliseconds wait) {
  auto pending = std::make_shared<Pending>();
  pending->task = task;
  pending->changes = changes;
  {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_) throw NotRunning("the panel has stopped");
    tasks_.push_back(pending);
  }
  wake_.notify_all();
  std::unique_lock lock(pending->mutex);
  if (!pending->finished.wait_for(lock, wait, [&] { return pending->done || pending->dropped; })) {
    lock.unlock();
    {
      // Not begun: take it back, since it refers to the caller's locals.
      std::lock_guard queue(mutex_);
      auto it = std::find(tasks_.begin(), tasks_.end(), pending);
      if (it != tasks_.end()) {
        tasks_.erase(it);
        throw NotRunning("the panel is busy; try again");
      }
    }
    // Begun: it will end soon, and must end before its caller does.
    lock.lock();
    pending->finished.wait(lock, [&] { return pending->done || pending->dropped; });
  }
  if (pending->dropped) throw NotRunning("the panel has stopped");
  if (pending->error) std::rethrow_exception(pending->error);
}

std::shared_ptr<Listener> Simulation::Join(View view, std::chrono::milliseconds wait) {
  if (view.eighths < kMinScale || view.eighths > kMaxScale)
    throw std::invalid_argument("the scale must be from 0.25 to 4");
  std::shared_ptr<Listener> listener;
  // A frame follows at once, so the new browser gets its pictures without
  // waiting for the next tick.
  Apply(
      [&](Panel&) {
        listener = hub_.Add(view, posted_);
        // Straight into its queue, not behind the pictures the encoder
        // still has to make for others: nothing made before it joined is
        // for it, so nothing can come between.
        hub_.Send(*listener, MakeEvent("layout", Dump(LayoutJson(*panel_))));
        hub_.Send(*listener, MakeEvent("live", Dump(LiveJson(*panel_))));
        SendPictures(listener);
      },
      wait);
  return listener;
}

void Simulation::Loop() {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / options_.frames_per_second));
  auto last = Clock::now();
  auto next = last + period;
  for (;;) {
    std::deque<std::shared_ptr<Pending>> pending;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, next, [&] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      pending.swap(tasks_);
    }
    bool changed = false;
    for (const auto& p : pending) {
      try {
        p->task(*panel_);
      } catch (...) {
        p->error = std::current_exception();
      }
      changed |= p->changes;
      std::lock_guard lock(p->mutex);
      p->done = true;
      p->finished.notify_all();
    }
    const auto now = Clock::now();
    if (changed) {
      // What the tasks changed is drawn now, not at the next tick; the tick
      // after it comes a whole period later.
      Frame(std::chrono::duration<double>(now - last).count());
      last = now;
      next = now + period;
      continue;
    }
    if (now < next) continue;
    Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    next += period;
    if (next < now) next = now + period;  // behind: skip frames rather than rush
  }
}

void Simulation::Frame(double seconds) {
  panel_->Advance(std::min(seconds, options_.max_step_seconds));
  if (hub_.size() == 0) {
    // Nobody watches: nothing is drawn, and no drawing is kept.
    if (drawn_)
      for (const auto& [eighths, id] : shown_) drawing_.DropScale(eighths);
    shown_.clear();
    drawn_ = false;
    return;
  }
  drawn_ = true;
  panel_->Update();
  // The layout first, so that a page has a window before its pictures.
  if (panel_->layout_version() != layout_sent_) {
    layout_sent_ = panel_->layout_version();
    Post({.message = MakeEvent("layout", Dump(LayoutJson(*panel_)))});
  }
  DrawWindows();
  if (++frame_ % kFramesPerLive == 0) {
    std::string live = Dump(LiveJson(*panel_));
    if (live != live_sent_) {
      Post({.message = MakeEvent("live", live)});
      live_sent_ = std::move(live);
    }
  }
  for (const auto& listener : hub_.TakeBehind()) SendFresh(listener);
}

void Simulation::DrawWindows() {
  std::set<Drawing> wanted;
  std::set<int> scales;
  for (const View& view : hub_.Views()) {
    scales.insert(view.eighths);
    for (const PanelWindow& w : panel_->windows())
      if (w.visible && view.Shows(w.config->id)) wanted.insert({view.eighths, w.config->id});
  }
  // Drawings nobody shows any more go, and with them their pictures; a
  // scale nobody uses goes whole.
  std::set<int> unused;
  for (auto it = shown_.begin(); it != shown_.end();) {
    const auto [eighths, id] = *it;
    if (wanted.contains(*it)) {
      ++it;
      continue;
    }
    if (scales.contains(eighths)) drawing_.Canvas(id, eighths).Release();
    else unused.insert(eighths);
    it = shown_.erase(it);
  }
  for (int eighths : unused) drawing_.DropScale(eighths);
  for (const auto& [eighths, id] : wanted) {
    drawing_.Render(id, eighths, false);
    const WindowCanvas& canvas = drawing_.Canvas(id, eighths);
    if (shown_.insert({eighths, id}).second) {
      // Newly open, or newly shown at this scale: sent whole.
      const Rect whole{0, 0, canvas.width(), canvas.height()};
      Post({.window = id, .eighths = eighths, .whole = true, .patches = Patches(canvas, {whole})});
      continue;
    }
    // The browsers have the picture as it was before this frame: only the
    // pixels that differ from it go.
    std::vector<Patch> patches = Patches(canvas, canvas.changed_pixels());
    if (!patches.empty()) Post({.window = id, .eighths = eighths, .patches = std::move(patches)});
  }
}

void Simulation::SendFresh(const std::shared_ptr<Listener>& listener) {
  Post({.to = listener, .message = MakeEvent("layout", Dump(LayoutJson(*panel_)))});
  Post({.to = listener, .message = MakeEvent("live", Dump(LiveJson(*panel_)))});
  SendPictures(listener);
}

void Simulation::SendPictures(const std::shared_ptr<Listener>& listener) {
  // A window not yet drawn at this browser's scale is sent whole to
  // everyone who shows it with the next frame.
  const View& view = listener->view();
  for (const PanelWindow& w : panel_->windows()) {
    const uint32_t id = w.config->id;
    if (!w.visible || !view.Shows(id) || !shown_.contains({view.eighths, id})) continue;
    const WindowCanvas& canvas = drawing_.Canvas(id, view.eighths);
    const Rect whole{0, 0, canvas.width(), canvas.height()};
    Post({.to = listener, .window = id, .eighths = view.eighths, .whole = true, .patches = Patches(canvas, {whole})});
  }
}

void Simulation::Post(Outgoing outgoing) {
  outgoing.number = ++posted_;
  {
    std::lock_guard lock(outbox_mutex_);
    outbox_.push_back(std::move(outgoing));
  }
  outbox_wake_.notify_one();
}

void Simulation::Encode() {
  for (;;) {
    Outgoing out;
    {
      std::unique_lock lock(outbox_mutex_);
      outbox_wake_.wait(lock, [&] { return outbox_stopping_ || !outbox_.empty(); });
      if (outbox_.empty()) return;  // stopping, and nothing left to send
      out = std::move(outbox_.front());
      outbox_.pop_front();
    }
    if (!out.message) {
      json patches = json::array();
      std::vector<std::string> pngs = Encoded(out.patches);
      for (size_t i = 0; i < pngs.size(); ++i) {
        if (pngs[i].empty()) continue;
        const Rect& r = out.patches[i].rect;
        patches.push_back({{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}, {"png", std::move(pngs[i])}});
      }
      out.message = MakeEvent("frame", json{{"window", out.window},
                                            {"scale", double(out.eighths) / kScaleUnit},
                                            {"full", out.whole},
                                            {"patches", patches}}
                                           .dump());
      if (!out.to) {
        hub_.Broadcast(out.message, out.eighths, out.window, out.number);
        continue;
      }
    }
    if (out.to) hub_.Send(*out.to, out.message);
    else hub_.Broadcast(out.message, out.number);
  }
}

}  // namespace vantor::viewer

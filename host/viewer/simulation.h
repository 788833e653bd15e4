// The panel's one thread. The gauge modules count on one caller at a
// time, so the Panel lives here alone: about 30 times a second the thread
// lets time pass, updates the gauges, draws every open window at every
// scale a browser shows it at and hands over what changed. Everything else
// (an HTTP request, a new browser) reaches the panel as a task queued for
// this thread, run between two frames; a task that changes the panel (a
// click) is followed by a frame at once, so its effect is seen without
// waiting for the next tick.
//
// A second thread turns the changed pixels into PNG patches and puts the
// messages into the browsers' queues, in the order the panel thread made
// them, so the panel thread never waits for an encoder.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "panel/panel.h"
#include "render/panel_drawing.h"
#include "viewer/events.h"
#include "viewer/picture.h"

namespace vantor::viewer {

struct SimulationOptions {
  double frames_per_second = 30;
  double max_step_seconds = 0.25;  // a stalled machine does not make the scenario jump
};

// The simulation thread did not take a task in time, or has stopped.
struct NotRunning : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Simulation {
 public:
  using Task = std::function<void(Panel&)>;

  Simulation(std::unique_ptr<Panel> panel, SimulationOptions options = {});
  ~Simulation();  // stops the thread
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  void Start();
  void Stop();

  // Runs the task on the simulation thread and waits for it; throws
  // NotRunning when the thread is stopped or does not get to it within
  // `wait`. The task must not keep references to the panel.
  void Run(const Task& task, std::chrono::milliseconds wait = std::chrono::seconds(5)) { Queue(task, false, wait); }
  // The same for a task that changes the panel: a frame follows at once.
  void Apply(const Task& task, std::chrono::milliseconds wait = std::chrono::seconds(5)) { Queue(task, true, wait); }

  // A browser joins the stream: it first receives the layout, the live
  // values and whole pictures of the open windows, then what changes.
  // Throws std::invalid_argument when the view's scale is out of range.
  std::shared_ptr<Listener> Join(View view = {}, std::chrono::milliseconds wait = std::chrono::seconds(5));
  void Leave(const std::shared_ptr<Listener>& listener) { hub_.Remove(listener); }
  size_t listeners() const { return hub_.size(); }

 private:
  struct Pending {
    Task task;
    bool changes = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, dropped = false;
    std::exception_ptr error;
  };

  // What the encoding thread sends: a message as it is, or a window's
  // changed pixels, to one listener or to every one that shows them.
  struct Outgoing {
    std::shared_ptr<Listener> to = nullptr;  // null: every listener (that shows the window)
    Message message = nullptr;
    uint32_t window = 0;
    int eighths = 0;
    bool whole = false;
    std::vector<Patch> patches = {};
    uint64_t number = 0;  // of a broadcast: those who joined after it was made do not get it
  };

  void Queue(const Task& task, bool changes, std::chrono::milliseconds wait);
  void Loop();
  void Frame(double seconds);
  // Draws the open windows at every scale some browser shows them at, and
  // lets go of the drawings nobody shows.
  void DrawWindows();
  // A listener that fell behind starts over: the layout, the live values
  // and its pictures, in turn after what is on its way to it already.
  void SendFresh(const std::shared_ptr<Listener>& listener);
  // Every open window it shows, whole.
  void SendPictures(const std::shared_ptr<Listener>& listener);
  void Post(Outgoing outgoing);
  void Encode();  // the encoding thread

  // A window at one scale: (eighths, window id).
  using Drawing = std::pair<int, uint32_t>;

  std::unique_ptr<Panel> panel_;
  PanelDrawing drawing_;  // owned by the simulation thread, like the panel
  SimulationOptions options_;
  EventHub hub_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Pending>> tasks_;
  bool running_ = false, stopping_ = false;

  std::thread encoder_;
  std::mutex outbox_mutex_;
  std::condition_variable outbox_wake_;
  std::deque<Outgoing> outbox_;
  bool outbox_stopping_ = false;

  // Owned by the simulation thread.
  bool drawn_ = false;                  // the drawings are current: someone watched the last frame
  std::set<Drawing> shown_;  // the drawings the browsers have: each open window at each scale in use
  uint64_t layout_sent_ = 0;
  uint64_t posted_ = 0;  // the number of the last message handed to the encoding thread
  std::string live_sent_;
  int frame_ = 0;
};

}  // namespace vantor::viewer

// The link to a running FlightGear through its property server, the line
// protocol that `--telnet=socket,bi,HZ,HOST,PORT,tcp` serves. One thread
// owns the socket: it switches the connection to data mode, where every
// `get` is answered by the bare value on one line, and keeps two batches
// of `get`s for every property the mapping table reads in flight, each
// closed by a marker it sets and reads back, so a batch is taken only when
// exactly its answers came before its marker: garbage, a half line or a
// stray answer costs one batch, never a wrong value. Writes go out in
// front of the next batch, and a property written is not taken from a
// batch sent before the write. A connection that breaks or stops answering
// is dropped and opened again, for as long as the link lives.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flightgear/mapping.h"
#include "model/live_link.h"

namespace vantor::flightgear {

struct LinkOptions {
  std::string host = "127.0.0.1";
  int port = 5501;
  double batches_per_second = 40;
  // Longer without an answer: the connection is dead. FlightGear stalls for
  // about 2 s now and then (the c172p's GPS loading its cities at start).
  std::chrono::milliseconds answer_timeout{5000};
  std::chrono::milliseconds retry{300};           // between attempts to connect
  // Where the link says what a person should know: a row FlightGear does
  // not answer, once for the link's life. Standard error when empty.
  std::function<void(const std::string&)> notice;
  // Variables read from another property than the table's (an aircraft
  // whose paths differ): rows of one property only.
  std::map<uint32_t, std::string> properties;
};

// "VARIABLE=PATH" for LinkOptions::properties; throws std::invalid_argument
// naming what is wrong.
std::pair<uint32_t, std::string> ParseProperty(const std::string& text);

// "HOST:PORT" or "PORT"; throws std::invalid_argument naming what is wrong.
LinkOptions ParseAddress(const std::string& text);

struct LinkStats {
  uint64_t batches = 0;        // taken whole
  uint64_t dropped = 0;        // thrown away: wrong count of answers
  uint64_t connections = 0;    // made, including the first
  std::string last_error;      // why the last connection ended or failed
};

class Link : public LiveLink {
 public:
  explicit Link(LinkOptions options);
  ~Link() override;  // stops the thread and closes the connection
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  void Send(const VariableStore& vars) override;
  void Take(VariableStore& vars) override;
  bool Supplies(uint32_t var) const override;
  LinkState State() const override;
  std::string_view Name() const override { return "FlightGear"; }
  std::vector<LinkRow> Rows() const override;

  LinkStats Stats() const;

 private:
  void Run();
  // One connection, until it breaks or the link stops.
  void Serve(int fd);
  // Handles one answer line; false when the connection is beyond saving.
  bool Answer(const std::string& line);
  // Which rows the batch just taken answers; the rows newly unanswered
  // are told once. Called with mutex_ held; returns what to tell.
  std::vector<std::string> Examine();
  // Queues the writes of a row, copies resolved from the last batch.
  void Queue(std::vector<PropertyWrite> writes);
  // The property's place in properties_, -1 if the link does not read it.
  int IndexOf(std::string_view property) const;

  LinkOptions options_;
  std::deque<std::string> paths_;                        // the options' paths, which rows_ points into
  std::vector<PropertyRow> rows_;                        // the table with the options' paths in place
  std::vector<std::string> properties_;                  // every property read, each once
  std::vector<std::array<int, kMostProperties>> row_properties_;  // each row's, as indices into properties_
  int wake_[2] = {-1, -1};  // a pipe that wakes the thread for writes and for stopping
  std::atomic<bool> stopping_{false};
  std::thread thread_;

  mutable std::mutex mutex_;
  LinkState state_ = LinkState::Waiting;
  LinkStats stats_;
  std::vector<std::string> values_;   // per property read, from the last whole batch
  uint64_t values_batch_ = 0;         // that batch's number; 0 none since connecting
  std::vector<uint64_t> written_;     // per property: the first batch that sees the last write; ~0 not sent yet
  std::vector<PropertyWrite> queued_;  // writes for the thread to send
  std::vector<bool> answered_;         // per table row, in the last whole batch
  std::vector<bool> told_;             // per table row: its silence is in the log
  std::vector<bool> seeded_;           // per table row: the panel's value went out on this connection

  // The panel's side: per table row, the value Take left, so that Send
  // tells the panel's own changes from FlightGear's.
  std::vector<double> left_;
  std::vector<bool> has_left_;

  // The thread's side.
  std::vector<uint64_t> in_flight_;  // batch numbers sent and not answered, oldest first
  std::vector<std::chrono::steady_clock::time_point> sent_at_;
  std::vector<std::string> answers_;  // the lines of the batch being answered
  uint64_t next_batch_ = 1;
};

}  // namespace vantor::flightgear

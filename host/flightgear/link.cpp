/*
 * A background thread keeps a TCP connection to FlightGear's property server. It sends batches of
 * "get" lines, each ended by setting and reading back a marker, and adopts a batch's answers only
 * when its marker arrives in order with one answer per property. Take copies the adopted values
 * into a VariableStore. Send and Take queue "set" writes, which Serve sends ahead of the next
 * batch. Everything both sides touch lies behind mutex_, and a byte written to the wake_ pipe cuts
 * the thread's polls short. written_ records the batch number each write went out before, so
 * answers older than a write are not taken.
 */
#include "flightgear/link.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "model/catalogue.h"

namespace vantor::flightgear {
namespace {

using Clock = std::chrono::steady_clock;

// The property each batch sets and reads back last: its answer closes the batch.
constexpr const char* kMarkerProperty = "/vantor-link/batch";
// The number after this prefix in an answer line is the batch the line closes.
constexpr std::string_view kMarkerPrefix = "vantor-link-batch-";
constexpr size_t kMaxLine = 64 * 1024;       // a longer line is garbage
// Larger than any batch number, so a queued but unsent write keeps its property stale until a
// batch sent after it is answered.
constexpr uint64_t kNotSent = ~uint64_t{0};
// Lets the next batch go out while the previous one's answers are still arriving.
constexpr int kBatchesInFlight = 2;

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// The text is split at its first '='. The variable must be in the catalogue and be fed from
// exactly one property, because the override replaces only the row's first property. The path goes
// unquoted into "get" and "set" lines, hence no whitespace.
std::pair<uint32_t, std::string> ParseProperty(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) throw std::invalid_argument("FlightGear property '" + text + "': write VARIABLE=PATH");
  const std::string name = text.substr(0, equals), path = text.substr(equals + 1);
  const VariableInfo* v = FindVariable(name);
  if (!v) throw std::invalid_argument("FlightGear property '" + text + "': no variable " + name);
  const auto rows = PropertyTable();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.var == v->id; });
  if (row == rows.end()) throw std::invalid_argument("FlightGear property '" + text + "': FlightGear does not feed " + name);
  if (PropertyCount(*row) != 1)
    throw std::invalid_argument("FlightGear property '" + text + "': " + name + " is read from several properties");
  if (!path.starts_with("/") || path.find_first_of(" \t\r\n") != std::string::npos)
    throw std::invalid_argument("FlightGear property '" + text + "': the path must start with / and hold no spaces");
  return {v->id, path};
}

// Splits at the last ':' so a bracketed IPv6 host works: "[::1]:5501" gives host "::1" and port
// 5501. Text without ':' is only a port, and the host stays at its default. Checking at most 5
// digits first keeps stoi from throwing.
LinkOptions ParseAddress(const std::string& text) {
  LinkOptions options;
  std::string port = text;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    options.host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (options.host.size() >= 2 && options.host.front() == '[' && options.host.back() == ']')
      options.host = options.host.substr(1, options.host.size() - 2);
    if (options.host.empty()) throw std::invalid_argument("FlightGear address '" + text + "': the host is empty");
  }
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::stoi(port) < 1 || std::stoi(port) > 65535)
    throw std::invalid_argument("FlightGear address '" + text + "': the port must be a number from 1 to 65535");
  options.port = std::stoi(port);
  return options;
}

// Each row is copied from PropertyTable, with a configured path replacing its first property.
// row_properties_ maps each row's properties to indices in properties_ and values_, with -1 past
// the row's count. The thread starts last, after everything it reads has been sized.
Link::Link(LinkOptions options) : options_(std::move(options)) {
  if (!(options_.batches_per_second > 0 && options_.batches_per_second <= 1000))
    throw std::invalid_argument("batches per second must be above 0 and at most 1000");
  if (pipe(wake_) != 0) throw std::runtime_error(ErrnoText("pipe"));
  SetNonBlocking(wake_[0]);
  SetNonBlocking(wake_[1]);
  for (PropertyRow row : PropertyTable()) {
    if (const auto other = options_.properties.find(row.var); other != options_.properties.end())
      row.properties[0] = paths_.emplace_back(other->second);
    rows_.push_back(row);
  }
  properties_ = PropertiesRead(rows_);
  for (const PropertyRow& row : rows_) {
    std::array<int, kMostProperties> indices;
    indices.fill(-1);
    for (size_t k = 0; k < PropertyCount(row); ++k) indices[k] = IndexOf(row.properties[k]);
    row_properties_.push_back(indices);
  }
  const size_t properties = properties_.size(), rows = rows_.size();
  values_.resize(properties);
  written_.assign(properties, 0);
  left_.assign(rows, 0);
  has_left_.assign(rows, false);
  answered_.assign(rows, false);
  told_.assign(rows, false);
  seeded_.assign(rows, false);
  if (!options_.notice) options_.notice = [](const std::string& text) { std::cerr << "vantor-panel: " << text << std::endl; };
  thread_ = std::thread([this] { Run(); });
}

// stopping_ is set before the wake byte so the polls in Run and Serve see it at once. The pipe is
// closed only after join, because the thread polls it.
Link::~Link() {
  stopping_ = true;
  const char c = 's';
  [[maybe_unused]] auto n = write(wake_[1], &c, 1);
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
}

LinkState Link::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

LinkStats Link::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

// A row takes part only once Take has set its left_ value. The zero values are queued in a first
// pass and the others in a second. Example: if A goes 1 to 0 and B goes 0 to 1 in one call, A's
// write is queued first. left_ is updated as each write is queued, so an unchanged value is not
// sent again.
void Link::Send(const VariableStore& vars) {
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    const auto& rows = rows_;
    // What turns off goes first: a mode that takes over from another in
    // the same click sets the locks the other clears.
    for (const bool turning_off : {true, false})
      for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].writes || !has_left_[i]) continue;
        const double value = vars.Get(rows[i].var);
        if (value == left_[i] || (value == 0) != turning_off) continue;
        left_[i] = value;
        Queue(WriteRow(rows[i], value));
        queued = true;
      }
  }
  if (queued) {
    const char c = 'w';
    [[maybe_unused]] auto n = write(wake_[1], &c, 1);
  }
}

int Link::IndexOf(std::string_view property) const {
  const auto it = std::find(properties_.begin(), properties_.end(), property);
  return it == properties_.end() ? -1 : static_cast<int>(it - properties_.begin());
}

// Called with mutex_ held. A write copying another property's value is dropped while that property
// is unknown, no batch has been adopted, or its answer is empty. A second write to the same
// property replaces the first in its place in the queue.
void Link::Queue(std::vector<PropertyWrite> writes) {
  for (PropertyWrite& w : writes) {
    if (!w.copied_from.empty()) {
      const int from = IndexOf(w.copied_from);
      if (from < 0 || values_batch_ == 0 || values_[from].empty()) continue;
      w.value = values_[from];
      w.copied_from.clear();
    }
    if (const int p = IndexOf(w.property); p >= 0) written_[p] = kNotSent;
    auto same = std::find_if(queued_.begin(), queued_.end(), [&](const PropertyWrite& q) { return q.property == w.property; });
    if (same != queued_.end()) *same = std::move(w);
    else queued_.push_back(std::move(w));
  }
}

std::vector<LinkRow> Link::Rows() const {
  std::lock_guard lock(mutex_);
  std::vector<LinkRow> out;
  const auto& rows = rows_;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A row counts as answered only while connected and with a batch adopted. Examine sets
    // answered_.
    LinkRow row{rows[i].var, {}, state_ == LinkState::Connected && values_batch_ != 0 && answered_[i]};
    for (size_t k = 0; k < PropertyCount(rows[i]); ++k) row.properties.emplace_back(rows[i].properties[k]);
    out.push_back(std::move(row));
  }
  return out;
}

// True for any variable with a row while connected, whether or not FlightGear answers its
// property.
bool Link::Supplies(uint32_t var) const {
  std::lock_guard lock(mutex_);
  if (state_ != LinkState::Connected) return false;
  const auto& rows = rows_;
  return std::any_of(rows.begin(), rows.end(), [&](const PropertyRow& row) { return row.var == var; });
}

void Link::Take(VariableStore& vars) {
  std::lock_guard lock(mutex_);
  if (state_ != LinkState::Connected || values_batch_ == 0) {
    // Nothing to take: the host flies, and nothing goes back until
    // FlightGear's values have been taken again.
    std::fill(has_left_.begin(), has_left_.end(), false);
    return;
  }
  const auto& rows = rows_;
  std::string texts[kMostProperties];
  bool queued = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const PropertyRow& row = rows[i];
    const size_t count = PropertyCount(row);
    bool fresh = true;
    for (size_t k = 0; k < count; ++k) {
      const int p = row_properties_[i][k];
      // A write sent just before batch 7 leaves written_ at 7. Batch 6's answers predate the write
      // and would undo it, so they are skipped; batch 7's are taken.
      fresh = fresh && written_[p] <= values_batch_;
      texts[k] = values_[p];
    }
    if (fresh)
      if (const auto value = ReadRow(row, std::span(texts, count))) {
        const VariableInfo* info = FindVariable(row.var);
        // Values are clamped to the catalogue's range. A variable held in the store keeps its
        // value, because Set skips it.
        vars.Set(row.var, info ? std::clamp(*value, info->min, info->max) : *value);
      }
    if (row.writes) {
      // Records what the store now holds, so Send sends only the panel's later changes, not the
      // value just taken.
      left_[i] = vars.Get(row.var);
      has_left_[i] = true;
    }
    // A property FlightGear makes only when set: the panel's value makes it.
    if (row.seeded && fresh && !answered_[i] && !seeded_[i]) {
      seeded_[i] = true;
      Queue(WriteRow(row, vars.Get(row.var)));
      queued = true;
    }
  }
  if (queued) {
    const char c = 'w';
    [[maybe_unused]] auto n = write(wake_[1], &c, 1);
  }
}

// Each resolved address is tried with a nonblocking connect, waited on for at most 1 s.
void Link::Run() {
  while (!stopping_) {
    std::string error;
    int fd = -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options_.port);
    if (const int rc = getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
      error = "cannot resolve " + options_.host + ": " + gai_strerror(rc);
    } else {
      for (addrinfo* a = found; a != nullptr && fd < 0 && !stopping_; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
          error = ErrnoText("socket");
          continue;
        }
        SetNonBlocking(fd);
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
          error = ErrnoText("connect");
        } else {
          pollfd p[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};  // stopping cuts the wait short
          int so_error = 0;
          socklen_t len = sizeof so_error;
          if (poll(p, 2, 1000) < 1 || !(p[0].revents & (POLLOUT | POLLERR | POLLHUP))) error = "connect: no answer within 1 s";
          else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) != 0 || so_error != 0)
            error = std::string("connect: ") + std::strerror(so_error);
          else break;
        }
        close(fd);
        fd = -1;
      }
      freeaddrinfo(found);
    }
    if (fd >= 0) {
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      {
        // FlightGear's values win: what the panel changed while apart is not sent.
        std::lock_guard lock(mutex_);
        ++stats_.connections;
        queued_.clear();
        std::fill(seeded_.begin(), seeded_.end(), false);
        std::fill(written_.begin(), written_.end(), 0);
      }
      Serve(fd);
      close(fd);
    }
    {
      std::lock_guard lock(mutex_);
      if (!error.empty()) stats_.last_error = error;
      if (state_ == LinkState::Connected) state_ = LinkState::Lost;
      // With no adopted batch, Take stops taking and Send stops sending until a new connection
      // answers.
      values_batch_ = 0;
    }
    pollfd p{wake_[0], POLLIN, 0};
    // Waits out the retry interval; a wake byte ends it early. The pipe is then drained so old
    // wake bytes do not end the next wait at once.
    if (!stopping_) poll(&p, 1, static_cast<int>(options_.retry.count()));
    char drain[64];
    while (read(wake_[0], drain, sizeof drain) > 0) {}
  }
}

void Link::Serve(int fd) {
  // Example: 20 batches per second gives a 50 ms period. Starting last_batch one period back makes
  // the first batch go out at once.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / options_.batches_per_second));
  const auto& properties = properties_;
  in_flight_.clear();
  sent_at_.clear();
  answers_.clear();
  std::string pending = "data\r\n";  // bare values, one line per get
  std::string input;
  auto last_batch = Clock::now() - period;
  auto fail = [&](std::string why) {
    std::lock_guard lock(mutex_);
    stats_.last_error = std::move(why);
  };
  while (!stopping_) {
    const auto now = Clock::now();
    {
      // Writes go out at once; every batch sent after them sees them.
      std::lock_guard lock(mutex_);
      for (const PropertyWrite& w : queued_) {
        pending += "set " + w.property + " " + w.value + "\r\n";
        // next_batch_ is the first batch sent after this "set", so its answers are the first that
        // can show the write.
        if (const int p = IndexOf(w.property); p >= 0) written_[p] = next_batch_;
      }
      queued_.clear();
    }
    if (in_flight_.size() < kBatchesInFlight && now - last_batch >= period) {
      for (const std::string& p : properties) pending += "get " + p + "\r\n";
      const std::string marker = std::string(kMarkerPrefix) + std::to_string(next_batch_);
      // FlightGear answers in order, so the marker's answer comes after the answers to every "get"
      // of this batch.
      pending += std::string("set ") + kMarkerProperty + " " + marker + "\r\nget " + kMarkerProperty + "\r\n";
      in_flight_.push_back(next_batch_++);
      sent_at_.push_back(now);
      last_batch = now;
    }
    // Measured from the oldest batch still unanswered.
    if (!in_flight_.empty() && now - sent_at_.front() > options_.answer_timeout)
      return fail("FlightGear did not answer within " + std::to_string(options_.answer_timeout.count()) + " ms");

    pollfd p[2] = {{fd, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0}, {wake_[0], POLLIN, 0}};
    const auto until_batch = std::chrono::duration_cast<std::chrono::milliseconds>(last_batch + period - now).count();
    // Waits until the next batch is due, at most 50 ms, so queued writes and the timeout are
    // checked often. With two batches in flight it waits 50 ms.
    const int wait = in_flight_.size() < kBatchesInFlight ? static_cast<int>(std::clamp<int64_t>(until_batch, 0, 50)) : 50;
    if (poll(p, 2, wait) < 0 && errno != EINTR) return fail(ErrnoText("poll"));
    if (p[1].revents & POLLIN) {
      char drain[64];
      while (read(wake_[0], drain, sizeof drain) > 0) {}
    }
    if ((p[0].revents & POLLOUT) && !pending.empty()) {
      const ssize_t n = send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail(ErrnoText("send"));
      // A partial send leaves the rest in pending for the next writable poll.
      if (n > 0) pending.erase(0, static_cast<size_t>(n));
    }
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[16384];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n == 0) return fail("FlightGear closed the connection");
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail(ErrnoText("recv"));
      if (n > 0) input.append(buf, static_cast<size_t>(n));
      size_t start = 0;
      for (size_t nl; (nl = input.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = input.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!Answer(line)) return fail("FlightGear's answers went out of step");
      }
      // An incomplete last line stays in input until the rest arrives.
      input.erase(0, start);
      if (input.size() > kMaxLine) {
        // Endless garbage: spoils the batch under way, as a wrong line would.
        input.clear();
        // Filling answers_ one past the property count makes the batch's marker find the wrong
        // count, so the batch is dropped, and Answer appends nothing more.
        answers_.assign(properties.size() + 1, std::string());
      }
    }
  }
}

bool Link::Answer(const std::string& line) {
  const auto& properties = properties_;
  if (!line.starts_with(kMarkerPrefix)) {
    // Past one batch's worth the batch is spoilt anyway; keep no more.
    if (answers_.size() <= properties.size()) answers_.push_back(line);
    return true;
  }
  uint64_t batch = 0;
  try {
    // Text after the prefix that is not a number counts as batch 0.
    batch = std::stoull(line.substr(kMarkerPrefix.size()));
  } catch (const std::exception&) {
    batch = 0;
  }
  // A marker of a batch never sent or already closed: the stream cannot
  // be trusted any more.
  const auto it = std::find(in_flight_.begin(), in_flight_.end(), batch);
  if (it == in_flight_.end()) return false;
  // Earlier batches whose markers never came are dropped together with this one. Example: in
  // flight {5, 6}, marker 6 arrives: skipped is 1, both leave, and dropped grows by 2.
  const size_t skipped = static_cast<size_t>(it - in_flight_.begin());
  in_flight_.erase(in_flight_.begin(), it + 1);
  sent_at_.erase(sent_at_.begin(), sent_at_.begin() + static_cast<std::ptrdiff_t>(skipped) + 1);
  std::vector<std::string> notices;
  {
    std::lock_guard lock(mutex_);
    // Answers arrive in property order, so one per property lines values_[p] up with
    // properties_[p]. The swap puts the old values in answers_, which is then cleared.
    if (skipped == 0 && answers_.size() == properties.size()) {
      values_.swap(answers_);
      values_batch_ = batch;
      ++stats_.batches;
      state_ = LinkState::Connected;
      notices = Examine();
    } else {
      stats_.dropped += skipped + 1;
    }
    answers_.clear();
  }
  // Notices are delivered after the lock is released, so the callback runs without mutex_ held.
  for (const std::string& text : notices) options_.notice(text);
  return true;
}

// Called with mutex_ held, right after a batch is adopted. A row is answered when ReadRow can make
// a value from its texts.
std::vector<std::string> Link::Examine() {
  std::vector<std::string> notices;
  const auto& rows = rows_;
  std::string texts[kMostProperties];
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t count = PropertyCount(rows[i]);
    bool pending = rows[i].seeded && !seeded_[i];  // the panel's value has yet to make it
    for (size_t k = 0; k < count; ++k) {
      const int p = row_properties_[i][k];
      texts[k] = values_[p];
      pending = pending || written_[p] > values_batch_;
    }
    answered_[i] = ReadRow(rows[i], std::span(texts, count)).has_value();
    // Each row is reported once for the Link's life, since told_ is never reset. No report is made
    // while the panel's own write is still due: a seeded row not yet seeded, or a property written
    // after this batch went out.
    if (answered_[i] || told_[i] || pending) continue;
    told_[i] = true;
    const VariableInfo* info = FindVariable(rows[i].var);
    std::string text = "FlightGear does not answer " + std::string(rows[i].properties[0]);
    for (size_t k = 1; k < count; ++k) text += ", " + std::string(rows[i].properties[k]);
    notices.push_back(text + ": " + (info ? std::string(info->name) : std::to_string(rows[i].var)) +
                      " is not fed (nothing else moves it while the link is connected)");
  }
  return notices;
}

}  // namespace vantor::flightgear

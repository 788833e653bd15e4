// The failures the host reports to the gauges, by failure key: the
// person's failure switches together with what the aircraft's power model
// sets. Elements carry the keys that touch them in their failure lists.
#pragma once

#include <cstdint>
#include <set>

namespace vantor {

class FailureSet {
 public:
  void Set(uint32_t key, bool failed) {
    if (failed) keys_.insert(key);
    else keys_.erase(key);
  }
  bool Active(uint32_t key) const { return keys_.count(key) != 0; }
  const std::set<uint32_t>& keys() const { return keys_; }

 private:
  std::set<uint32_t> keys_;
};

}  // namespace vantor

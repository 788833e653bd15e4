/*
 * Names each link state in lowercase; a value outside the enum reads as "waiting".
 */
#include "model/live_link.h"

namespace vantor {

std::string_view LinkStateName(LinkState state) {
  switch (state) {
    case LinkState::Waiting: return "waiting";
    case LinkState::Connected: return "connected";
    case LinkState::Lost: return "lost";
  }
  return "waiting";
}

}  // namespace vantor

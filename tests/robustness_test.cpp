// Every gauge of every module, fed values no instrument expects: updates and
// clicks stay defined and every text fits its element.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

// Every variable id from 1 up to this bound is set to the same extreme value before the gauges are
// exercised. A gauge that reads any variable in that range therefore sees the value under test.
constexpr uint32_t kHighestVariable = 0x400;

class Extremes : public ::testing::TestWithParam<const char*> {};

TEST_P(Extremes, UpdatesAndClicksStayInBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  // The list covers NaN, both infinities, magnitudes far outside any integer type, a negative, and
  // zero. It also holds 4294967296 * 3 + 5 = 12884901893, which leaves 5 once reduced modulo 2^32,
  // and 65535 and 65537, which lie either side of 65536.
  const double values[] = {std::nan(""), inf, -inf, 1e300, -1e300, -1, 0, 4294967296.0 * 3 + 5, 0xFFFF, 0x10001};
  TestModule m(GetParam());
  for (double value : values) {
    for (uint32_t id = 1; id <= kHighestVariable; ++id) m.sink().vars.Set(id, value);
    for (GaugeHeader* g : m.module().gauges()) {
      SCOPED_TRACE(::testing::Message() << g->name << " with every variable at " << value);
      auto instance = m.NewInstance(g->name);
      // Two updates run before the texts are checked, so the second update starts from whatever
      // state the first one left.
      m.Update(*instance);
      m.Update(*instance);
      for (const ElementState& s : instance->elements()) {
        if (s.element->kind != kString) continue;
        const auto* str = reinterpret_cast<const StringElement*>(s.element);
        // Each string element's text must fit within the element's declared character count. The
        // element's own buffer must also hold a terminator at index chars.
        EXPECT_LE(s.text.size(), str->chars);
        EXPECT_EQ(str->text[str->chars], '\0');
      }
      const MouseMap map = m.Mouse(g->name);
      for (const PlacedArea& child : map.children()) {
        const Box& b = child.box;
        for (uint32_t flags : {mouseflags::kLeftSingle, mouseflags::kDrag}) {
          // Each child area is clicked at the top-left pixel and at the bottom-right pixel inside
          // its box. With b.x = 10 and b.w = 5, the last column inside the box is 14. Each of
          // these clicks is made once as a single left click and once as a drag.
          Click(map, b.x, b.y, flags, m.sink());
          Click(map, b.x + b.w - 1, b.y + b.h - 1, flags, m.sink());
        }
      }
      // One more update follows the clicks, which go through the sink and may have changed
      // variables there.
      m.Update(*instance);
    }
  }
}

// The name generator turns each parameter into its module's name, so a failing instance is
// reported under that module.
INSTANTIATE_TEST_SUITE_P(Modules, Extremes, ::testing::Values("Radios", "Vantor2", "Vantor3", "Vantorhsi"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vantor::test

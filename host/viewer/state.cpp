/*
 * Turns the panel into the JSON the page reads. StateJson gives the full picture: the windows with
 * their gauges and true-size scale, every catalogue variable with its ranges, owner and value, the
 * failure keys, the lighting, the scenario and any link. LayoutJson holds only the windows' ids
 * and visibility, LiveJson the values that change, and HitMapJson the clickable areas of one
 * window. The stream sends LayoutJson and LiveJson as its "layout" and "live" events, and it sends
 * a live message only when its text differs from the last one sent.
 */
#include "viewer/state.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "viewer/hit_map.h"

namespace vantor::viewer {

using nlohmann::json;

namespace {

const char* FormName(VarForm form) {
  switch (form) {
    case VarForm::Double: return "double";
    case VarForm::U32: return "u32";
    case VarForm::U16: return "u16";
  }
  // Reached only by a value outside the three named forms, which then reads as a double.
  return "double";
}

// JSON has no NaN or infinity; a variable holding one shows as null.
json Number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

FailureSet InForce(Panel& panel) { return panel.EffectiveFailures(); }

json ScenarioJson(const Panel& panel) {
  const auto& scenario = panel.scenario();
  json tracks = json::array(), events = json::array();
  if (scenario)
    for (const Track& t : scenario->tracks()) {
      tracks.push_back(t.id);
      // Switches and selectors change at moments worth marking on a timeline.
      if (t.interpolation != Interpolation::Step) continue;
      // Each key is compared with the one before it, so the first key is never an event. For
      // example, step values 0, 0, 1 at times 0, 5 and 10 give one event: time 10, value 1.
      for (size_t k = 1; k < t.keys.size(); ++k)
        if (t.keys[k].value != t.keys[k - 1].value)
          events.push_back({{"time", t.keys[k].time}, {"variable", t.variable}, {"value", t.keys[k].value}});
    }
  // Merges every track's events into one timeline; the order among events with equal times is not
  // kept.
  std::sort(events.begin(), events.end(), [](const json& a, const json& b) { return a["time"] < b["time"]; });
  // Without a scenario the page still gets every field: path empty, duration 0, no tracks or
  // events.
  return {{"loaded", scenario.has_value()},
          {"path", scenario ? scenario->path() : ""},
          {"duration", scenario ? scenario->duration() : 0.0},
          {"tracks", tracks},
          {"events", events},
          {"time", panel.time()},
          {"playing", panel.playing()},
          {"speed", panel.speed()},
          {"hand_changed", panel.hand_changed()}};
}

// Who moves the variable now, as the inspector says it.
std::string DrivenBy(const Panel& panel, uint32_t var) {
  const Source owner = panel.Owner(var);
  // A linked variable is credited to the link by its own name; the generic source name is used
  // only when no link object exists.
  if (owner == Source::Link && panel.link()) return std::string(panel.link()->Name());
  return std::string(SourceName(owner));
}

// The link's rows as the badge lists them: fed, not answered (the
// simulator owns the variable and says nothing), and left to the host.
json LinkJson(const Panel& panel, const LiveLink& link) {
  json fed = json::array(), not_answered = json::array(), host = json::array();
  std::set<uint32_t> linked;
  for (const LinkRow& row : link.Rows()) {
    const VariableInfo* v = FindVariable(row.var);
    // Rows for variables the catalogue does not know, or that the link no longer owns, are left
    // out of every list.
    if (!v || panel.Owner(row.var) != Source::Link) continue;
    linked.insert(row.var);
    (row.answered ? fed : not_answered).push_back({{"variable", v->name}, {"properties", row.properties}});
  }
  // Every other catalogue variable, including those the link has no row for, goes under host with
  // the source that drives it.
  for (const VariableInfo& v : VariableCatalogue())
    if (!linked.count(v.id)) host.push_back({{"variable", v.name}, {"driven_by", DrivenBy(panel, v.id)}});
  return {{"name", link.Name()},
          {"state", LinkStateName(link.State())},
          {"fed", fed},
          {"not_answered", not_answered},
          {"host", host}};
}

}  // namespace

// The median of the drawn width over the nominal millimetre width across gauges that have both.
// For ratios 2, 3 and 5 it is 3; for 2, 3, 4 and 5 it is 3.5. A window with no such gauge gets 1.
double PixelsPerMillimetre(const PanelWindow& window) {
  std::vector<double> ratios;
  for (const PlacedGauge& g : window.gauges) {
    const uint32_t mm = g.instance->header()->default_width_mm;
    if (mm > 0 && g.rect.width > 0) ratios.push_back(double(g.rect.width) / mm);
  }
  if (ratios.empty()) return 1;
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

json StateJson(Panel& panel, double dpi) {
  json windows = json::array();
  for (const PanelWindow& w : panel.windows()) {
    json gauges = json::array();
    for (const PlacedGauge& g : w.gauges)
      gauges.push_back({{"module", g.placement->module},
                        {"gauge", g.placement->gauge},
                        {"x", g.rect.x},
                        {"y", g.rect.y},
                        {"width", g.rect.width},
                        {"height", g.rect.height},
                        {"default_width_mm", g.instance->header()->default_width_mm}});
    // The true-size scale divides screen pixels per millimetre (dpi / 25.4) by the window's own.
    // At 96 dpi that is about 3.78, so a window drawn at 2 px/mm gets a scale of about 1.89.
    const double px_per_mm = PixelsPerMillimetre(w);
    windows.push_back({{"id", w.config->id},
                       {"title", w.config->title},
                       {"width", w.config->width},
                       {"height", w.config->height},
                       {"visible", w.visible},
                       {"px_per_mm", px_per_mm},
                       {"true_size_scale", dpi / 25.4 / px_per_mm},
                       {"gauges", gauges}});
  }
  // The ids of the loaded scenario's tracks, checked against each variable's id to set its
  // scenario flag.
  std::set<uint32_t> scripted;
  if (panel.scenario())
    for (const Track& t : panel.scenario()->tracks()) scripted.insert(t.id);
  json variables = json::array();
  for (const VariableInfo& v : VariableCatalogue()) {
    // Low and high are what may be set, reported beside the catalogue's min and max.
    const Range r = SettableRange(v);
    variables.push_back({{"id", v.id},
                         {"name", v.name},
                         {"unit", v.unit},
                         {"form", FormName(v.form)},
                         {"bcd", v.unit.starts_with("BCD")},
                         {"initial", v.initial},
                         {"min", v.min},
                         {"max", v.max},
                         {"low", r.low},
                         {"high", r.high},
                         {"changed_by", ChangedBy(v)},
                         {"driven_by", DrivenBy(panel, v.id)},
                         {"scenario", scripted.count(v.id) != 0},
                         {"value", Number(panel.vars().Get(v.id))}});
  }
  // "failed" reports the failures set on the panel, and "active" reports the set EffectiveFailures
  // returns. The two can differ, and "power" marks the keys SetByPower names.
  const FailureSet effective = InForce(panel);
  json failures = json::array();
  for (const FailureKeyInfo& f : FailureKeyCatalogue())
    failures.push_back({{"key", f.key},
                        {"name", f.name},
                        {"system", f.system},
                        {"failed", panel.failures().Active(f.key)},
                        {"active", effective.Active(f.key)},
                        {"power", SetByPower(f.key)}});
  json state = {{"panel", panel.config().path},
          {"dpi", dpi},
          {"layout_version", panel.layout_version()},
          {"windows", windows},
          {"variables", variables},
          {"failures", failures},
          {"lighting", {{"night", panel.night}, {"panel_lights", panel.panel_lights()}}},
          {"scenario", ScenarioJson(panel)}};
  // The link field is present only while the panel has a link.
  if (const LiveLink* link = panel.link()) state["link"] = LinkJson(panel, *link);
  return state;
}

json LayoutJson(const Panel& panel) {
  json windows = json::array();
  for (const PanelWindow& w : panel.windows()) windows.push_back({{"id", w.config->id}, {"visible", w.visible}});
  return {{"layout_version", panel.layout_version()}, {"windows", windows}};
}

json LiveJson(Panel& panel) {
  json values = json::object();
  // JSON object keys must be strings, so each value is keyed by its id as text. A NaN or infinite
  // value goes out as null.
  for (const VariableInfo& v : VariableCatalogue()) values[std::to_string(v.id)] = Number(panel.vars().Get(v.id));
  const FailureSet effective = InForce(panel);
  json live = {{"time", panel.time()},
               {"playing", panel.playing()},
               {"speed", panel.speed()},
               {"hand_changed", panel.hand_changed()},
               {"lighting", {{"night", panel.night}, {"panel_lights", panel.panel_lights()}}},
               {"values", values},
               {"failed", panel.failures().keys()},
               {"active", effective.keys()}};
  if (const LiveLink* link = panel.link()) live["link"] = LinkStateName(link->State());
  return live;
}

json HitMapJson(const Panel& panel, uint32_t window_id) {
  const PanelWindow* w = panel.Window(window_id);
  json areas = json::array();
  json help = json::object();
  for (const HitArea& a : HitMap(panel, window_id)) {
    json windows = json::array();
    for (const WindowChange& c : a.windows) {
      const PanelWindow* target = panel.Window(c.id);
      windows.push_back({{"op", c.op}, {"window", c.id}, {"title", target ? target->config->title : ""}});
    }
    const auto& children = w->gauges[a.gauge].mouse->children();
    // A negative child means the area is the gauge itself, so no key event is reported for it (0).
    const uint32_t event = a.child >= 0 ? children[static_cast<size_t>(a.child)].rect->key_event : 0;
    areas.push_back({{"x", a.rect.x},
                     {"y", a.rect.y},
                     {"w", a.rect.width},
                     {"h", a.rect.height},
                     {"gauge", w->gauges[a.gauge].placement->gauge},
                     {"gauge_index", a.gauge},
                     {"child", a.child},
                     {"event", event},
                     {"cursor", a.cursor},
                     {"help", a.help_id},
                     {"flags", a.mouse_flags},
                     {"text", AreaHelp(panel, window_id, a)},
                     {"windows", windows}});
    // Each help id's text is written once, however many areas share it. Areas with help id 0 add
    // nothing.
    if (a.help_id != 0) help[std::to_string(a.help_id)] = HelpText(a.help_id);
  }
  return {{"window", window_id}, {"areas", areas}, {"help", help}};
}

}  // namespace vantor::viewer

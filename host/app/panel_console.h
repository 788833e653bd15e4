// The console's panel bench: a whole panel with its models, driven line by
// line without a window, for tests and for people. Every command but
// "panel" is one of the panel's commands (panel/commands.h), with the
// viewer's fields, ranges and error texts: a click's point lies on an open
// window, a variable is a catalogued one within its settable range.
//
//   {"panel": PATH or null}                          loads a panel (null: the built-in one), no scenario
//   {"key_event": {"id": N, "value": V}}             a key event into the models
//   {"panel_click": {"window": ID, "x": X, "y": Y, "action": "click"|"repeat"|"drag"|"release",
//                    "count": N}}                  a mouse action; a release needs no point, a repeat may carry a count
//   {"advance": SECONDS}                             runs models and gauges in fixed steps, flat out
//   {"get": NAME or ID}                              a variable's value and owner
//   {"set": {"var": NAME or ID, "value": N}}         with a panel loaded, sets the panel's variable
//   {"failure": {"key": K, "failed": BOOL}}          the person's failure switch
//   {"lighting": {"night": BOOL, "panel_lights": BOOL}}  night and the PANEL LIGHTS switch, one or both
//   {"window": {"window": ID, "visible": BOOL}}      opens or closes a panel window
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vantor {

class Panel;

class PanelBench {
 public:
  PanelBench();
  ~PanelBench();

  // The answer to a command this bench owns; nullopt for any other. Throws
  // std::runtime_error (or a JSON error) with a message naming the field.
  std::optional<nlohmann::json> Run(const std::string& name, const nlohmann::json& arg);

 private:
  Panel& Loaded();

  std::unique_ptr<Panel> panel_;
};

}  // namespace vantor

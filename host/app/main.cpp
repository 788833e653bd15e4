// vantor-panel: the panel host's command line.
#include <CLI/CLI.hpp>
#include <malloc.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/console.h"
#include "app/gallery_command.h"
#include "app/module_commands.h"
#include "app/render_command.h"
#include "app/session.h"
#include "core/loaded_module.h"
#include "flightgear/link.h"
#include "panel/json_fields.h"
#include "viewer/qr.h"
#include "viewer/saved_state.h"
#include "viewer/key_store.h"
#include "viewer/server.h"

namespace {

// Reads the configuration and the modules it names, and no more: no
// gauge runs and nothing is drawn.
int List(const vantor::SessionOptions& options) {
  const vantor::PanelConfig config =
      vantor::LoadPanelConfig(options.panel.empty() ? vantor::DefaultPanelPath() : options.panel);
  for (const auto& [name, module] : vantor::LoadPanelModules(config, options.modules)) {
    const auto& v = module->file().version;
    std::cout << name << ".gau  " << v.product_name << " " << v.file_version << ", " << module->gauges().size()
              << " gauges\n";
    for (GaugeHeader* g : module->gauges()) std::cout << "  " << g->name << "  (" << g->default_width_mm << " mm)\n";
  }
  std::cout << "Windows of " << config.path << ":\n";
  for (const vantor::WindowConfig& w : config.windows)
    std::cout << "  " << w.id << "  " << w.title << "  " << w.width << "x" << w.height << (w.visible ? "  open" : "")
              << ", " << w.gauges.size() << " gauges\n";
  return 0;
}

// SIGINT and SIGTERM, taken by one thread with sigwait, outside any
// signal handler. They are blocked before any other thread starts, so
// every thread inherits the block. One that comes while the panel still
// starts ends the program at once: nothing has been restored that would
// need saving. Once serving, the server is stopped and saves its state.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    std::thread([this] {
      int signal = 0;
      sigwait(&set_, &signal);
      std::lock_guard lock(mutex_);
      if (!serving_) {
        std::cout << "Stopping." << std::endl;
        std::_Exit(128 + signal);
      }
      caught_ = true;
      caught_wake_.notify_all();
    }).detach();  // lives as long as the program: a failed start returns without it
  }
  void Serving() {
    std::lock_guard lock(mutex_);
    serving_ = true;
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    caught_wake_.wait(lock, [this] { return caught_; });
  }

 private:
  sigset_t set_;
  std::mutex mutex_;
  std::condition_variable caught_wake_;
  bool serving_ = false, caught_ = false;
};

// Runs the viewer until SIGINT or SIGTERM.
int Serve(const vantor::SessionOptions& session, vantor::viewer::ServerOptions options, const std::string& flightgear,
          const std::vector<std::string>& flightgear_properties) {
  // Window pictures come and go (a closed window frees its own, each frame
  // copies its patches): allocations this large get pages of their own,
  // given back when freed. By default glibc raises this threshold after
  // the first such free, and the heap keeps the holes for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  static StopSignals stop;  // static: its thread may outlive a start that failed
  std::signal(SIGPIPE, SIG_IGN);  // a browser that leaves mid-write is no reason to stop
  const std::string bind = options.bind, state_file = options.state_file;
  auto panel = vantor::OpenSession(session);
  if (!flightgear.empty()) {
    vantor::flightgear::LinkOptions link = vantor::flightgear::ParseAddress(flightgear);
    for (const std::string& p : flightgear_properties) link.properties.insert(vantor::flightgear::ParseProperty(p));
    std::cout << "Linked to FlightGear's property server at " << link.host << ":" << link.port << std::endl;
    panel->SetLink(std::make_unique<vantor::flightgear::Link>(link));
  }
  vantor::viewer::Server server(std::move(panel), std::move(options));
  server.Start();
  const auto links = server.SharedLinks();
  if (links.control.empty()) {
    std::cout << "Vantor panel: " << server.Address() << std::endl;
  } else {
    // The links are the keys: they go to this terminal only, never to a log.
    std::cout << "Listening on " << bind << ": only browsers given one of these links get in.\n"
              << vantor::viewer::QrTerminal(links.control) << "Vantor panel: " << links.control << "\n"
              << "Watch only:   " << links.watch << std::endl;
  }
  std::cout << (state_file.empty() ? "The panel's state is not kept." : "Panel state kept in " + state_file) << std::endl;
  stop.Serving();
  stop.Wait();
  std::cout << "Stopping." << std::endl;
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vantor-panel: runs the Vantor gauge modules on a panel"};
  app.require_subcommand(0, 1);
  vantor::SessionOptions session;
  session.modules = vantor::DefaultModuleDir();
  app.add_option("--modules", session.modules, "folder holding the .gau module files")
      ->check(CLI::ExistingDirectory);
  app.add_option("--panel", session.panel, "panel configuration (default: the built-in panel)")
      ->check(CLI::ExistingFile);
  app.add_option("--scenario", session.scenario, "scenario file, or none (default: the built-in flight)");

  auto* list = app.add_subcommand("list", "list the modules, their gauges and the panel's windows");
  std::vector<std::string> list_files;
  list->add_option("module", list_files, "list only these module files (any system's), e.g. Radios.gau");

  auto* dump = app.add_subcommand("dump", "print every record of a module file as JSON");
  std::string dump_file;
  dump->add_option("module", dump_file, "the module file, e.g. Radios.gau")->required();

  auto* render = app.add_subcommand("render", "draw the panel, a window or a gauge into PNG files");
  vantor::RenderRequest request;
  uint32_t window_id = 0;
  render->add_option("-o,--output", request.output, "the PNG file (frames get -0000, -0001, ...)");
  auto* window_opt = render->add_option("--window", window_id, "draw only this window (its ident)");
  render->add_option("--gauge", request.gauge, "draw only this gauge, at its own pixel size")->excludes(window_opt);
  render->add_option("--time", request.time, "the scenario moment, in seconds");
  render->add_option("--set", request.assignments, "VAR=VALUE: a token variable by name or id")->take_all();
  render->add_option("--frames", request.frames, "write this many frames of the scenario playing");
  render->add_option("--fps", request.fps, "frames per scenario second");
  render->add_flag("--night", request.night, "a dark cockpit");
  render->add_flag("--lights", request.lights, "the panel lights switch on (they light the panel at night)");

  auto* gallery = app.add_subcommand("gallery", "draw every gauge alone, by day and at night, with a page that shows them");
  vantor::GalleryRequest gallery_request;
  gallery->add_option("folder", gallery_request.folder, "the folder for the pictures")->required();
  gallery->add_option("--page", gallery_request.page, "the Markdown page that shows them");
  gallery->add_option("--time", gallery_request.time, "the moment of the scenario, in seconds")->capture_default_str();

  auto* console = app.add_subcommand("console", "the scriptable test bench: JSON commands, one per line");

  auto* serve = app.add_subcommand("serve", "run the panel and show it in a web browser");
  serve->fallthrough();  // --panel, --scenario and --modules may follow the subcommand too
  vantor::viewer::ServerOptions serve_options;
  serve->add_option("--port", serve_options.port, "the port to listen on; 0 takes any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  serve->add_option("--bind", serve_options.bind, "the address to listen on; another than 127.0.0.1 (e.g. 0.0.0.0) shares the panel with the network, by secret link")
      ->capture_default_str();
  serve->add_option("--dpi", serve_options.dpi, "your screen's dots per inch, for the true-size view")
      ->check(CLI::Range(30.0, 1200.0))
      ->capture_default_str();
  std::string flightgear;
  serve->add_option("--flightgear", flightgear,
                    "[HOST:]PORT of a FlightGear property server (--telnet=socket,bi,60,127.0.0.1,PORT,tcp); "
                    "its aircraft then drives the panel, and the panel's switches drive it. Plays no scenario unless --scenario names one");
  std::vector<std::string> flightgear_properties;
  serve->add_option("--flightgear-property", flightgear_properties,
                    "VARIABLE=PATH: reads the variable from another FlightGear property than the mapping's "
                    "(an aircraft whose paths differ); may be given again for more")
      ->needs("--flightgear");
  std::string state_file = vantor::viewer::DefaultStatePath();
  serve->add_option("--state", state_file, "the file that keeps switches, windows and the rest across restarts; none: keep nothing")
      ->capture_default_str();

  auto* keys = app.add_subcommand("keys", "list the keys of a shared panel's links, or revoke one");
  std::string keys_state = vantor::viewer::DefaultStatePath(), revoke;
  keys->add_option("--state", keys_state, "the state file the keys are kept with, as given to serve")
      ->capture_default_str();
  keys->add_option("--revoke", revoke, "control or watch: a new key in its place; browsers with the old one are shut out")
      ->check(CLI::IsMember({"control", "watch"}));

  CLI11_PARSE(app, argc, argv);
  try {
    if (*dump) {
      vantor::DumpModuleCommand(dump_file, session.modules, std::cout);
      return 0;
    }
    if (*render) {
      request.session = session;
      if (*window_opt) request.window = window_id;
      vantor::RunRender(request);
      std::cerr << "wrote " << request.output << (request.frames ? " frames" : "") << "\n";
      return 0;
    }
    if (*gallery) {
      gallery_request.session = session;
      vantor::RunGallery(gallery_request);
      std::cerr << "wrote the gauges into " << gallery_request.folder << "\n";
      return 0;
    }
    if (*console) return vantor::RunConsole(std::cin, std::cout);
    if (*keys) {
      if (keys_state == "none") throw std::runtime_error("with --state none the keys live in the server's memory only");
      vantor::viewer::KeysCommand(vantor::viewer::KeyFileFor(keys_state), revoke, std::cout);
      return 0;
    }
    if (*serve) {
      serve_options.state_file = state_file == "none" ? "" : state_file;
      // A scenario would fight the simulator over the switches.
      if (!flightgear.empty() && session.scenario.empty()) session.scenario = "none";
      return Serve(session, serve_options, flightgear, flightgear_properties);
    }
    if (*list && !list_files.empty()) {
      vantor::ListModuleFiles(list_files, std::cout);
      return 0;
    }
    return List(session);
  } catch (const std::exception& e) {
    std::cerr << "vantor-panel: " << e.what() << "\n";
    return 1;
  }
}

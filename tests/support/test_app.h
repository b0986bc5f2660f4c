// An App on the headless platform for tests that call the program's
// operations directly: the script's commands before "start" set the run up,
// the ones after it are carried out whenever an operation waits.
#pragma once

#include <memory>
#include <string>

#include "core/app.h"
#include "platform/headless/headless.h"

namespace zolt {

class TestApp {
 public:
  // `name` names the run's folder under the build tree (emptied first).
  // The display mode is entered as start-up would ("EGA" unless the setup
  // refuses it) and the State initialised for it.
  TestApp(const std::string& name, const std::string& after_start = "", const std::string& setup = "");
  ~TestApp();

  App& app() { return *app_; }
  State& st() { return app_->st; }
  HeadlessPlatform& pf() { return *platform_; }
  const std::string& dir() const { return dir_; }
  // Opens port 1 (the simulated TNC unless the setup says "tnc raw").
  void OpenTnc();
  std::string ReadFile(const std::string& name) const;
  // tx.log lines without their time stamps.
  std::vector<std::string> TxLines() const;

 private:
  std::string dir_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<App> app_;
};

}  // namespace zolt

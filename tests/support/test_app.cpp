#include "support/test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/state.h"

namespace zolt {

TestApp::TestApp(const std::string& name, const std::string& after_start, const std::string& setup) {
  dir_ = std::string(ZOLT_BINARY_DIR) + "/unit-out/" + name;
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  platform_ = std::make_unique<HeadlessPlatform>(dir_, ZOLT_TEST_DATA_DIR, "test.zs",
                                                 ScriptReader(setup + "start\n" + after_start));
  EXPECT_TRUE(platform_->OpenLogs()) << platform_->Failure();
  EXPECT_TRUE(platform_->RunUntilStart()) << platform_->Failure();
  app_ = std::make_unique<App>(*platform_);
  std::string type = "EGA";
  bool mono = false;
  if (!platform_->EnterMode(VideoMode::Ega)) {
    type = "CGA";
    if (!platform_->EnterMode(VideoMode::Cga16)) {
      mono = true;
      platform_->EnterMode(VideoMode::Cga2);
    }
  }
  InitState(app_->st, type, mono);
}

TestApp::~TestApp() {
  app_.reset();
  platform_.reset();
}

void TestApp::OpenTnc() {
  std::string error;
  ASSERT_NE(platform_->OpenPort(1, "COM1:", 9600, &error), nullptr) << error;
}

std::string TestApp::ReadFile(const std::string& name) const {
  platform_->FlushLogs();  // as a snapshot flushes them
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> TestApp::TxLines() const {
  platform_->FinishLogs();
  std::vector<std::string> lines;
  std::istringstream in(ReadFile("tx.log"));
  std::string line;
  while (std::getline(in, line)) {
    const size_t bar = line.find('|');
    lines.push_back(bar == std::string::npos ? line : line.substr(bar + 1));
  }
  return lines;
}

}  // namespace zolt

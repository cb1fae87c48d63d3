/*
 * Wires an App to test services so it runs without a user: a test queues dialog answers, drives
 * the App, then reads back the requests and messages recorded. Apps made by one bench share its
 * folder, answer queue and transcript, so a second App sees the files the first left on disk.
 */
#pragma once
// A fresh App over a scratch base directory, with scripted file dialogs and a message transcript.

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "temp_folder.h"
#include "ui/services.h"

class ScriptedFiles : public ui::FileDialogService {
 public:
  std::optional<std::string> Choose(const ui::FileDialogRequest& request) override {
    requests.push_back(request);
    // An empty queue gives the same result as a queued nullopt; the request is recorded either
    // way.
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<ui::FileDialogRequest> requests;
};

class RecordedMessages : public ui::MessageBoxService {
 public:
  struct Shown {
    std::string text, title;
    ui::MsgIcon icon;
  };
  std::vector<Shown> shown;

 protected:
  ui::MsgResult Present(const std::string& text, const std::string& title, ui::MsgButtons, ui::MsgIcon icon,
                        ui::MsgDefault) override {
    shown.push_back({text, title, icon});
    // The reply is OK whatever buttons were offered.
    return ui::MsgResult::OK;
  }
};

// Owns a scratch folder (removed afterwards) and an App whose AppPath is that folder.
struct TestBench {
  TestBench() {
    std::filesystem::create_directories(base / "Project");
    app = NewApp();
  }

  std::unique_ptr<App> NewApp() {
    ui::Services svc;
    svc.files = &files;
    svc.messages = &messages;
    auto a = std::make_unique<App>(svc);
    a->shell.AppPath = base.string();
    a->shell.GraphPointLast = 6826;
    return a;
  }

  std::string Workspace() const { return (base / "tmpPrj.pgm").string(); }

  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Member order matters: base is built from folder, and app, declared last, is destroyed first,
  // while its folder and the services it points to still exist.
  testsupport::TempFolder folder;
  std::filesystem::path base{folder.Path()};
  ScriptedFiles files;
  RecordedMessages messages;
  std::unique_ptr<App> app;
};

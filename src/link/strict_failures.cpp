#include "link/strict_failures.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/app.h"
#include "link/rxtx.h"
#include "ui/services.h"

StrictFailureReport::StrictFailureReport(App& app)
    : app_(app), failures_(&own_), previous_(app.link.StrictFailures), outer_(app.link.StrictFailures == nullptr) {
  if (!outer_) {
    failures_ = app.link.StrictFailures;
  } else {
    app.link.StrictFailures = &own_;
  }
}

StrictFailureReport::~StrictFailureReport() {
  if (outer_) {
    app_.link.StrictFailures = previous_;
    Tell();
  }
  // A note that no message of failures took in is told alone.
  if (!note_.empty() && app_.svc.messages != nullptr)
    app_.svc.messages->Show(note_, noteTitle_, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
}

void StrictFailureReport::AddNote(const std::string& text, const std::string& titleAlone) {
  if (text.empty()) return;
  note_ += note_.empty() ? text : "\n\n" + text;
  noteTitle_ = titleAlone;
}

void StrictFailureReport::Add(std::int16_t dev) {
  if (!Failed(dev)) failures_->push_back(dev);
}

void StrictFailureReport::Withdraw(std::int16_t dev) { std::erase(*failures_, dev); }

bool StrictFailureReport::Failed(int dev) const {
  return std::find(failures_->begin(), failures_->end(), dev) != failures_->end();
}

void StrictFailureReport::Tell() {
  if (!outer_ || told_ || own_.empty()) return;
  told_ = true;
  std::vector<std::int16_t> devs = own_;
  std::sort(devs.begin(), devs.end());
  devs.erase(std::unique(devs.begin(), devs.end()), devs.end());
  std::string text = kCommClosedStrictMessage;
  for (std::size_t i = 0; i < devs.size(); ++i) {
    if (i > 0) text += ", ";
    text += app_.list.DeviceList[static_cast<std::size_t>(devs[i])].Address;
  }
  if (!note_.empty()) text += "\n\n" + std::exchange(note_, {});
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show(text, kCommProblemTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
}

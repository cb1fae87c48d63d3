#include "link/strict_failures.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/app.h"
#include "link/rxtx.h"
#include "ui/services.h"

namespace {

// The name of an operation inside a sentence: "The preset load" becomes "the preset load".
std::string InSentence(const std::string& name) {
  return name.rfind("The ", 0) == 0 ? "the " + name.substr(4) : name;
}

}  // namespace

StrictFailureReport::StrictFailureReport(App& app)
    : app_(app),
      failures_(&own_),
      previous_(app.link.StrictFailures),
      outerReport_(app.link.StrictReport),
      outer_(app.link.StrictFailures == nullptr || app.link.StrictReport == nullptr) {
  if (!outer_) {
    failures_ = app.link.StrictFailures;
  } else {
    app.link.StrictFailures = &own_;
    app.link.StrictReport = this;
  }
}

StrictFailureReport::~StrictFailureReport() {
  if (outer_) {
    app_.link.StrictFailures = previous_;
    app_.link.StrictReport = outerReport_;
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

void StrictFailureReport::Describe(std::int16_t dev, const FailedOperation& operation) {
  Add(dev);
  auto& described = Outer().described_;
  std::erase_if(described, [dev](const Described& d) { return d.dev == dev; });
  described.push_back({dev, operation});
}

void StrictFailureReport::Withdraw(std::int16_t dev) {
  std::erase(*failures_, dev);
  std::erase_if(Outer().described_, [dev](const Described& d) { return d.dev == dev; });
}

bool StrictFailureReport::Failed(int dev) const {
  return std::find(failures_->begin(), failures_->end(), dev) != failures_->end();
}

std::string StrictFailureReport::Text() const {
  std::vector<std::int16_t> devs = *failures_;
  std::sort(devs.begin(), devs.end());
  devs.erase(std::unique(devs.begin(), devs.end()), devs.end());
  if (devs.empty()) return {};
  std::vector<Described> described;
  for (const std::int16_t dev : devs)
    for (const Described& d : Outer().described_)
      if (d.dev == dev) described.push_back(d);
  auto address = [this](std::int16_t dev) { return app_.list.DeviceList[static_cast<std::size_t>(dev)].Address; };
  auto addresses = [&](const std::vector<std::int16_t>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) text += (i > 0 ? ", " : "") + address(list[i]);
    return text;
  };

  // The operation's own text in place of the sender's; the sender's then names the devices it does not.
  const auto own = std::find_if(described.begin(), described.end(), [](const Described& d) { return !d.operation.ownText.empty(); });
  std::string text;
  std::vector<std::int16_t> named = devs;
  if (own != described.end()) {
    text = own->operation.ownText;
    std::erase_if(named, [&](std::int16_t dev) {
      return std::any_of(described.begin(), described.end(), [dev](const Described& d) { return d.dev == dev; });
    });
  }
  if (!named.empty()) text += (text.empty() ? "" : "\n\n") + std::string(kCommClosedStrictMessage) + addresses(named);

  // What each operation left: the devices it stopped on part-way, those it had not touched yet, and how to
  // go on, in the order the devices come.
  std::vector<std::string> operations;
  for (const Described& d : described)
    if (std::find(operations.begin(), operations.end(), d.operation.name) == operations.end())
      operations.push_back(d.operation.name);
  for (const std::string& name : operations) {
    std::vector<std::int16_t> all;
    bool repeatable = true;
    for (const bool touched : {true, false}) {
      std::vector<std::int16_t> these;
      for (const Described& d : described) {
        if (d.operation.name != name || d.operation.touched != touched) continue;
        these.push_back(d.dev);
        repeatable = repeatable && d.operation.repeatable;
      }
      if (these.empty()) continue;
      all.insert(all.end(), these.begin(), these.end());
      const bool one = these.size() == 1;
      text += "\n\n" + name + (touched ? " stopped part-way: " : " stopped before it changed anything: ") +
              (one ? "the device " : "the devices ") + addresses(these) + (one ? " is" : " are") +
              (touched ? " off-line and muted, and may hold part of the change." : " off-line and untouched.");
    }
    const std::string which = all.size() == 1 ? "the device" : "each device";
    text += "\n\nThe PC keeps its settings of " + which + " from before " + InSentence(name) + ". To go on, connect " +
            which +
            " with \"Load current settings to Device\" to give it those settings again, or with \"Read current "
            "settings from Device\" to take what it holds" +
            (repeatable ? ", then repeat " + InSentence(name) + "." : ".");
  }
  return text;
}

void StrictFailureReport::Tell() {
  if (!outer_ || told_ || own_.empty()) return;
  told_ = true;
  std::string text = Text();
  if (!note_.empty()) text += "\n\n" + std::exchange(note_, {});
  const auto own = std::find_if(described_.begin(), described_.end(), [this](const Described& d) {
    return !d.operation.ownText.empty() && Failed(d.dev);
  });
  const bool ownMessage = own != described_.end();
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show(text, ownMessage ? own->operation.ownTitle : std::string(kCommProblemTitle),
                            ui::MsgButtons::OK, ownMessage ? ui::MsgIcon::Critical : ui::MsgIcon::Exclamation);
  }
}

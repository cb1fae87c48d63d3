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

// What `operation` left on a device, in the two parts of its sentence: the devices are named between
// them ("... stopped part-way: " the device 127.0.0.2 " is off-line and ...").
std::pair<std::string, std::string> LeftState(const FailedOperation& operation) {
  switch (operation.at) {
    case FailedFrame::Change:
      return {" stopped part-way: ", " off-line and " + operation.partWay + "."};
    case FailedFrame::LastCommand:
      return {" stopped at its last command: ", " off-line and " + operation.whole + "."};
    case FailedFrame::FirstMute:
      return {" stopped at the mute it starts with: ", " off-line and may be muted, but untouched otherwise."};
    default:
      return {" stopped before it changed anything: ", " off-line and untouched."};
  }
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
  if (operation.at == FailedFrame::None) return;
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

  // What each operation left: the devices it stopped on at each kind of frame, and how to go on, in the
  // order the devices come.
  std::vector<std::string> operations;
  for (const Described& d : described)
    if (std::find(operations.begin(), operations.end(), d.operation.name) == operations.end())
      operations.push_back(d.operation.name);
  for (const std::string& name : operations) {
    // Devices left alike share one sentence: the frame that failed, then the words for what it left.
    std::vector<std::pair<std::pair<std::string, std::string>, std::vector<std::int16_t>>> left;
    std::vector<std::int16_t> all;
    bool repeatable = true;
    for (const FailedFrame at :
         {FailedFrame::Change, FailedFrame::LastCommand, FailedFrame::FirstMute, FailedFrame::BeforeChange}) {
      for (const Described& d : described) {
        if (d.operation.name != name || d.operation.at != at) continue;
        const auto state = LeftState(d.operation);
        auto same = std::find_if(left.begin(), left.end(), [&](const auto& l) { return l.first == state; });
        if (same == left.end()) same = left.insert(left.end(), {state, {}});
        same->second.push_back(d.dev);
        all.push_back(d.dev);
        repeatable = repeatable && d.operation.repeatable;
      }
    }
    for (const auto& [state, these] : left) {
      const bool one = these.size() == 1;
      text += "\n\n" + name + state.first + (one ? "the device " : "the devices ") + addresses(these) +
              (one ? " is" : " are") + state.second;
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
  const std::string title = ownMessage ? own->operation.ownTitle : std::string(kCommProblemTitle);
  // An operation's own message is an error; the senders' words keep their warning, under their own title.
  const bool ownError = ownMessage && title != kCommProblemTitle;
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show(text, title, ui::MsgButtons::OK,
                            ownError ? ui::MsgIcon::Critical : ui::MsgIcon::Exclamation);
  }
}

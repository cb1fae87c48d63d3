// Timers on the virtual clock: intervals, re-arming, no re-entry, stopping on unload, ticks inside
// message boxes and modal dialogs, and the clock stopped for good.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"
#include "ui/timer.h"

namespace ui {
namespace {

class TimerForm : public Form {
 public:
  explicit TimerForm(Services s) : Form("TimerForm", s) {}
  Timer TimerFIR{*this, "TimerFIR"};
  ControlArray<Timer> Timer1{*this, "Timer1"};
};

class DialogForm : public Form {
 public:
  explicit DialogForm(Services s) : Form("DialogForm", s) {}
  CommandButton Close{*this, "Close"};
  int loads = 0;
  void Form_Load() override { ++loads; }
};

TEST(VirtualClockTest, FiresDueTimersInTimeOrder) {
  VirtualClock clock;
  std::vector<std::string> fired;
  clock.StartTimer(30, [&] { fired.push_back(std::string("a") + std::to_string(clock.NowMs())); });
  clock.StartTimer(20, [&] { fired.push_back(std::string("b") + std::to_string(clock.NowMs())); });
  clock.Advance(60);
  EXPECT_EQ(fired, (std::vector<std::string>{"b20", "a30", "b40", "a60", "b60"}));
  EXPECT_EQ(clock.NowMs(), 60);
  EXPECT_EQ(clock.NextDueMs(), 80);
}

// Stopped for good from inside a tick (the program ending): no timer ticks again in that Advance or a
// later one, a form's timer re-armed afterwards included.
TEST(VirtualClockTest, StoppedForGoodNothingTicksAgain) {
  HeadlessServices hs;
  TimerForm form{hs.Services()};
  VirtualClock& clock = hs.clock;
  int ticks = 0, others = 0;
  clock.StartTimer(10, [&] { ++others; });
  clock.StartTimer(10, [&] {
    if (++ticks == 2) clock.StopForGood();
  });
  clock.Advance(100);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(others, 2);
  EXPECT_EQ(clock.ActiveTimers(), 0);
  form.Show();
  form.TimerFIR.SetInterval(10);
  clock.StartTimer(10, [&] { ++others; });
  clock.Advance(100);
  EXPECT_EQ(form.TimerFIR.Ticks(), 0);
  EXPECT_EQ(others, 2);
  EXPECT_EQ(clock.NextDueMs(), -1);
}

class TimerTest : public ::testing::Test {
 protected:
  HeadlessServices hs;
  TimerForm form{hs.Services()};
};

TEST_F(TimerTest, IntervalZeroNeverTicksAndWritingIntervalRearms) {
  int ticks = 0;
  form.TimerFIR.Tick = [&](int) { ++ticks; };
  form.Load();
  hs.clock.Advance(10000);
  EXPECT_EQ(ticks, 0);

  form.TimerFIR.SetInterval(100);
  hs.clock.Advance(60);
  form.TimerFIR.SetInterval(100);  // re-armed: the next tick is 100 ms after this write
  hs.clock.Advance(99);
  EXPECT_EQ(ticks, 0);
  hs.clock.Advance(1);
  EXPECT_EQ(ticks, 1);

  form.TimerFIR.SetEnabled(false);
  hs.clock.Advance(1000);
  EXPECT_EQ(ticks, 1);
  form.TimerFIR.SetEnabled(true);
  hs.clock.Advance(250);
  EXPECT_EQ(ticks, 3);
  form.TimerFIR.SetInterval(0);
  hs.clock.Advance(1000);
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTest, SparseArrayElementGetsItsIndexAndUnloadStops) {
  std::vector<int> got;
  form.Timer1.Add(35).Tick = [&](int Index) { got.push_back(Index); };
  form.Timer1[35].SetInterval(50);
  hs.clock.Advance(500);  // not loaded yet: no ticks
  EXPECT_TRUE(got.empty());
  form.Load();
  hs.clock.Advance(100);
  EXPECT_EQ(got, (std::vector<int>{35, 35}));
  EXPECT_TRUE(form.Unload());
  EXPECT_FALSE(form.Timer1[35].Running());
  hs.clock.Advance(1000);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(hs.clock.ActiveTimers(), 0);
}

TEST_F(TimerTest, ATickMayRemoveItsOwnTimer) {
  std::vector<int> got;
  form.Timer1.Wire([&](Timer& t) {
    t.Tick = [&, name = std::string("Timer1")](int Index) {
      got.push_back(Index);
      form.Timer1.Remove(Index);
      got.push_back(static_cast<int>(name.size()));  // the handler's own state is still there
    };
  });
  form.Timer1.Add(35).SetInterval(100);
  form.Timer1.Add(36).SetInterval(100);
  form.Load();
  hs.clock.Advance(300);
  EXPECT_EQ(got, (std::vector<int>{35, 6, 36, 6}));
  EXPECT_EQ(form.Timer1.Count(), 0);
  EXPECT_EQ(hs.clock.ActiveTimers(), 0);
}

TEST_F(TimerTest, TicksInsideAMessageBoxWithoutReentry) {
  int meterTicks = 0, firTicks = 0;
  form.Timer1.Add(35).SetInterval(100);
  form.Timer1[35].Tick = [&](int) { ++meterTicks; };
  form.TimerFIR.SetInterval(300);
  form.TimerFIR.Tick = [&](int) {
    ++firTicks;
    // The box stays open for two seconds of virtual time.
    hs.messages.QueueAnswer(MsgResult::OK, [&] { hs.clock.Advance(2000); });
    hs.messages.Show("  Incorrect value", "Warning", MsgButtons::OK, MsgIcon::None);
  };
  form.Load();
  hs.clock.Advance(300);
  // The FIR tick at 300 opened the box; inside it the meter timer went on ticking while the FIR
  // timer's own ticks were skipped.
  EXPECT_EQ(firTicks, 1);
  EXPECT_EQ(meterTicks, 23);  // 100 and 200 before the box, 300 .. 2300 inside it
  EXPECT_EQ(hs.clock.NowMs(), 2300);
  EXPECT_EQ(hs.messages.Count(), 1);
  hs.clock.Advance(300);
  EXPECT_EQ(firTicks, 2);
}

TEST_F(TimerTest, TicksInsideAModalDialogAndTheCallerWaits) {
  DialogForm dialog{hs.Services()};
  int ticks = 0;
  form.TimerFIR.SetInterval(100);
  form.TimerFIR.Tick = [&](int) { ++ticks; };
  form.Load();
  std::vector<std::string> order;
  dialog.Close.Click = [&](int) { dialog.Unload(); };
  hs.forms.QueueModal([&](Form& f) {
    order.push_back("inside " + f.Name() + (f.IsModal() ? " modal" : ""));
    hs.clock.Advance(1000);
    dialog.Close.UserClick();
  });
  dialog.Show(ShowMode::Modal);
  order.push_back("after");
  EXPECT_EQ(order, (std::vector<std::string>{"inside DialogForm modal", "after"}));
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(dialog.loads, 1);
  EXPECT_FALSE(dialog.Loaded());
  ASSERT_EQ(hs.forms.Modals().size(), 1u);
  EXPECT_FALSE(hs.forms.Modals()[0].leftOpen);
}

}  // namespace
}  // namespace ui

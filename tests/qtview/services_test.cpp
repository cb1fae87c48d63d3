// The Qt services: filters, text conversion, address order, message and input boxes, the event poster.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>
#include <QWidget>
#include <chrono>
#include <thread>

#include "qt_app.h"
#include "qtview/dialogs.h"
#include "qtview/event_poster.h"
#include "qtview/qt_clock.h"
#include "qtview/file_filters.h"
#include "qtview/system_services.h"
#include "qtview/text.h"

namespace {

// Fixture for the tests that need widgets, the event loop or the screen. The application is made
// sure of once, before the first of these tests, and each test then builds its own service, so no
// service state passes from one to the next. The plain TEST cases check conversions and the
// network service without asking for an application.
class QtServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qtview_test::EnsureApplication(); }
};

TEST(FileFilters, DescriptionsWithTheirOwnPatternShowThePatternThatApplies) {
  // The two patterns differ only in case, so the result tells them apart: the one after the bar is
  // used for matching, and it also replaces the one in the label's brackets.
  const auto filters = qtview::ParseFileFilter("file preset (*.ChF)|*.chF");
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].label, QStringLiteral("file preset (*.chF)"));
  EXPECT_EQ(filters[0].patterns, QStringList{QStringLiteral("*.chF")});
  EXPECT_EQ(filters[0].defaultSuffix, QStringLiteral("chF"));
}

TEST(FileFilters, SeveralPairsKeepTheirOrderAndPatternLists) {
  // Bars separate alternating labels and patterns, so six parts make three filters. "All" has no
  // pattern in its label, so its list is appended, with the semicolon turned into a space. The
  // default suffix comes from the first pattern in the list, here "a" from "*.a".
  const auto filters = qtview::ParseFileFilter("FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|All|*.a;*.b");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].label, QStringLiteral("FIR (*.txt)"));
  EXPECT_EQ(filters[1].label, QStringLiteral("FIR (*.csv)"));
  EXPECT_EQ(filters[2].label, QStringLiteral("All (*.a *.b)"));
  EXPECT_EQ(filters[2].patterns.size(), 2);
  EXPECT_EQ(filters[2].defaultSuffix, QStringLiteral("a"));
}

TEST(FileFilters, EmptyOrBrokenFiltersFallBackToAllFiles) {
  // Four ways to have no usable pair: nothing at all, a label without a bar, a label with an empty
  // pattern, and both parts empty. Each must still give one filter, so a file dialog has something
  // to offer, and no suffix, since "*" names none.
  for (const char* text : {"", "no pattern", "desc|", "|"}) {
    const auto filters = qtview::ParseFileFilter(text);
    ASSERT_EQ(filters.size(), 1u) << text;
    EXPECT_EQ(filters[0].patterns, QStringList{QStringLiteral("*")}) << text;
    EXPECT_TRUE(filters[0].defaultSuffix.isEmpty()) << text;
  }
}

TEST(AnsiText, RoundTripsEveryDefinedByte) {
  std::string all;
  // Starts at 1 because FromAnsi drops NULs, which therefore cannot make the round trip. The
  // counter is an int, as a char could not reach the end value of 256.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(qtview::ToAnsi(qtview::FromAnsi(all)), all);
}

TEST(AnsiText, MapsTheCodePageCharacters) {
  EXPECT_EQ(qtview::FromAnsi("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(qtview::FromAnsi("caf\xE9"), QStringLiteral("caf\u00E9"));
  // NULs are not shown: a device's unset name is no name, and the text around one stays.
  EXPECT_EQ(qtview::FromAnsi(std::string("InA\0\0\0", 6)), QStringLiteral("InA"));
  EXPECT_EQ(qtview::FromAnsi(std::string(6, '\0')), QString());
  // The length is passed because building from the literal alone would stop at the first NUL. The
  // 11 bytes are 4 for "Dev ", 2 NULs, 4 for " off" and 1 for 0x80. Only the NULs go, so the
  // spaces from either side of them end up next to each other.
  EXPECT_EQ(qtview::FromAnsi(std::string("Dev \0\0 off\x80", 11)), QStringLiteral("Dev  off\u20AC"));
  // A character outside the code page becomes a question mark rather than vanishing.
  EXPECT_EQ(qtview::ToAnsi(QStringLiteral("\u4E2D")), "?");
  EXPECT_EQ(qtview::ToAnsi(QString(QChar(0x2122))), "\x99");
}

TEST(LocalAddresses, NonLoopbackFirstEachOnceLoopbackAloneWhenNothingElse) {
  struct Case {
    const char* name;
    std::vector<std::string> found;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nothing found", {}, {"127.0.0.1"}},
      {"loopback only", {"127.0.0.1"}, {"127.0.0.1"}},
      {"loopback listed first", {"127.0.0.1", "192.168.1.5"}, {"192.168.1.5", "127.0.0.1"}},
      {"duplicates", {"10.0.0.2", "10.0.0.2", "127.0.0.1"}, {"10.0.0.2", "127.0.0.1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(qtview::OrderAddresses(c.found), c.expected) << c.name;
}

TEST(LocalAddresses, TheMachineGivesAtLeastOneDottedAddress) {
  qtview::PosixNetworkService network;
  const auto addresses = network.LocalIPv4Addresses();
  ASSERT_FALSE(addresses.empty());
  // The addresses depend on the machine running the test, so only their form is checked: three
  // dots, as in four-part notation.
  for (const auto& a : addresses) EXPECT_EQ(std::count(a.begin(), a.end(), '.'), 3) << a;
}

TEST(MessageBoxMapping, EveryButtonSetAnswersWithItsOwnButtonsAndCancelsToItsEscape) {
  using B = ui::MsgButtons;
  using R = ui::MsgResult;
  struct Case {
    B buttons;
    QMessageBox::StandardButton pressed;
    R expected;
  };
  // NoButton stands for a box closed without a click, and the answer then depends on the set: OK
  // for a lone OK, No for YesNo, Abort for AbortRetryIgnore, and Cancel where the set has one.
  const Case cases[] = {
      {B::OK, QMessageBox::Ok, R::OK},
      {B::OK, QMessageBox::NoButton, R::OK},
      {B::OKCancel, QMessageBox::Cancel, R::Cancel},
      {B::OKCancel, QMessageBox::NoButton, R::Cancel},
      {B::YesNo, QMessageBox::Yes, R::Yes},
      {B::YesNo, QMessageBox::No, R::No},
      {B::YesNo, QMessageBox::NoButton, R::No},
      {B::YesNoCancel, QMessageBox::NoButton, R::Cancel},
      {B::AbortRetryIgnore, QMessageBox::Ignore, R::Ignore},
      {B::AbortRetryIgnore, QMessageBox::NoButton, R::Abort},
      {B::RetryCancel, QMessageBox::Retry, R::Retry},
      {B::YesNo, QMessageBox::Ok, R::No},  // a button outside the set counts as the escape
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qtview::ResultFor(c.pressed, c.buttons), c.expected)
        << static_cast<int>(c.buttons) << " " << static_cast<int>(c.pressed);
  }
  EXPECT_EQ(qtview::IconFor(ui::MsgIcon::Exclamation), QMessageBox::Warning);
  EXPECT_EQ(qtview::IconFor(ui::MsgIcon::Critical), QMessageBox::Critical);
}

using qtview_test::OnNextModal;  // closes the box should a check fail inside it

TEST_F(QtServicesTest, MessageBoxShowsPlainTextAndReturnsTheClickedButton) {
  qtview::QtMessageBoxService messages;
  QString shownText;
  QString shownTitle;
  Qt::TextFormat format = Qt::AutoText;
  // The handler has to be registered before Show, which does not return until the box is closed.
  // The values are copied out here because the box cannot be relied on afterwards.
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    shownTitle = box->windowTitle();
    format = box->textFormat();
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // The caller named no default, so the first button of the set, Yes, has to be it. The cast
    // gives both sides the same pointer type for the comparison.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
    box->button(QMessageBox::No)->click();
  });
  // A line break written CR LF shows as one break, as a plain LF does.
  const auto answer =
      messages.Show("<b>Dev & Co</b>\nline 2\r\nline 3", " Error", ui::MsgButtons::YesNo, ui::MsgIcon::Information);
  EXPECT_EQ(answer, ui::MsgResult::No);
  EXPECT_EQ(shownText, QStringLiteral("<b>Dev & Co</b>\nline 2\nline 3"));
  EXPECT_EQ(shownTitle, QStringLiteral(" Error"));
  EXPECT_EQ(format, Qt::PlainText);
}

// A question whose caller names No as its default: the box's default button is No, and Enter presses it.
TEST_F(QtServicesTest, MessageBoxTakesTheDefaultTheCallerNamesAndEnterPressesIt) {
  qtview::QtMessageBoxService messages;
  EXPECT_EQ(qtview::DefaultButtonFor(ui::MsgButtons::YesNo, ui::MsgDefault::First), QMessageBox::Yes);
  EXPECT_EQ(qtview::DefaultButtonFor(ui::MsgButtons::YesNoCancel, ui::MsgDefault::Third), QMessageBox::Cancel);
  // A set with a single button has no second one, so the request falls back to OK.
  EXPECT_EQ(qtview::DefaultButtonFor(ui::MsgButtons::OK, ui::MsgDefault::Second), QMessageBox::Ok);
  bool noIsDefault = false;
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    noIsDefault = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
    // The key goes to the box and not to a button, so the box's own default decides what is
    // pressed.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(messages.Show("Remove Group: Stage\nAre you sure ? ", "Remove Group", ui::MsgButtons::YesNo,
                          ui::MsgIcon::None, ui::MsgDefault::Second),
            ui::MsgResult::No);
  // The answer alone would not prove the default, since No is also what a YesNo box gives when
  // closed without a click.
  EXPECT_TRUE(noIsDefault);
}

TEST_F(QtServicesTest, MessageBoxClosedWithEscapeGivesTheCancelAnswer) {
  qtview::QtMessageBoxService messages;
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->reject();
  });
  EXPECT_EQ(messages.Show("Sure?", "EQ Flat", ui::MsgButtons::YesNoCancel, ui::MsgIcon::None), ui::MsgResult::Cancel);
}

TEST_F(QtServicesTest, InputBoxReturnsTheTypedTextOrEmptyWhenCancelled) {
  qtview::QtInputBoxService inputs;
  OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textValue(), QStringLiteral("old"));
    // Plain text on every label makes the prompt's <i> tags appear as typed instead of as italics.
    for (QLabel* label : dialog->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    dialog->setTextValue(QStringLiteral("caf\u00E9"));
    dialog->accept();
  });
  EXPECT_EQ(inputs.Ask("<i>Name</i>", "Device name", "old"), "caf\xE9");
  OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
  });
  // Cancelling gives an empty string, not the starting text "old".
  EXPECT_EQ(inputs.Ask("Name", "Device name", "old"), "");
}

TEST_F(QtServicesTest, EventPosterRunsCallbacksInOrderOneAtATime) {
  qtview::QtEventPoster poster;
  std::vector<int> order;
  int depth = 0;
  int deepest = 0;
  auto record = [&](int n) {
    // n is copied because the parameter is gone by the time the callback runs; the rest is
    // captured by reference and outlives the loop below.
    return [&, n] {
      ++depth;
      deepest = std::max(deepest, depth);
      order.push_back(n);
      if (n == 1) {
        // A nested loop inside the first callback (as a message box runs) must not start the next one.
        poster.Post([&] { order.push_back(3); });
        QApplication::processEvents();
        order.push_back(10);
      }
      --depth;
    };
  };
  poster.Post(record(1));
  // Posts from a second thread. Joining before any events are processed fixes the queue as 1, then
  // 2. The order vector has no lock, so the test relies on callbacks running on the thread that
  // processes events.
  std::thread worker([&] { poster.Post(record(2)); });
  worker.join();
  while (order.size() < 4) QApplication::processEvents();
  EXPECT_EQ(deepest, 1);
  // Callback 1 adds 1, posts 3, runs its nested loop and adds 10; then 2 runs, then 3. Had the
  // nested loop started a callback, 2 or 3 would stand before 10. Callback 3 does not touch the
  // depth, so only this order covers it.
  EXPECT_EQ(order, (std::vector<int>{1, 10, 2, 3}));
}

// A callback waiting for a paint runs after the next paint, and the fallback for a paint that does not
// come ends with it: left running, it would end the next wait before that one's paint.
TEST_F(QtServicesTest, EventPosterRunsAfterThePaintAndStopsItsFallback) {
  qtview::QtEventPoster poster;
  QWidget widget;
  widget.resize(40, 30);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QApplication::processEvents();  // its first paint
  int ran = 0;
  poster.PostAfterPaint([&] { ++ran; });
  while (!poster.PaintFallbackActive() && ran == 0) QApplication::processEvents();  // the watch is on
  // The loop above also ends if the callback has already run, which would mean it did not wait for
  // a paint.
  ASSERT_EQ(ran, 0);
  // repaint() paints before it returns, so the fallback must already be off on the next line, with
  // no events processed in between. The callback itself may still be pending, hence the final
  // loop.
  widget.repaint();
  EXPECT_FALSE(poster.PaintFallbackActive());
  while (ran == 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

TEST_F(QtServicesTest, ScreenAndLocaleAnswer) {
  qtview::QtScreenService screen;
  const auto info = screen.Screen();
  EXPECT_GT(info.dpi, 0);
  EXPECT_GT(info.widthPx, 0);
  EXPECT_GT(info.heightPx, 0);
  qtview::QtLocaleService locale;
  const char sep = locale.DecimalSeparator();
  EXPECT_TRUE(sep == '.' || sep == ',');
}

}  // namespace

namespace {

TEST_F(QtServicesTest, ClockTicksFromTheEventLoopAndStopsFromInsideItsTick) {
  qtview::QtClock clock;
  int ticks = 0;
  qtview::QtClock::TimerId id = 0;
  // The callback reads id by reference. This works because ticks come from the event loop, after
  // StartTimer has returned and id is set.
  id = clock.StartTimer(1, [&] {
    if (++ticks == 3) clock.StopTimer(id);
  });
  while (clock.ActiveTimers() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(ticks, 3);
  // The clock follows real time: after a sleep of 20 ms it reads at least 20 ms later.
  const auto before = clock.NowMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(clock.NowMs() - before, 20);
  clock.StopTimer(id);  // stopping twice is harmless
  clock.StopTimer(999);
}

// Stopped for good from inside a tick (the program ending): every timer stops, and one started later is
// never armed.
TEST_F(QtServicesTest, ClockStoppedForGoodTicksNoMore) {
  qtview::QtClock clock;
  int ticks = 0, others = 0;
  clock.StartTimer(1, [&] { ++others; });
  clock.StartTimer(1, [&] {
    if (++ticks == 2) clock.StopForGood();
  });
  while (clock.ActiveTimers() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(ticks, 2);
  const int othersThen = others;
  // A stopped clock still hands out a positive id, so callers need no special case, but the timer
  // does not count as active.
  EXPECT_GT(clock.StartTimer(1, [&] { ++others; }), 0);
  EXPECT_EQ(clock.ActiveTimers(), 0);
  bool later = false;  // a timer of Qt's own, due after the one started would have been
  QTimer::singleShot(20, [&] { later = true; });
  while (!later) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Both the earlier timer and the late one add to this counter, so one comparison shows that
  // neither ticked after the stop.
  EXPECT_EQ(others, othersThen);
}

TEST_F(QtServicesTest, ClockDoesNotReenterATickThatRunsANestedLoop) {
  qtview::QtClock clock;
  int depth = 0;
  int deepest = 0;
  int ticks = 0;
  qtview::QtClock::TimerId id = 0;
  id = clock.StartTimer(1, [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    if (++ticks == 1) {
      QEventLoop nested;  // as a message box opened inside the tick
      // The nested loop lasts 30 ms while the timer is due every 1 ms, so there is ample chance
      // for a second tick to start inside the first.
      QTimer::singleShot(30, &nested, &QEventLoop::quit);
      nested.exec();
    } else {
      clock.StopTimer(id);
    }
    --depth;
  });
  while (clock.ActiveTimers() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // This is the check that catches re-entry: a tick inside the nested loop would also stop the
  // timer at a count of 2, but with a depth of 2.
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(ticks, 2);
}

}  // namespace

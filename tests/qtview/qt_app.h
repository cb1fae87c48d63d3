#pragma once
// One Qt application for the whole test binary, on the offscreen platform so no display is needed, and
// checks run from the event loop while a modal box or popup menu is open.

#include <QApplication>
#include <functional>

class QWidget;

namespace qtview_test {

QApplication& EnsureApplication();

// Closes every popup menu and modal window still open (a dialog is rejected, a form window closed).
void CloseWhatIsLeftOpen();

// Runs `check` from the event loop as soon as the next modal run or popup has started, then closes
// whatever is still open: an ASSERT that ends the check early fails the test instead of leaving the box
// open until the suite's time-out.
void InsideNextModal(std::function<void()> check);

// The same with the modal window that is open then; fails, and closes everything, when none is.
void OnNextModal(std::function<void(QWidget*)> check);

}  // namespace qtview_test

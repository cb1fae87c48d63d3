#pragma once
// One Qt application for the whole test binary, on the offscreen platform so no display is needed.

#include <QApplication>

namespace qtview_test {

QApplication& EnsureApplication();

}  // namespace qtview_test

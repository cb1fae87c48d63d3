/*
 * Shows the toolkit's modal requests as Qt dialogs and turns the outcome back into the toolkit's
 * own values. A message box maps its button set, icon and default button to Qt, runs, and passes
 * the pressed button through ResultFor. Texts go in through FromAnsi and an entered text comes
 * back through ToAnsi; file paths use FromPath and ToPath. Each call builds its dialog on the
 * stack and blocks in exec until the user answers, so nothing is kept between calls.
 */
#include "qtview/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

#include "qtview/file_filters.h"
#include "qtview/text.h"

namespace qtview {
namespace {

// Looked up at each call, so a dialog belongs to the window active at that moment; with none
// active it is null and the dialog has no parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// The window icon, the minimise, maximise and close buttons and the margins of a title bar.
constexpr int kTitleBarFurniture = 4 * 28 + 24;

// The button a box gives when it is closed with Escape or the title bar.
QMessageBox::StandardButton EscapeButtonFor(ui::MsgButtons buttons) {
  // Each case must name a button that its set contains: ResultFor puts this button in place of a
  // foreign one without checking it again.
  switch (buttons) {
    case ui::MsgButtons::OK: return QMessageBox::Ok;
    case ui::MsgButtons::OKCancel: return QMessageBox::Cancel;
    case ui::MsgButtons::AbortRetryIgnore: return QMessageBox::Abort;
    case ui::MsgButtons::YesNoCancel: return QMessageBox::Cancel;
    case ui::MsgButtons::YesNo: return QMessageBox::No;
    case ui::MsgButtons::RetryCancel: return QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// The inverse of the switch in ResultFor; an answer added to one needs its case in the other.
QMessageBox::StandardButton StandardButtonOf(ui::MsgResult result) {
  switch (result) {
    case ui::MsgResult::OK: return QMessageBox::Ok;
    case ui::MsgResult::Cancel: return QMessageBox::Cancel;
    case ui::MsgResult::Abort: return QMessageBox::Abort;
    case ui::MsgResult::Retry: return QMessageBox::Retry;
    case ui::MsgResult::Ignore: return QMessageBox::Ignore;
    case ui::MsgResult::Yes: return QMessageBox::Yes;
    case ui::MsgResult::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

}  // namespace

QMessageBox::StandardButton DefaultButtonFor(ui::MsgButtons buttons, ui::MsgDefault defaultButton) {
  return StandardButtonOf(ui::DefaultButtonOf(buttons, defaultButton));
}

// Bold is set before measuring because bold glyphs are usually wider. The furniture adds 4 * 28 +
// 24 = 136, so a title 200 pixels wide gives 336.
int TitleBarWidth(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarFurniture;
}

QMessageBox::StandardButtons ButtonsFor(ui::MsgButtons buttons) {
  QMessageBox::StandardButtons all;
  for (const ui::MsgResult b : ui::ButtonsOf(buttons)) all |= StandardButtonOf(b);
  return all;
}

QMessageBox::Icon IconFor(ui::MsgIcon icon) {
  switch (icon) {
    case ui::MsgIcon::None: return QMessageBox::NoIcon;
    case ui::MsgIcon::Critical: return QMessageBox::Critical;
    case ui::MsgIcon::Question: return QMessageBox::Question;
    case ui::MsgIcon::Exclamation: return QMessageBox::Warning;
    case ui::MsgIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

ui::MsgResult ResultFor(QMessageBox::StandardButton pressed, ui::MsgButtons buttons) {
  // NoButton has no bits set, so it is in no set and takes this path too: a YesNo box closed
  // without a button becomes No.
  if (!(ButtonsFor(buttons) & pressed)) pressed = EscapeButtonFor(buttons);
  switch (pressed) {
    case QMessageBox::Ok: return ui::MsgResult::OK;
    case QMessageBox::Cancel: return ui::MsgResult::Cancel;
    case QMessageBox::Abort: return ui::MsgResult::Abort;
    case QMessageBox::Retry: return ui::MsgResult::Retry;
    case QMessageBox::Ignore: return ui::MsgResult::Ignore;
    case QMessageBox::Yes: return ui::MsgResult::Yes;
    case QMessageBox::No: return ui::MsgResult::No;
    default: return ui::MsgResult::Cancel;
  }
}

ui::MsgResult QtMessageBoxService::Present(const std::string& text, const std::string& title,
                                           ui::MsgButtons buttons, ui::MsgIcon icon, ui::MsgDefault defaultButton) {
  // Texts break their lines with CR LF; the box breaks at the LF alone.
  QString shown = FromAnsi(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(IconFor(icon), FromAnsi(title), shown, ButtonsFor(buttons), DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(DefaultButtonFor(buttons, defaultButton));
  box.setEscapeButton(EscapeButtonFor(buttons));
  // The box sizes itself to its text and buttons when it opens; a spacer across its grid keeps it from
  // becoming narrower than its title.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // The spacer takes a new row below the existing ones and spans all columns, so its width bears
    // on the whole box while its height of 0 adds no spacer height. The grid owns it from here on.
    grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  const auto pressed = clicked != nullptr ? box.standardButton(clicked) : QMessageBox::NoButton;
  return ResultFor(pressed, buttons);
}

std::string QtInputBoxService::Ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) {
  QInputDialog dialog(DialogParent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(FromAnsi(title));
  dialog.setLabelText(FromAnsi(prompt));
  dialog.setTextValue(FromAnsi(defaultText));
  // QInputDialog has no text format setting of its own, so its labels are reached as children,
  // after setLabelText has provided one.
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  // A cancelled prompt and an empty text confirmed with OK look the same to the caller.
  if (dialog.exec() != QDialog::Accepted) return {};
  return ToAnsi(dialog.textValue());
}

std::optional<std::string> QtFileDialogService::Choose(const ui::FileDialogRequest& request) {
  // Declared before the dialog because the filterSelected handler below holds a reference to it.
  // It has at least one entry, so index 0 is valid.
  const auto filters = ParseFileFilter(request.filter);
  QFileDialog dialog(DialogParent(), FromAnsi(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(NameFilterLabels(filters));
  // filterIndex counts from 1: with three filters, 2 picks element 1, while 0 or 4 falls back to
  // element 0.
  const std::size_t chosenFilter =
      request.filterIndex >= 1 && static_cast<std::size_t>(request.filterIndex) <= filters.size()
          ? static_cast<std::size_t>(request.filterIndex - 1)
          : 0;
  dialog.selectNameFilter(filters[chosenFilter].label);
  dialog.setDefaultSuffix(filters[chosenFilter].defaultSuffix);
  // The suffix is added to a name typed without one, so it has to follow the filter when the user
  // switches it.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& label) {
    for (const auto& f : filters) {
      if (f.label == label) dialog.setDefaultSuffix(f.defaultSuffix);
    }
  });
  // A folder that does not exist is passed over, leaving the dialog its own starting directory.
  if (!request.initialFolder.empty() && QDir(FromPath(request.initialFolder)).exists()) {
    dialog.setDirectory(FromPath(request.initialFolder));
  }
  if (!request.fileName.empty()) dialog.selectFile(FromPath(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // Qt reports paths with forward slashes; the caller gets the platform's separators.
  return ToPath(QDir::toNativeSeparators(chosen.front()));
}

}  // namespace qtview

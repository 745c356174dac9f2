/*
 * Implements TPrompts with Qt's modal dialogs: each one is parented to Parent, and the boxes take
 * the application title as their caption. Each picker and the input box write their in/out
 * argument only when the user accepts, so a cancelled prompt leaves the caller's value as it was.
 * Progress runs its own event loop inside a progress dialog and polls the caller's job from a
 * timer until the job ends or the user cancels.
 */
#include "UPrompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

namespace {
QString Title() { return QString::fromLatin1(ApplicationTitle); }
}  // namespace

void TQtPrompts::MessageBox(const QString& text) {
  // Built on the stack and run with exec, which returns only once the user presses OK.
  QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, Parent);
  box.exec();
}

void TQtPrompts::Information(const QString& text) {
  QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Ok, Parent);
  box.exec();
}

bool TQtPrompts::Confirm(const QString& text) {
  QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, Parent);
  // With Yes as the default, pressing Enter answers Yes.
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void TQtPrompts::ErrorBox(const QString& message) {
  QMessageBox::critical(Parent, Title(), message, QMessageBox::Ok);
}

bool TQtPrompts::InputBox(const QString& caption, const QString& prompt, QString& text) {
  bool ok = false;
  // On Cancel, ok stays false and text keeps the proposed value.
  const QString entered = QInputDialog::getText(Parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = entered;
  return ok;
}

bool TQtPrompts::OpenFile(const TFileDialogSpec& spec, QString& fileName) {
  const QString chosen = QFileDialog::getOpenFileName(Parent, spec.Caption, fileName, spec.Filter);
  // The dialog returns an empty name when the user cancels.
  if (chosen.isEmpty()) return false;
  fileName = chosen;
  return true;
}

bool TQtPrompts::SaveFile(const TFileDialogSpec& spec, QString& fileName) {
  QFileDialog dialog(Parent, spec.Caption, fileName, spec.Filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!spec.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(spec.DefaultSuffix);
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

bool TQtPrompts::SelectFolder(const QString& caption, const QString& root, QString& folder) {
  // With no folder to preselect, the dialog opens at root.
  QFileDialog dialog(Parent, caption, folder.isEmpty() ? root : folder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  folder = dialog.selectedFiles().constFirst();
  return true;
}

int TQtPrompts::ExecDialog(QDialog& dialog) { return dialog.exec(); }

// fromUserInput also takes a bare host name or a local path, not only a full URL.
void TQtPrompts::OpenUrl(const QString& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); }

bool TQtPrompts::Progress(const QString& caption, const std::function<bool(QString& text)>& poll) {
  QString text;
  // A job already ended at the first poll returns before any dialog is built, so no box flashes
  // up.
  if (poll(text)) return true;
  // A range of 0 to 0 shows a busy bar, because the job gives no fraction done.
  QProgressDialog dialog(text, QStringLiteral("Cancel"), 0, 0, Parent);
  dialog.setWindowTitle(caption);
  dialog.setMinimumDuration(0);
  // With autoClose and autoReset off, the dialog closes only through accept or Cancel.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  bool ended = false;
  QTimer timer;
  // Because dialog is the context object, this slot stops with the dialog. Accepting the dialog
  // ends exec with ended true, while Cancel ends it with the last poll's result, which is false.
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
    ended = poll(text);
    dialog.setLabelText(text);
    if (ended) dialog.accept();
  });
  timer.start(50);
  dialog.exec();
  return ended;
}

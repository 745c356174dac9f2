/*
 * Records every prompt the window raises into Calls and answers it from per-kind queues the test
 * fills, one entry per question. Take is the one way into those queues: it pops the front answer
 * and runs its WhileOpen hook before returning it. Modal dialogs and progress boxes run in place
 * while the window's events turn, each fed from its own queue of dialog actions or cancel rules.
 */
#include "TScriptedPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

std::vector<TPromptCall> TScriptedPrompts::CallsOf(const QString& kind) const {
  std::vector<TPromptCall> calls;
  for (const TPromptCall& call : Calls) {
    if (call.Kind == kind) calls.push_back(call);
  }
  return calls;
}

QStringList TScriptedPrompts::TextsOf(const QString& kind) const {
  QStringList texts;
  for (const TPromptCall& call : CallsOf(kind)) texts.append(call.Text);
  return texts;
}

// An unscripted kind, or one whose queue is used up, yields false and leaves answer at its
// defaults, which every caller treats as the cautious answer.
bool TScriptedPrompts::Take(const QString& kind, TPromptAnswer& answer) {
  auto found = Answers.find(kind);
  if (found == Answers.end() || found->second.empty()) return false;
  answer = std::move(found->second.front());
  found->second.pop_front();
  // Runs after the entry is popped, so a hook that raises another prompt of the same kind takes
  // the next queued answer.
  if (answer.WhileOpen) answer.WhileOpen();
  return true;
}

void TScriptedPrompts::MessageBox(const QString& text) {
  // Boxes that ask nothing are only recorded; no answer is taken from any queue.
  Calls.push_back({QStringLiteral("MessageBox"), QString::fromLatin1(ApplicationTitle), text});
}

void TScriptedPrompts::Information(const QString& text) {
  Calls.push_back({QStringLiteral("Information"), QString::fromLatin1(ApplicationTitle), text});
}

bool TScriptedPrompts::Confirm(const QString& text) {
  Calls.push_back({QStringLiteral("Confirm"), QString::fromLatin1(ApplicationTitle), text});
  TPromptAnswer answer;
  // Accept is read only when an answer was taken; otherwise the result is No.
  return Take(QStringLiteral("Confirm"), answer) && answer.Accept;
}

void TScriptedPrompts::ErrorBox(const QString& message) {
  Calls.push_back({QStringLiteral("ErrorBox"), QString::fromLatin1(ApplicationTitle), message});
}

bool TScriptedPrompts::InputBox(const QString& caption, const QString& prompt, QString& text) {
  Calls.push_back({QStringLiteral("InputBox"), caption, prompt});
  TPromptAnswer answer;
  if (!Take(QStringLiteral("InputBox"), answer) || !answer.Accept) return false;
  // text changes only on an accepted answer, so a cancelled box leaves the caller's value as it
  // was.
  text = answer.Text;
  return true;
}

bool TScriptedPrompts::OpenFile(const TFileDialogSpec& spec, QString& fileName) {
  Calls.push_back(
      {QStringLiteral("OpenFile"), spec.Caption, spec.Filter, spec.Filter + QLatin1Char('|') + spec.DefaultSuffix});
  TPromptAnswer answer;
  if (!Take(QStringLiteral("OpenFile"), answer) || !answer.Accept) return false;
  fileName = answer.Text;
  return true;
}

bool TScriptedPrompts::SaveFile(const TFileDialogSpec& spec, QString& fileName) {
  // Unlike OpenFile, Text here records the file name the caller suggested, before it is replaced
  // by the answer.
  Calls.push_back(
      {QStringLiteral("SaveFile"), spec.Caption, fileName, spec.Filter + QLatin1Char('|') + spec.DefaultSuffix});
  TPromptAnswer answer;
  if (!Take(QStringLiteral("SaveFile"), answer) || !answer.Accept) return false;
  fileName = answer.Text;
  return true;
}

bool TScriptedPrompts::SelectFolder(const QString& caption, const QString& root, QString& folder) {
  Calls.push_back({QStringLiteral("SelectFolder"), caption, root, folder});
  TPromptAnswer answer;
  if (!Take(QStringLiteral("SelectFolder"), answer) || !answer.Accept) return false;
  folder = answer.Text;
  return true;
}

int TScriptedPrompts::ExecDialog(QDialog& dialog) {
  Calls.push_back({QStringLiteral("ExecDialog"), dialog.objectName(), dialog.windowTitle()});
  // Preset so that an action which hides the dialog without setting a result leaves it rejected.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  dialog.activateWindow();
  // One pass of events lets the dialog lay out and draw before the action reads or clicks it.
  QApplication::processEvents();
  if (!DialogActions.empty()) {
    TDialogAction action = std::move(DialogActions.front());
    DialogActions.pop_front();
    action(dialog);
  }
  // A dialog still open is rejected here, so nothing waits on it; an action that called accept()
  // keeps its Accepted result.
  if (dialog.isVisible()) dialog.done(QDialog::Rejected);
  return dialog.result();
}

void TScriptedPrompts::OpenUrl(const QString& url) {
  Calls.push_back({QStringLiteral("OpenUrl"), QString(), url});
}

bool TScriptedPrompts::Progress(const QString& caption, const std::function<bool(QString& text)>& poll) {
  // Without a queued rule cancelWhen stays empty and the box runs until the job ends or
  // ProgressTimeoutMs passes.
  TCancelWhen cancelWhen;
  if (!CancelWhens.empty()) {
    cancelWhen = std::move(CancelWhens.front());
    CancelWhens.pop_front();
  }
  QString text;
  ProgressPolls = 1;
  // The first poll runs before the call is recorded, so a job that ends at once leaves Text and
  // Detail equal and never enters the loop.
  bool ended = poll(text);
  Calls.push_back({QStringLiteral("Progress"), caption, text, text});
  // An index rather than a reference, since a poll that raises other prompts grows Calls and may
  // move its elements.
  const size_t call = Calls.size() - 1;
  QElapsedTimer open;
  open.start();
  while (!ended) {
    if (cancelWhen && cancelWhen(text, open.elapsed())) return false;
    if (open.elapsed() > ProgressTimeoutMs) {
      Calls[call].Detail = QStringLiteral("timed out");
      return false;
    }
    // The window's events in the meantime, as under a modal box.
    QEventLoop wait;
    // Each wait is about 50 ms, so with the default bound of 60000 ms the box polls roughly 1200
    // times at most.
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
    ++ProgressPolls;
    ended = poll(text);
    Calls[call].Detail = text;
  }
  return true;
}

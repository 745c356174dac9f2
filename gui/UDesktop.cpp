// Platform programs: ping in a window of its own, a page in the browser.

#include "UDesktop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "UPingCommand.h"
#include "UUserGuide.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

bool StartPingWindow(const std::string& host, std::string& error) {
  // The host reaches ping as one argument; a text that could be read as an
  // option or split into several words is refused.
  if (!IsPlainHost(host)) {
    error = "Cannot ping \"" + host + "\": not a host name or address.";
    return false;
  }
#ifdef _WIN32
  const std::wstring parameters(host.begin(), host.end());
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", L"ping.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32; 32 or less is its error code, which goes
  // into the message.
  if (started <= 32) {
    error = "Cannot start ping.exe (error " + std::to_string(started) + ").";
    return false;
  }
  return true;
#else
  std::string tried;
  // Candidates are tried in order and the first that starts ends the search. One missing from the
  // search path is noted by name; one found that fails to start is noted with "(would not start)".
  for (const std::string& candidate : TerminalCandidates()) {
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(candidate));
    if (path.isEmpty()) {
      tried += (tried.empty() ? "" : ", ") + candidate;
      continue;
    }
    const TProgramCall call = PingInTerminal(path.toStdString(), host);
    QStringList arguments;
    for (const std::string& argument : call.Arguments) arguments.append(QString::fromStdString(argument));
    if (QProcess::startDetached(QString::fromStdString(call.Program), arguments)) return true;
    tried += (tried.empty() ? "" : ", ") + candidate + " (would not start)";
  }
  // Reached only when every candidate failed, e.g. "tried a, b (would not start)"; with no
  // candidates the list is empty.
  error = "No terminal window to run ping in was found (tried " + tried + ").";
  return false;
#endif
}

bool OpenInBrowser(const std::string& page, std::string& error) {
#ifdef _WIN32
  // The page is UTF-8, so it is converted through QString, where the host above is only widened
  // byte by byte.
  const std::wstring file = QString::fromStdString(page).toStdWString();
  const auto started =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (started <= 32) {
    error = "Error: cannot open \"" + page + "\" in the browser (error " + std::to_string(started) + ").";
    return false;
  }
  return true;
#else
  const TProgramCall call = BrowserCall(qEnvironmentVariable("BROWSER").toStdString(), page);
  QString program = QString::fromStdString(call.Program);
  // A name without a slash is looked up on the search path, and findExecutable gives an empty text
  // when nothing is found; a name with a slash is used as it stands.
  if (!program.contains(QLatin1Char('/'))) program = QStandardPaths::findExecutable(program);
  QStringList arguments;
  for (const std::string& argument : call.Arguments) arguments.append(QString::fromStdString(argument));
  // A program that was not found and one that would not start get the same message.
  if (program.isEmpty() || !QProcess::startDetached(program, arguments)) {
    error = "Error: cannot start the browser \"" + call.Program + "\" to show \"" + page +
            "\". Open the page with your browser, or name your browser in the BROWSER environment variable.";
    return false;
  }
  return true;
#endif
}

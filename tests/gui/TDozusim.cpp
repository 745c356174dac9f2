/*
 * Runs dozusim as a child process with stdout and stderr merged, and learns its ports from its own
 * log once it says "ready". Log reads whatever output is there without waiting and keeps only
 * whole lines, so LogWith and WaitForLog never match half a line. Start must succeed before
 * Endpoints or Address give ports that anything listens on. The destructor asks the process to
 * end, and kills it if it has not ended within five seconds.
 */
#include "TDozusim.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include "USimPorts.h"

#ifndef DOZUSIM_PATH
#error "DOZUSIM_PATH names the dozusim program"
#endif

TDozusim::TDozusim(const QString& firstIp, int cameras, const QStringList& extra)
    : FirstIp(firstIp), Cameras(cameras), Extra(extra) {}

TDozusim::~TDozusim() {
  if (Process.state() != QProcess::NotRunning) {
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
      Process.kill();
      Process.waitForFinished(2000);
    }
  }
}

bool TDozusim::Start() {
  // Port 0: dozusim takes free ports and says which.
  QStringList arguments{QStringLiteral("--cameras"),   QString::number(Cameras),
                        QStringLiteral("--first-ip"),  FirstIp,
                        QStringLiteral("--udp-port"),  QStringLiteral("0"),
                        QStringLiteral("--tcp-port"),  QStringLiteral("0"),
                        QStringLiteral("--http-port"), QStringLiteral("0"),
                        QStringLiteral("--run-for"),   QStringLiteral("300")};
  arguments += Extra;
  Process.setProcessChannelMode(QProcess::MergedChannels);
  Process.start(QStringLiteral(DOZUSIM_PATH), arguments);
  TSimPorts ports;
  // LogText joins lines without a final newline; the added one ends the last line like the others
  // before FindPortsLine reads it.
  const bool started = Process.waitForStarted(5000) && WaitForLog(QStringLiteral("ready"), 10000) &&
                       FindPortsLine((LogText() + QLatin1Char('\n')).toStdString(), ports);
  if (!started) {
    qWarning("dozusim did not start (%s):\n%s", qPrintable(Process.errorString()), qPrintable(LogText()));
    return false;
  }
  UdpPort = ports.Udp;
  TcpPort = ports.Tcp;
  HttpPort = ports.Http;
  return true;
}

TZudirirEndpoints TDozusim::Endpoints() const {
  TZudirirEndpoints endpoints;
  endpoints.UdpPort = UdpPort;
  endpoints.TcpPort = TcpPort;
  endpoints.HttpPort = HttpPort;
  endpoints.Broadcast = "127.255.255.255";
  return endpoints;
}

QString TDozusim::Address(int camera) const {
  return QHostAddress(QHostAddress(FirstIp).toIPv4Address() + static_cast<quint32>(camera - 1)).toString();
}

QStringList TDozusim::Log() {
  Process.waitForReadyRead(0);
  Partial += QString::fromUtf8(Process.readAll());
  // Only text up to the last newline becomes lines, and empty lines are dropped: after "a\n\nb",
  // Lines gains "a" and Partial keeps "b".
  const qsizetype end = Partial.lastIndexOf(QLatin1Char('\n'));
  if (end >= 0) {
    Lines += Partial.left(end).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Partial = Partial.mid(end + 1);
  }
  return Lines;
}

QStringList TDozusim::LogWith(const QString& text) { return Log().filter(text); }

bool TDozusim::WaitForLog(const QString& text, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (LogWith(text).isEmpty()) {
    // A process that has exited ends the wait at once instead of at the deadline.
    if (deadline.hasExpired() || Process.state() == QProcess::NotRunning) return false;
    Process.waitForReadyRead(50);
  }
  return true;
}

quint16 FreeTcpPort() {
  QTcpServer probe;
  // The probe closes on return, leaving the port unused; when listen fails, serverPort gives 0.
  probe.listen(QHostAddress::AnyIPv4, 0);
  return probe.serverPort();
}

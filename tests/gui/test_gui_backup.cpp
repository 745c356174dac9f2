// "Download backup" against HTTP servers that misbehave: one that trickles
// its answer, one that sends header lines without end, one that says
// nothing, one that is not there, and one that asks for credentials. The
// attempt runs beside the window, which goes on handling events (the
// progress box is polled on its thread), ends at its limits with its own
// error, asks for credentials only when the camera asked for them, and
// ends quietly on Cancel.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TCameraPeer.h"
#include "THttpPeer.h"
#include "TLumidorRig.h"
#include "TTestMessages.h"
#include "UPassword.h"

namespace {

using TAnswer = THttpPeer::TAnswer;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 ClosedTcpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

}  // namespace

class TestBackup : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void failingServerShowsItsErrorWithoutAskingCredentials_data();
  void failingServerShowsItsErrorWithoutAskingCredentials();
  void cancelEndsTheAttemptQuietly();
  void refusedFactoryCredentialsAskOnceThenSave();

private:
  TFormMain& Form() { return *Rig->Form; }
  TScriptedPrompts& Prompts() { return *Rig->Prompts; }
  void UseHttpPort(quint16 port);
  // Clicks "Download backup" into Target; how long the click took.
  qint64 Download();

  TCameraPeer Camera;
  std::unique_ptr<THttpPeer> Http;
  std::unique_ptr<TLumidorRig> Rig;
  QTemporaryDir Saved;
  QString Target;
};

void TestBackup::initTestCase() {
  QVERIFY(Camera.Listen());
  TTestCamera camera;
  camera.SerialNumber = 4242;
  camera.Ip = "127.0.0.1";
  camera.Mac = "00-0A-1B-2C-3D-4E";
  camera.HostName = "CAM4242";
  Camera.Replies = {DeviceInfoReply(camera)};
  Rig = std::make_unique<TLumidorRig>(Camera.Port());
  QVERIFY(Rig->Start());
  QCOMPARE(Form().GridDevices->RowCount(), 1);
  Form().GridDevices->SelectRow(0);
  QVERIFY(Form().btnBackup->isEnabled());
}

void TestBackup::init() {
  Http = std::make_unique<THttpPeer>();
  QVERIFY(Http->Listening());
  UseHttpPort(Http->Port());
  Form().BackupLimits = TBackupLimits{};
  Prompts().Forget();
  Target = Saved.filePath(QStringLiteral("%1.bin").arg(QTest::currentTestFunction()));
  QFile::remove(Target);
}

void TestBackup::cleanupTestCase() {
  Rig.reset();
  Http.reset();
}

void TestBackup::UseHttpPort(quint16 port) {
  TZudirirEndpoints endpoints = Rig->Zudirir.Endpoints();
  endpoints.HttpPort = port;
  Rig->Zudirir.SetEndpoints(endpoints);
}

qint64 TestBackup::Download() {
  Prompts().Answer(QStringLiteral("SaveFile"), {true, Target});
  QElapsedTimer clock;
  clock.start();
  Form().btnBackup->click();
  return clock.elapsed();
}

void TestBackup::failingServerShowsItsErrorWithoutAskingCredentials_data() {
  QTest::addColumn<int>("answer");  // -1: nobody listening
  QTest::addColumn<int>("transferMs");
  QTest::addColumn<int>("readMs");
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("minPolls");  // the window's turns seen while it ran
  // The answer comes a byte every 200 ms, the whole exchange may take 2 s:
  // each byte is in time, the headers never are.
  QTest::newRow("trickles its headers") << int(TAnswer::Trickle) << 2000 << 10000
                                        << "Backup download from 127.0.0.1:%1 took longer than 2 s; download stopped."
                                        << 10;
  QTest::newRow("header lines without end")
      << int(TAnswer::EndlessHeaders) << 120000 << 10000
      << "The answer from 127.0.0.1:%1 has header lines longer than 65536 bytes; download stopped." << 1;
  QTest::newRow("one header line without end")
      << int(TAnswer::EndlessLine) << 120000 << 10000
      << "The answer from 127.0.0.1:%1 has header lines longer than 65536 bytes; download stopped." << 1;
  QTest::newRow("says nothing") << int(TAnswer::Stall) << 120000 << 600
                                << "No complete answer from 127.0.0.1:%1 (read timed out or connection closed)."
                                << 5;
  QTest::newRow("nobody listening") << -1 << 120000 << 10000 << "Could not connect to 127.0.0.1:%1." << 1;
}

void TestBackup::failingServerShowsItsErrorWithoutAskingCredentials() {
  QFETCH(int, answer);
  QFETCH(int, transferMs);
  QFETCH(int, readMs);
  QFETCH(QString, error);
  QFETCH(int, minPolls);
  if (answer < 0) {
    UseHttpPort(ClosedTcpPort());
  } else {
    Http->Script({TAnswer(answer)});
  }
  Form().BackupLimits.Transfer = std::chrono::milliseconds(transferMs);
  Form().BackupLimits.Read = std::chrono::milliseconds(readMs);

  const qint64 took = Download();
  QCOMPARE(Prompts().TextsOf(QStringLiteral("ErrorBox")),
           QStringList{error.arg(Rig->Zudirir.Endpoints().HttpPort)});
  QCOMPARE(Prompts().CallsOf(QStringLiteral("ExecDialog")).size(), size_t(0));  // no credentials asked
  QCOMPARE(Prompts().TextsOf(QStringLiteral("MessageBox")), QStringList());
  QVERIFY(!QFile::exists(Target));
  QCOMPARE(Prompts().CallsOf(QStringLiteral("Progress")).size(), size_t(1));
  QVERIFY2(Prompts().ProgressPolls >= minPolls, qPrintable(QString::number(Prompts().ProgressPolls)));
  QVERIFY2(took < std::max(transferMs, readMs) + 3000, qPrintable(QString::number(took)));
  if (answer == int(TAnswer::Trickle)) QVERIFY(took >= transferMs - 100);
  // The connection is really given up, not left to the server.
  if (answer >= 0) QTRY_VERIFY(Http->ClientClosed > 0);
}

void TestBackup::cancelEndsTheAttemptQuietly() {
  Http->Script({TAnswer::Stall});
  Prompts().CancelProgressWhen([](const QString&, qint64 elapsedMs) { return elapsedMs >= 300; });
  const qint64 took = Download();
  QVERIFY2(took < 3000, qPrintable(QString::number(took)));
  QCOMPARE(Prompts().CallsOf(QStringLiteral("Progress")).size(), size_t(1));
  QCOMPARE(Prompts().TextsOf(QStringLiteral("ErrorBox")), QStringList());
  QCOMPARE(Prompts().TextsOf(QStringLiteral("MessageBox")), QStringList());
  QCOMPARE(Prompts().CallsOf(QStringLiteral("ExecDialog")).size(), size_t(0));
  QVERIFY(!QFile::exists(Target));
  QTRY_VERIFY(Http->ClientClosed > 0);
}

void TestBackup::refusedFactoryCredentialsAskOnceThenSave() {
  Http->Body.assign(100000, '\0');
  for (size_t i = 0; i < Http->Body.size(); ++i) Http->Body[i] = static_cast<char>(i * 7);
  Http->Script({TAnswer::Unauthorized, TAnswer::Ok});
  Prompts().InDialog([](QDialog& dialog) {
    auto& form = static_cast<TFormPassword&>(dialog);
    form.EditUsername->setText(QStringLiteral("admin"));
    form.EditPassword->setText(QStringLiteral("secret"));
    form.btnOK->click();
  });
  Download();
  QCOMPARE(Prompts().CallsOf(QStringLiteral("ExecDialog")).size(), size_t(1));
  QCOMPARE(Prompts().TextsOf(QStringLiteral("ErrorBox")), QStringList());
  QCOMPARE(Prompts().TextsOf(QStringLiteral("MessageBox")), QStringList{"Backup saved " + Target});
  QCOMPARE(ReadAll(Target), QByteArray(Http->Body.data(), static_cast<qsizetype>(Http->Body.size())));
  // Two attempts, each with its progress box; the second told the bytes.
  const auto progress = Prompts().CallsOf(QStringLiteral("Progress"));
  QCOMPARE(progress.size(), size_t(2));
  QVERIFY2(progress[1].Detail.endsWith(QStringLiteral("100000 bytes received")), qPrintable(progress[1].Detail));
  const std::vector<std::string> requests = Http->Requests();
  QCOMPARE(requests.size(), size_t(2));
  QVERIFY(requests[0].find("Authorization: Basic ZmllbGR0ZWNoOmZpZWxkdGVjaA==\r\n") != std::string::npos);
  QVERIFY(requests[1].find("Authorization: Basic YWRtaW46c2VjcmV0\r\n") != std::string::npos);
}

QTEST_MAIN(TestBackup)
#include "test_gui_backup.moc"

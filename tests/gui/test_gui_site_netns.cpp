// The reach mark of the device list, inside a private network namespace
// (run_in_netns.sh) where the PC has 10.71.1.1/24 and 10.71.2.1/24: one camera
// answers from the PC's first subnet, the other says it is 192.168.9.9/24
// while its sockets sit on 10.71.2.1, as a camera with a wrong address does.
// Only the second is marked. Needs root; skipped otherwise.

#include <QColor>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <memory>

#include "TDozusim.h"
#include "TLumidorRig.h"

class TestSiteReach : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void cameraOutsideEverySubnetIsMarked();

private:
  std::unique_ptr<TDozusim> Sim;
  std::unique_ptr<TLumidorRig> Rig;
};

void TestSiteReach::initTestCase() {
  if (qEnvironmentVariableIsSet("LUMI_NETNS_UNAVAILABLE")) {
    QSKIP(qPrintable(QStringLiteral("private network namespace: ") + qEnvironmentVariable("LUMI_NETNS_UNAVAILABLE")));
  }
  // Outside the namespace this test would broadcast on real interfaces.
  if (!qEnvironmentVariable("LUMI_NETNS_INTERFACES").contains(QStringLiteral("10.71.2.1"))) {
    QSKIP("run it through run_in_netns.sh");
  }
  Sim = std::make_unique<TDozusim>(
      QStringLiteral("10.71.1.1"), 2,
      QStringList{QStringLiteral("--netmask"), QStringLiteral("255.255.255.0"), QStringLiteral("--camera"),
                  QStringLiteral("2:ip=192.168.9.9"), QStringLiteral("--camera"), QStringLiteral("2:bind=10.71.2.1"),
                  QStringLiteral("--camera"), QStringLiteral("2:gateway=192.168.9.1"), QStringLiteral("--broadcast"),
                  QStringLiteral("255.255.255.255")});
  QVERIFY(Sim->Start());
  TZudirirEndpoints endpoints = Sim->Endpoints();
  endpoints.Broadcast = "255.255.255.255";
  Rig = std::make_unique<TLumidorRig>(Sim->UdpPort, std::nullopt, QStringLiteral("255.255.255.255"));
  Rig->Zudirir.SetEndpoints(endpoints);
  Rig->Zudirir.Times = SimTimes;
  QVERIFY(Rig->Start());
}

void TestSiteReach::cleanupTestCase() {
  Rig.reset();
  Sim.reset();
}

void TestSiteReach::cameraOutsideEverySubnetIsMarked() {
  TDeviceGrid& grid = *Rig->Form->GridDevices;
  QCOMPARE(grid.RowCount(), 2);
  QCOMPARE(grid.Cell(colIPADDR, 0), QStringLiteral("10.71.1.1"));
  QCOMPARE(grid.Cell(colIPADDR, 1), QStringLiteral("192.168.9.9"));
  QCOMPARE(grid.MarkTip(0), QString());
  QCOMPARE(grid.MarkTip(1), QStringLiteral("Address outside every subnet of this PC: only Setup IP address (by MAC) "
                                           "reaches this camera"));
  QVERIFY(grid.Sorted->index(1, colIPADDR).data(Qt::BackgroundRole).value<QColor>().isValid());
  QCOMPARE(Rig->Form->StatusBarPanel0->text(), QStringLiteral("2 cameras found"));
}

QTEST_MAIN(TestSiteReach)
#include "test_gui_site_netns.moc"

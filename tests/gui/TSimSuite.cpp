/*
 * Drives a suite against the dozusim process: Start brings up the simulator, a window rig aimed at
 * its endpoints and a separate protocol client, each step failing the whole start if it fails. The
 * helpers use that client to read and write camera files past the window. Stop tears down rig,
 * then client, then simulator.
 */
#include "TSimSuite.h"

#include <QTest>
#include <algorithm>

#include "UDeviceGrid.h"
#include "UMain.h"
#include "UMessages.h"

bool TSimSuite::Start(const QString& firstIp, int cameras, const QStringList& options) {
  Sim = std::make_unique<TDozusim>(firstIp, cameras, options);
  if (!Sim->Start()) return false;
  // The rig is built on the simulator's UDP port and then given its full endpoints, all before its
  // window starts searching.
  Rig = std::make_unique<TLumidorRig>(Sim->UdpPort);
  Rig->Zudirir.SetEndpoints(Sim->Endpoints());
  if (!Rig->Start()) return false;
  Client = std::make_unique<TFormZudirir>();
  Client->SetEndpoints(Sim->Endpoints());
  return true;
}

void TSimSuite::Forget() {
  if (Rig) Prompts().Forget();
  if (Sim) Sim->ForgetLog();
}

void TSimSuite::Stop() {
  Rig.reset();
  Client.reset();
  Sim.reset();
}

std::string TSimSuite::CameraFile(int camera, const std::string& name) {
  std::string contents;
  const uint8_t* reply = nullptr;
  Client->ExchangeUdp(Host(camera), std::string(), BuildReadFile(name), reply, 3,
                      [&](const uint8_t* bytes, uint32_t length) {
                        // The payload: the text's length, then the text.
                        const uint32_t text = MsgOffset::Payload + 4;
                        // contents stays empty unless a reply with status 0 holding at least the
                        // length word arrives.
                        if (length >= text && ReadWordLE(bytes + MsgOffset::Status) == 0) {
                          // The announced length is clipped to the bytes present: a reply 5 bytes
                          // past the length word that announces 100 copies 5 bytes.
                          const uint32_t n = std::min(ReadWordLE(bytes + MsgOffset::Payload), length - text);
                          contents.assign(reinterpret_cast<const char*>(bytes + text), n);
                        }
                        return true;
                      });
  return contents;
}

void TSimSuite::PutCameraFile(int camera, const std::string& name, const std::string& contents) {
  const uint8_t* reply = nullptr;
  QVERIFY(Client->ExchangeUdp(Host(camera), std::string(), BuildWriteFile(name, contents), reply, 3, nullptr));
}

bool TSimSuite::SelectCamera(int camera) {
  // Rows count from 0 and cameras from 1; true only when that row shows this camera's address,
  // which a sorted or filtered list need not.
  Form().GridDevices->SelectRow(camera - 1);
  return Form().GridDevices->Cell(colIPADDR, camera - 1) == Sim->Address(camera);
}

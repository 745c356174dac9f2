/*
 * Builds one window under test against loopback endpoints, with a settings file in a folder inside
 * a temporary directory, then shows it and waits for its first search. The constructor wires the
 * protocol component and the scripted prompts into CreateForms, and the rig keeps a raw pointer to
 * the prompts the window owns.
 */
#include "TLumidorRig.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include "ULumidor.h"

TLumidorRig::TLumidorRig(quint16 udpPort, std::optional<QByteArray> settings, const QString& broadcast) {
  TZudirirEndpoints endpoints = Zudirir.Endpoints();
  endpoints.UdpPort = udpPort;
  endpoints.Broadcast = broadcast.toStdString();
  Zudirir.SetEndpoints(endpoints);
  // Set before CreateForms so the window's exchanges use the short waits from the start.
  Zudirir.Times = StandInTimes;
  // The program may live in a folder whose name the tools' 8-bit code page
  // cannot write; its settings file beside it must work all the same.
  const QString folder = Dir.filePath(QStringLiteral("Program \u0424\u0430\u0439\u043B\u044B \u00E9"));
  QDir().mkpath(folder);
  const QString settingsFile = QDir(folder).filePath(QStringLiteral("Lumidor.ini"));
  // With no settings given, no file is created, so the window finds none at that path.
  if (settings) {
    QFile file(settingsFile);
    if (file.open(QIODevice::WriteOnly)) file.write(*settings);
  }
  auto prompts = std::make_unique<TScriptedPrompts>();
  // The raw pointer is taken before the move hands ownership to the window, so it stays valid only
  // as long as Form.
  Prompts = prompts.get();
  Form = CreateForms(Zudirir, std::move(prompts), settingsFile);
}

TLumidorRig::~TLumidorRig() {
  if (Form) Form->close();
  Form.reset();
}

bool TLumidorRig::Start() {
  QSignalSpy ready(Form.get(), &TFormMain::Ready);
  Form->show();
  // The spy exists before show, but a window that already reports Started needs no further wait;
  // otherwise Ready is awaited for at most 10 s.
  return Form->Started() || ready.wait(10000);
}

QByteArray TLumidorRig::SettingsText() const {
  QFile file(Form->SettingsFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 FreeUdpPort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::AnyIPv4, 0);
  // Port 0 lets the system choose; the probe is released on return, so the port is free only as of
  // now.
  return probe.localPort();
}

void Settle(int milliseconds) { QTest::qWait(milliseconds); }

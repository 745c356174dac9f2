#pragma once
// One Lumidor as the program builds it (protocol component first, then the
// windows in their order), with scripted prompts, a settings file in a
// folder of its own, and every exchange kept on loopback: UDP requests go to
// the given port, broadcasts to 127.255.255.255.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

#include "TScriptedPrompts.h"
#include "UMain.h"
#include "UZudirir.h"

// The exchange waits of the window suites, instead of the cameras' polls of
// 100 ms and read time-out of 3 s, whose quiet periods the suites would
// otherwise spend most of their time waiting out.
// - A stand-in camera (TCameraPeer) answers on the test's own thread while
//   the window's wait turns the events, so its replies are there by the next
//   poll whatever its length. A search ends 90 ms after the last reply.
// - dozusim answers from a process of its own: within 5 ms here under a load
//   of six (5000 requests), so a single-reply request, which waits one poll,
//   still has five times that with polls of 25 ms. Suites whose cameras
//   answer late on purpose give their delays in these polls.
// - A camera that takes a TCP request and never answers is given up after
//   500 ms; dozusim renders a captured picture within 25 ms under that load.
inline constexpr TFormZudirir::TExchangeTimes StandInTimes{std::chrono::milliseconds(10),
                                                           std::chrono::milliseconds(500)};
inline constexpr TFormZudirir::TExchangeTimes SimTimes{std::chrono::milliseconds(25), std::chrono::milliseconds(500)};

class TLumidorRig {
public:
  // Exchanges wait as StandInTimes say; a rig against dozusim sets SimTimes
  // before Start.
  // settings: the settings file's text before start; none: no file at all.
  explicit TLumidorRig(quint16 udpPort, std::optional<QByteArray> settings = std::nullopt,
                       const QString& broadcast = QStringLiteral("127.255.255.255"));
  ~TLumidorRig();

  // Shows the window and waits for its first search to end.
  bool Start();
  // The text of the settings file (empty when there is none).
  QByteArray SettingsText() const;

  QTemporaryDir Dir;
  TFormZudirir Zudirir;
  TScriptedPrompts* Prompts = nullptr;  // owned by the window
  std::unique_ptr<TFormMain> Form;
};

// A UDP port on loopback that nothing listens on now.
quint16 FreeUdpPort();
// Waits, while handling events, until the window's exchange has ended.
void Settle(int milliseconds = 50);

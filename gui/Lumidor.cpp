// Lumidor: the test tool for installers of ANPR cameras.
//
//   Lumidor [--screenshot FILE]
//
// --screenshot FILE: after the first search, save a picture of the main
// window to FILE (PNG), print the cameras listed (one line each: the row's
// cells joined by " | ") and quit; for demos, documentation and checking a
// build on machines without a display (run it under xvfb-run or with
// QT_QPA_PLATFORM=offscreen).

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "UAppIcon.h"
#include "UDeviceGrid.h"
#include "ULumidor.h"
#include "UMain.h"
#include "UPrompts.h"
#include "UVersionInfo.h"
#include "UZudirir.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumidor"));
  QApplication::setApplicationVersion(VersionInfo().ProductVersion);
  QApplication::setWindowIcon(AppIcon());
  // Lets the desktop match the windows to lumidor.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("lumidor"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(ApplicationTitle));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Save the main window to <file> after the first search, print the cameras "
                                                     "listed, then quit."),
                                      QStringLiteral("file"));
  parser.addOption(screenshot);
  parser.process(app);

  // The protocol component comes first and outlives every window.
  TFormZudirir zudirir;
  std::unique_ptr<TFormMain> form = CreateForms(zudirir);

  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    QObject::connect(form.get(), &TFormMain::Ready, form.get(), [&form, file] {
      // Let the list and the status bar finish drawing first.
      QTimer::singleShot(300, form.get(), [&form, file] {
        const TDeviceGrid& grid = *form->GridDevices;
        for (int row = 0; row < grid.RowCount(); ++row) {
          QStringList cells;
          for (int column = 0; column < DeviceColumnCount; ++column) cells << grid.Cell(column, row);
          std::printf("listed: %s\n", qPrintable(cells.join(QStringLiteral(" | "))));
        }
        const bool saved = form->grab().save(file, "PNG");
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "screenshot saved to" : "cannot save screenshot to",
                     qPrintable(file));
        QApplication::exit(saved ? 0 : 1);
      });
    });
  }
  form->show();
  const int result = QApplication::exec();
  form.reset();
  return result;
}

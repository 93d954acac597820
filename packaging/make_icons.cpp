// heduo-make-icons FOLDER: paints the program's emblem (the one its windows
// show) into the hicolor icon theme under FOLDER, one PNG a size:
// FOLDER/hicolor/NxN/apps/org.heduo.Heduo.png. Run at build time, offscreen.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "gui/artwork.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: heduo-make-icons FOLDER\n");
    return 2;
  }
  // The emblem holds 禾: without a Chinese font it would be an empty box.
  if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {
    std::fprintf(stderr, "heduo-make-icons: no Chinese font is installed (Debian: fonts-wqy-microhei)\n");
    return 1;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString dir = QString("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    const QString file = dir + "/org.heduo.Heduo.png";
    if (!QDir().mkpath(dir) || !heduo::gui::artwork::emblem(size).save(file, "PNG")) {
      std::fprintf(stderr, "heduo-make-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}

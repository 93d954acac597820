// Pictures the windows use, painted at run time: the program's emblem, the
// toolbar glyphs and the picture of the introduction page.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace heduo::gui::artwork {

// A round green emblem holding 禾.
QPixmap emblem(int size);
// A rounded square of the colour holding one character.
QIcon glyphIcon(const QString& glyph, const QColor& colour);
// A flower beside a rice stalk on a soft background.
QPixmap introPicture(int width, int height);

}  // namespace heduo::gui::artwork

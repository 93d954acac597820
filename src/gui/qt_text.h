// Conversions between the engine's GBK texts and Qt's strings, used only at
// the window's edge.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::gui {

inline QString qs(std::string_view gbkText) { return QString::fromUtf8(gbk::ToUtf8(gbkText)); }

// The GBK form of a person's text, or nothing when a character has none.
inline std::optional<GbkText> toGbk(const QString& text) { return gbk::FromUtf8(text.toUtf8().toStdString()); }
// The GBK form of a text where every character GBK cannot hold becomes "?"
// (for texts that are used as they are, never refused).
inline GbkText lossyGbk(const QString& text) { return gbk::Lit(text.toUtf8().toStdString()); }

// A GBK text with CR LF line ends as a box shows it (LF line ends).
inline QString shownLines(std::string_view gbkText) { return qs(gbkText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// A box's text as the core reads a text of lines: CR LF line ends, and a
// character GBK cannot hold as "?".
inline GbkText typedLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\n'), QStringLiteral("\r\n"));
  return lossyGbk(text);
}

// Number of GBK bytes the text takes; characters GBK cannot hold count two.
inline int gbkLength(const QString& text) {
  int bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    bytes += c.unicode() < 0x80 ? 1 : 2;
  }
  return bytes;
}

}  // namespace heduo::gui

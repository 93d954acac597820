#include "gui/rich_lines.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

QTextCharFormat lineFormat(const QColor& colour, int pointSize) {
  QTextCharFormat format;
  format.setForeground(colour);
  format.setFontPointSize(pointSize);
  format.setFontWeight(QFont::Normal);
  format.setFontItalic(false);
  format.setFontUnderline(false);
  format.setFontStrikeOut(false);
  return format;
}

void insertLine(QTextCursor& cursor, QString text, const QTextCharFormat& format, bool breakFirst) {
  if (breakFirst) cursor.insertBlock(cursor.blockFormat(), format);
  text.remove('\r');
  // insertText turns each LF into a new block of the same format.
  cursor.insertText(text, format);
}

}  // namespace

void appendLine(QTextEdit* box, const QString& text, const QColor& colour, int pointSize, bool newLine) {
  QTextCursor cursor(box->document());
  cursor.movePosition(QTextCursor::End);
  insertLine(cursor, text, lineFormat(colour, pointSize), newLine && !box->document()->isEmpty());
}

void paintReport(QTextEdit* box, const std::vector<report::ReportLine>& lines) {
  QTextDocument* document = box->document();
  document->clear();
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  bool first = true;
  for (const report::ReportLine& line : lines) {
    insertLine(cursor, qs(line.text), lineFormat(qcolor(report::ColourOf(line.colour)), line.pointSize), !first);
    first = false;
  }
  cursor.endEditBlock();
}

}  // namespace heduo::gui

#include "gui/dialogs.h"

#include <QMessageBox>
#include <ostream>

namespace heduo::gui {
namespace {

QMessageBox::Icon boxIcon(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Critical: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxDialogs::inform(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok);
  box.exec();
}

bool MessageBoxDialogs::ask(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void StreamDialogs::inform(const QString& caption, const QString& text, Icon) {
  out_ << caption.toStdString() << ": " << text.toStdString() << std::endl;
}

bool StreamDialogs::ask(const QString& caption, const QString& text, Icon) {
  out_ << caption.toStdString() << ": " << text.toStdString() << " -> " << (answer_ ? "Yes" : "No") << std::endl;
  return answer_;
}

}  // namespace heduo::gui

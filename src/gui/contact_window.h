// The "联系我们" window.
#pragma once

#include <QDialog>

namespace heduo::gui {

class ContactWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ContactWindow(QWidget* parent = nullptr);
};

}  // namespace heduo::gui

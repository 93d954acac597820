#include "gui/contact_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/artwork.h"
#include "gui/qt_text.h"
#include "services/knowledge.h"
#include "gui/window_placement.h"

namespace heduo::gui {

ContactWindow::ContactWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("联系我们");
  setWindowTitle("联系我们");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(585, 394);
  centreOn(this, parent);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(artwork::emblem(96));
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* text = new QLabel(this);
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  // The contact lines are the program's text, one line each.
  text->setText("<h2>禾朵起名软件</h2><p>" +
                qs(services::Intro().contact).toHtmlEscaped().replace("\r\n", "<br>") + "</p>");
  top->addWidget(text, 1);
  layout->addLayout(top, 1);
  auto* close = new QPushButton("关闭", this);
  close->setObjectName("关闭");
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  layout->addLayout(bottom);
}

}  // namespace heduo::gui

#include "gui/contact_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/artwork.h"

namespace heduo::gui {

ContactWindow::ContactWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("联系我们");
  setWindowTitle("联系我们");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(585, 394);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(artwork::emblem(96));
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* text = new QLabel(this);
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  text->setText(
      "<h2>禾朵起名软件</h2>"
      "<p>感谢您使用禾朵起名软件。</p>"
      "<p>使用中遇到问题，或者对取名、评分有什么建议，欢迎告诉我们。"
      "在线服务开通后，客服联系方式会显示在这里。</p>"
      "<p>本软件的名字评分基于姓名笔画数理，仅供参考，请结合家人的喜好为宝宝取名。</p>");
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

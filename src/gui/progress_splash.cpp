#include "gui/progress_splash.h"

#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include "gui/artwork.h"

namespace heduo::gui {

ProgressSplash::ProgressSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("ProgressSplash");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(109, 73);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  auto* picture = new QLabel(this);
  picture->setPixmap(artwork::emblem(40));
  picture->setAlignment(Qt::AlignCenter);
  label_ = new QLabel("000%", this);
  label_->setAlignment(Qt::AlignCenter);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  layout->addWidget(picture);
  layout->addWidget(label_);
  connect(&timer_, &QTimer::timeout, this, &ProgressSplash::tick);
  timer_.start(10);
}

QString ProgressSplash::labelText() const { return label_->text(); }

void ProgressSplash::tick() {
  ++counter_;
  label_->setText(QString::number(counter_) + "%");
  if (counter_ == kLastTick) {
    timer_.stop();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

}  // namespace heduo::gui

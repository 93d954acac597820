#include "gui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace heduo::gui {
namespace {

void place(QWidget* window, const QWidget* top) {
  QScreen* screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  // A hidden owner (the main window while a report is open) keeps its place.
  const QPoint centre = top ? top->frameGeometry().center() : area.center();
  const QSize size = window->frameGeometry().size();
  QPoint at(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
  if (area.isValid()) {
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  window->move(at);
}

// Places the window once more when it first shows: only then is its frame
// known, which may push a window placed near the screen's edge over it.
class PlaceWhenShown : public QObject {
 public:
  PlaceWhenShown(QWidget* window, const QWidget* top) : QObject(window), top_(top) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* window = static_cast<QWidget*>(watched);
      window->removeEventFilter(this);
      place(window, top_);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<const QWidget> top_;
};

}  // namespace

void centreOn(QWidget* window, const QWidget* owner) {
  const QWidget* top = owner ? owner->window() : nullptr;
  place(window, top);
  window->installEventFilter(new PlaceWhenShown(window, top));
}

}  // namespace heduo::gui

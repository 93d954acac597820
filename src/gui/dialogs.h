// Message boxes the windows show, behind a small interface so that scripted
// runs and tests answer them without a person.
#pragma once

#include <QString>
#include <iosfwd>
#include <vector>

namespace heduo::gui {

class Dialogs {
 public:
  enum class Icon { None, Information, Warning, Critical, Question };
  virtual ~Dialogs() = default;
  // A message with an OK button.
  virtual void inform(const QString& caption, const QString& text, Icon icon) = 0;
  // A question with Yes and No; true for Yes. The icon is the question mark
  // unless another is given.
  bool ask(const QString& caption, const QString& text) { return ask(caption, text, Icon::Question); }
  virtual bool ask(const QString& caption, const QString& text, Icon icon) = 0;
};

// Real message boxes: modal, without an owner window.
class MessageBoxDialogs : public Dialogs {
 public:
  using Dialogs::ask;
  void inform(const QString& caption, const QString& text, Icon icon) override;
  bool ask(const QString& caption, const QString& text, Icon icon) override;
};

// Writes each message as "caption: text" on a stream and answers questions
// with a fixed answer; for runs without a person at the screen.
class StreamDialogs : public Dialogs {
 public:
  StreamDialogs(std::ostream& out, bool answer) : out_(out), answer_(answer) {}
  using Dialogs::ask;
  void inform(const QString& caption, const QString& text, Icon icon) override;
  bool ask(const QString& caption, const QString& text, Icon icon) override;

 private:
  std::ostream& out_;
  bool answer_;
};

}  // namespace heduo::gui

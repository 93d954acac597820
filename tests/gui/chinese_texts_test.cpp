// Qt's own texts in Chinese: the buttons of the program's message boxes,
// its save dialog, the print dialog and the text boxes' context menus. ctest
// runs this with an English system locale (LC_ALL=en_US.UTF-8), so the
// Chinese comes from the program, not from the machine.
#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "gui/chinese_locale.h"
#include "gui/dialogs.h"
#include "gui/name_commands.h"
#include "support/wait.h"

namespace {

// A caption without its keyboard mnemonic: "是(&Y)" → "是", "&Save" → "Save".
QString plain(QString text) {
  text.remove(QRegularExpression(R"(\(&.\))"));
  text.remove('&');
  return text.trimmed();
}

// Chinese and nothing of English: at least one Han character, no Latin letter
// (a shortcut such as "Ctrl+Z" after a tab is not part of the caption).
bool isChinese(const QString& caption) {
  const QString text = plain(caption.section('\t', 0, 0));
  return text.contains(QRegularExpression(R"(\p{Han})")) && !text.contains(QRegularExpression("[A-Za-z]"));
}

// Calls `look` with the modal dialog of type T as soon as one is shown (by a
// call that blocks in exec()); `look` must close it.
template <typename T>
void whenShown(std::function<void(T*)> look) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      poll->stop();
      poll->deleteLater();
      look(dialog);
    }
  });
  poll->start();
}

QStringList actionTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

}  // namespace

class ChineseTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The premise: the machine itself would give English texts.
    QVERIFY2(QLocale::system().language() == QLocale::English,
             "needs an English system locale: run it through ctest, which sets LC_ALL=en_US.UTF-8");
    QCOMPARE(heduo::gui::useChineseQtTexts(*qApp), QString());
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
  }

  // The program's question box answers with 是 and 否, its message with 确定;
  // the button pressed is the answer given.
  void messageBoxButtons_data() {
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("pressFirst");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("answer");
    QTest::newRow("question, 是") << true << true << QStringList{"是", "否"} << true;
    QTest::newRow("question, 否") << true << false << QStringList{"是", "否"} << false;
    QTest::newRow("message") << false << true << QStringList{"确定"} << true;
  }
  void messageBoxButtons() {
    QFETCH(bool, question);
    QFETCH(bool, pressFirst);
    QFETCH(QStringList, captions);
    QFETCH(bool, answer);
    QStringList shown;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      QList<QAbstractButton*> buttons;
      for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
        if (QAbstractButton* b = box->button(which)) buttons << b;
      for (QAbstractButton* b : buttons) shown << plain(b->text());
      if (!buttons.isEmpty()) (pressFirst ? buttons.first() : buttons.last())->click();
      else box->reject();
    });
    heduo::gui::MessageBoxDialogs dialogs;
    if (question) {
      QCOMPARE(dialogs.ask("退出", "确定要退出吗？"), answer);
    } else {
      dialogs.inform("提示", "增加成功", heduo::gui::Dialogs::Icon::Information);
    }
    QCOMPARE(shown, captions);
  }

  // The save dialog (Qt's own, not the desktop's) has Chinese buttons and
  // labels; cancelling it chooses nothing.
  void saveDialogIsChinese() {
    QStringList buttons, labels;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      // A desktop's native dialog would have no button box of Qt's.
      if (auto* box = dialog->findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* label = dialog->findChild<QLabel*>(name)) labels << label->text();
      dialog->reject();
    });
    heduo::gui::SaveFileDialog chooser;
    QCOMPARE(chooser.chooseSaveFile(nullptr, "导出", "文本文件 (*.txt)", "txt"), QString());
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(labels.size(), 3);
    for (const QString& text : buttons + labels) QVERIFY2(isChinese(text), qPrintable(text));
    QVERIFY2(buttons.join(' ').contains("保存"), qPrintable(buttons.join(' ')));
    QVERIFY2(buttons.join(' ').contains("取消"), qPrintable(buttons.join(' ')));
  }

  // The file dialog's type column: folders (a text Qt's translation lacks)
  // and files (from the MIME database) are named in Chinese.
  void fileTypesAreChinese() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("名字"));
    QFile text(dir.filePath("名字.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("王浩然\n");
    text.close();
    const QAbstractFileIconProvider icons;
    QCOMPARE(icons.type(QFileInfo(dir.filePath("名字"))), QString("文件夹"));
    const QString textType = icons.type(QFileInfo(text.fileName()));
    QVERIFY2(isChinese(textType), qPrintable(textType));
  }

  // The size and date columns of the save dialog: Qt's file model writes
  // them in the system locale ("8 bytes", "14 Dec"); the program's dialog
  // shows them in Chinese.
  void saveDialogSizesAndDatesAreChinese() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("名字.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("12345678");
    file.close();
    const QString wantedDate = QLocale(QLocale::Chinese, QLocale::China)
                                   .toString(QFileInfo(file.fileName()).lastModified(), QLocale::ShortFormat);
    QString size, date;
    int polls = 0;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(dir.path());
      auto* view = dialog->findChild<QTreeView*>("treeView");
      QVERIFY(view);
      // The folder is read on a thread of its own: look until the row is in
      // (a few thousand polls at most, then give up with what there is).
      auto* poll = new QTimer(dialog);
      poll->setInterval(10);
      QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, view, poll] {
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r) {
          if (model->index(r, 0, root).data().toString() != "名字.txt") continue;
          size = model->index(r, 1, root).data().toString();
          date = model->index(r, 3, root).data().toString();
        }
        if (!size.isEmpty() || ++polls > 3000) {
          poll->stop();
          dialog->reject();
        }
      });
      poll->start();
    });
    heduo::gui::SaveFileDialog().chooseSaveFile(nullptr, "导出", "文本文件 (*.txt)", "txt");
    QCOMPARE(size, QString("8 字节"));
    QCOMPARE(date, wantedDate);
    QVERIFY2(!date.contains(QRegularExpression("[A-Za-z]")), qPrintable(date));
  }

  void printDialogIsChinese() {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QVERIFY2(isChinese(dialog.windowTitle()), qPrintable(dialog.windowTitle()));
    QStringList buttons;
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
    QVERIFY(!buttons.isEmpty());
    for (const QString& text : buttons) QVERIFY2(isChinese(text), qPrintable(text));
  }

  // Undo … Select All of a one-line and a many-line text box.
  void contextMenusAreChinese() {
    QLineEdit line("王");
    QPlainTextEdit box("王浩然");
    const std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    const std::unique_ptr<QMenu> boxMenu(box.createStandardContextMenu());
    for (QMenu* menu : {lineMenu.get(), boxMenu.get()}) {
      const QStringList texts = actionTexts(menu);
      QVERIFY(texts.size() >= 6);  // undo, redo, cut, copy, paste, delete, select all
      for (const QString& text : texts) QVERIFY2(isChinese(text), qPrintable(text));
    }
  }

  // With HEDUO_SCREENSHOTS set to a folder, saves pictures of the question
  // box, the save dialog and the print dialog.
  void screenshots() {
    const QString folder = qEnvironmentVariable("HEDUO_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("HEDUO_SCREENSHOTS not set");
    bool saved = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      saved = box->grab().save(folder + "/qt-question.png");
      box->button(QMessageBox::No)->click();
    });
    heduo::gui::MessageBoxDialogs().ask("退出", "确定要退出吗？");
    QVERIFY(saved);
    saved = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      saved = dialog->grab().save(folder + "/qt-save-dialog.png");
      dialog->reject();
    });
    heduo::gui::SaveFileDialog().chooseSaveFile(nullptr, "导出", "文本文件 (*.txt)", "txt");
    QVERIFY(saved);
    QPrinter printer;
    QPrintDialog print(&printer);
    print.show();
    QVERIFY(heduo::test::waitExposed(&print));
    QVERIFY(print.grab().save(folder + "/qt-print-dialog.png"));
  }
};

QTEST_MAIN(ChineseTextsTest)
#include "chinese_texts_test.moc"

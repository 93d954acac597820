// The heduo program as a whole: start, the single running copy, the message
// without a display.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "store/data_folder.h"
#include "app/instance_lock.h"
#include "support/wait.h"

namespace {

QString dataPath(const QTemporaryDir& dir, const char* sub) { return dir.path() + "/" + sub; }

bool present(const std::filesystem::path& p) { return std::filesystem::exists(p); }

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void aSecondCopyOnTheSameFolderBringsTheFirstForwardAndEnds() {
    QTemporaryDir dir;
    const QString folder = dataPath(dir, "shared");
    QProcess first;
    first.start(HEDUO_GUI, {"--data-dir", folder, "--no-dialogs"});
    QVERIFY(first.waitForStarted());
    // The window opens the store once it holds the folder.
    QTRY_VERIFY_WITH_TIMEOUT(present(heduo::store::StoreFile(folder.toStdString())), heduo::test::kEventDeadlineMs);

    // A copy on another folder is not affected: the copies after it still
    // find the first one running and answering.
    QProcess other;
    other.start(HEDUO_GUI, {"--data-dir", dataPath(dir, "other"), "--quit-after-shown"});
    QVERIFY(other.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(other.exitCode(), 0);

    for (int copy = 0; copy < 2; ++copy) {  // every later copy, not just the first
      QProcess second;
      second.start(HEDUO_GUI, {"--data-dir", folder, "--no-dialogs"});
      QVERIFY(second.waitForFinished(heduo::test::kEventDeadlineMs));
      QCOMPARE(second.exitStatus(), QProcess::NormalExit);
      const QString said = QString::fromUtf8(second.readAllStandardError());
      QCOMPARE(second.exitCode(), 0);
      QVERIFY2(said.contains("已把它的窗口显示在最前面") && !said.contains("该程序已经运行"), qPrintable(said));
    }

    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
  }

  void aCopyHoldingTheFolderWithoutAnsweringLeadsToTheRefusal() {
    // The folder is held by a process that does not answer (this test, as
    // a copy that hangs or an older version would): the refusal is shown.
    QTemporaryDir dir;
    const QString folder = dataPath(dir, "held");
    heduo::app::InstanceLock held;
    QCOMPARE(held.Acquire(folder.toStdString()), heduo::app::InstanceLock::Status::Acquired);
    QProcess second;
    second.start(HEDUO_GUI, {"--data-dir", folder, "--no-dialogs"});
    QVERIFY(second.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(QString::fromUtf8(second.readAllStandardError()).contains("出错: 该程序已经运行"),
             "the refusal was not shown");
    QVERIFY(!present(heduo::store::StoreFile(folder.toStdString())));  // it touched nothing
  }

  void aFolderWhoseLockCannotBeTakenIsNotStartedOn() {
    QTemporaryDir dir;
    const QString folder = dataPath(dir, "blocked");
    const auto lock = heduo::app::InstanceLock::LockFile(folder.toStdString());
    std::filesystem::create_directories(lock);  // a folder where the lock file belongs
    QProcess p;
    p.start(HEDUO_GUI, {"--data-dir", folder, "--no-dialogs"});
    QVERIFY(p.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains("出错: 无法锁定") && err.contains("heduo.lock"), qPrintable(err));
    // Nothing was written to the folder.
    QVERIFY(!present(heduo::store::SettingsFilePath(folder.toStdString())));
    QVERIFY(!present(heduo::store::StoreFile(folder.toStdString())));
  }

  void aQuickStartShowsTheWindowAndOpensTheStore() {
    QTemporaryDir dir;
    const QString folder = dataPath(dir, "quick");
    QProcess p;
    p.start(HEDUO_GUI, {"--data-dir", folder, "--quit-after-shown"});
    QVERIFY(p.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.startsWith("main window shown "), qPrintable(out));
    QVERIFY(present(heduo::store::StoreFile(folder.toStdString())));
    // The lock went with the process.
    heduo::app::InstanceLock lock;
    QCOMPARE(lock.Acquire(folder.toStdString()), heduo::app::InstanceLock::Status::Acquired);
  }

  void withoutADisplayItSaysHowToRunIt() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    p.setProcessEnvironment(env);
    p.start(HEDUO_GUI, {"--data-dir", QTemporaryDir().path()});
    QVERIFY(p.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("xvfb-run"));
  }

  void badOptionsAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("unknown") << QStringList{"--colour"} << "--colour";
    QTest::newRow("data folder missing") << QStringList{"--data-dir"} << "--data-dir";
  }
  void badOptionsAreRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, mentions);
    QProcess p;
    p.start(HEDUO_GUI, args);
    QVERIFY(p.waitForFinished(heduo::test::kEventDeadlineMs));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(mentions));
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"

#include "gui/app_run.h"

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "store/data_folder.h"
#include "app/instance_lock.h"
#include "app/process_state.h"
#include "engine/random.h"
#include "gui/chinese_locale.h"
#include "gui/classics_page.h"
#include "gui/combination_page.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/name_commands.h"
#include "gui/qt_text.h"
#include "gui/report_window.h"
#include "gui/result_list_model.h"
#include "gui/running_copy.h"
#include "gui/service_link.h"
#include "results/picked_names.h"

namespace heduo::gui {
namespace {

struct Options {
  std::filesystem::path dataFolder;
  bool quitAfterShown = false;
  bool noDialogs = false;
  std::filesystem::path screenshots;
};

void printHelp(std::ostream& out) {
  out << "usage: heduo [--data-dir DIR] [--no-dialogs] [--quit-after-shown] [--screenshots DIR]\n\n"
         "  --data-dir DIR      the folder holding the settings and the local store\n"
         "                      (default: the per-user application data folder)\n"
         "  --no-dialogs        write messages to stderr instead of showing them, and\n"
         "                      answer questions with Yes (for scripts and tests)\n"
         "  --quit-after-shown  print how long the start took, then end\n"
         "  --screenshots DIR   save pictures of the main window into DIR, then end\n";
}

// Answers 0 to go on, or the exit status to end with.
int parse(int argc, char** argv, Options& o, bool& done) {
  done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const std::string& name, std::filesystem::path& out) {
      if (arg == name) {
        if (i + 1 >= argc) return false;
        out = argv[++i];
        return true;
      }
      out = arg.substr(name.size() + 1);
      return !out.empty();
    };
    if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
      if (!value("--data-dir", o.dataFolder)) {
        std::cerr << "heduo: --data-dir needs a folder\n";
        return 2;
      }
    } else if (arg == "--screenshots" || arg.rfind("--screenshots=", 0) == 0) {
      if (!value("--screenshots", o.screenshots)) {
        std::cerr << "heduo: --screenshots needs a folder\n";
        return 2;
      }
    } else if (arg == "--quit-after-shown") {
      o.quitAfterShown = true;
    } else if (arg == "--no-dialogs") {
      o.noDialogs = true;
    } else if (arg == "--help" || arg == "-h") {
      printHelp(std::cout);
      done = true;
      return 0;
    } else {
      std::cerr << "heduo: unknown option \"" << arg << "\" (see heduo --help)\n";
      return 2;
    }
  }
  if (o.dataFolder.empty()) o.dataFolder = store::DefaultDataFolder();
  return 0;
}

bool haveDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Milliseconds since this process started (10 ms steps: the kernel counts
// the start in clock ticks).
double msSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat;
  std::getline(statFile, stat);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Field 22 (starttime) is the 20th after the command name.
  for (int n = 3; n <= 22 && fields >> field; ++n) {
  }
  const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

void takeScreenshots(MainWindow& window, const std::filesystem::path& folder, QApplication& app) {
  std::filesystem::create_directories(folder);
  const auto save = [&](const char* file) {
    const QString path = QString::fromStdString((folder / file).string());
    if (!window.grab().save(path)) std::cerr << "heduo: cannot write " << path.toStdString() << "\n";
  };
  save("main-page10.png");
  if (auto* surname = window.findChild<QLineEdit*>("编辑框_姓1"); surname && surname->text().isEmpty())
    surname->setText("王");
  window.generateButton()->click();  // leaves the introduction for the first page
  QTimer::singleShot(2500, &window, [&window, save, &app, folder] {
    window.resultModel()->flush();
    save("main-page0.png");
    // The whole screen, named after its size: how the window sits on it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize size = screen->size();
      const QString path = QString::fromStdString(
          (folder / QString("screen-%1x%2.png").arg(size.width()).arg(size.height()).toStdString()).string());
      if (!screen->grabWindow(0).save(path)) std::cerr << "heduo: cannot write " << path.toStdString() << "\n";
    }
    // A name report, for a fixed birth moment so that the picture does not
    // change with the day it is taken.
    const char* const boxes[] = {"组合框年1", "组合框月1", "组合框日1", "组合框时1", "组合框分1"};
    const char* const birth[] = {"2012", "05", "12", "12", "12"};
    for (int i = 0; i < 5; ++i)
      if (auto* box = window.findChild<QComboBox*>(boxes[i])) box->setEditText(birth[i]);
    // The best-scored listed name.
    std::optional<engine::ScoredName> subject;
    for (int r = 0; r < window.resultModel()->rowCount(); ++r) {
      const engine::ScoredName& name = window.resultModel()->nameAt(r);
      if (!subject || name.score > subject->score) subject = name;
    }
    if (subject) {
      ReportWindow* report = window.nameCommands()->openReport(*subject, false);
      QApplication::processEvents();
      const QString path = QString::fromStdString((folder / "report-window.png").string());
      if (!report->grab().save(path)) std::cerr << "heduo: cannot write " << path.toStdString() << "\n";
      report->close();
    }
    // Page 古典名句 with the names its search lists (or what it says when
    // the data service cannot answer).
    const auto classics = [&window, &app, folder] {
      window.tabs()->setCurrentIndex(MainWindow::PageClassics);
      const auto finish = [&window, &app, folder] {
        const QString path = QString::fromStdString((folder / "classics-page.png").string());
        if (!window.grab().save(path)) std::cerr << "heduo: cannot write " << path.toStdString() << "\n";
        window.shutdown();
        app.quit();
      };
      QObject::connect(window.classicsPage(), &ClassicsPage::runningChanged, &window, [finish](bool running) {
        if (!running) QTimer::singleShot(100, finish);
      });
      window.generateButton()->click();
      if (!window.classicsPage()->running()) finish();  // nothing was asked
    };
    // Page 组合模式 with the names of its box's text, and the English names.
    window.tabs()->setCurrentIndex(MainWindow::PageCombination);
    QObject::connect(window.combinationPage(), &CombinationPage::runningChanged, &window,
                     [&window, save, classics](bool running) {
                       if (running) return;
                       QTimer::singleShot(300, &window, [&window, save, classics] {
                         save("combination-page.png");
                         window.tabs()->setCurrentIndex(MainWindow::PageEnglish);
                         window.generateButton()->click();
                         QApplication::processEvents();
                         save("english-page.png");
                         classics();
                       });
                     });
    window.generateButton()->click();
  });
}

}  // namespace

int RunHeduo(int argc, char** argv) {
  Options options;
  bool done = false;
  if (const int status = parse(argc, argv, options, done); status != 0 || done) return status;
  if (!haveDisplay()) {
    std::cerr << "heduo: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a desktop session, or on a machine without one under a virtual display:\n"
                 "  xvfb-run -a -s '-screen 0 1280x800x24' "
              << (argc > 0 ? argv[0] : "heduo")
              << " [options]\n"
                 "(QT_QPA_PLATFORM=offscreen also runs it, with a window nobody can see.)\n";
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("heduo");
  QApplication::setOrganizationName("heduo");
  QApplication::setDesktopFileName("org.heduo.Heduo");  // the installed desktop entry and icon
  if (const QString problem = useChineseQtTexts(app); !problem.isEmpty())
    std::cerr << "heduo: " << problem.toStdString() << "\n";

  std::unique_ptr<Dialogs> dialogs;
  if (options.noDialogs) {
    dialogs = std::make_unique<StreamDialogs>(std::cerr, true);
  } else {
    dialogs = std::make_unique<MessageBoxDialogs>();
  }

  // One running copy per data folder; the refused copy touches nothing.
  app::InstanceLock lock;
  switch (lock.Acquire(options.dataFolder)) {
    case app::InstanceLock::Status::Acquired: break;
    case app::InstanceLock::Status::HeldElsewhere:
      // The running copy shows its window; only when it cannot be reached
      // is the person told to find it.
      if (bringRunningCopyForward(options.dataFolder)) {
        std::cerr << "heduo: 程序已经在运行，已把它的窗口显示在最前面。\n";
        return 0;
      }
      dialogs->inform("出错", "该程序已经运行", Dialogs::Icon::Critical);
      return 1;
    case app::InstanceLock::Status::Unavailable:
      // Without the lock another copy may be running on the folder: none starts.
      dialogs->inform("出错", QString::fromStdString(lock.Error()), Dialogs::Icon::Critical);
      return 1;
  }

  engine::random::SeedFromClock();
  WindowEnv env;
  env.dataFolder = options.dataFolder;
  env.state = &app::TheProcessState();
  env.dialogs = dialogs.get();
  env.useTray = options.screenshots.empty() && !options.quitAfterShown;
  MainWindow window(env);
  QObject::connect(&window, &MainWindow::exitConfirmed, &app, &QApplication::quit);
  window.show();
  const RunningCopyDoor door(options.dataFolder, [&window] { window.restoreFromTray(); });
  if (!door.listening())
    std::cerr << "heduo: 无法等候以后启动的程序（它们将只提示“该程序已经运行”）。\n";

  // The store opens as soon as the window is up, so it never delays the
  // window; nothing waits on the network.
  QTimer::singleShot(0, &window, [&] {
    const double shown = msSinceProcessStart();
    window.openStore();
    if (options.quitAfterShown) {
      std::cout << "main window shown " << shown << " ms after the process started; store open at "
                << msSinceProcessStart() << " ms" << std::endl;
      window.shutdown();
      app.quit();
    } else if (!options.screenshots.empty()) {
      takeScreenshots(window, options.screenshots, app);
    } else {
      // The data service's check comes after the window is up and never
      // holds it: the window keeps working while the request runs.
      QTimer::singleShot(0, &window, [&window] { window.serviceLink()->startupCheck(); });
    }
  });
  return app.exec();
}

}  // namespace heduo::gui

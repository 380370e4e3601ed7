// The file a user picks in the upgrade or the configuration browse reaches
// the run exactly as picked: any length the system allows, any name (one
// that ends in a blank included). A picked path the program cannot open is
// refused with a word to the user before any device is logged in or touched.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <climits>

#include "tests/ui/upgradeimport/threaded_run_fixture.h"

namespace operate_test {
namespace {

// One of the two sub-pages that take a file, with what its run hands the library.
struct FilePage {
  const char* name;
  QLineEdit& (*edit)(CDlgOperate&);
  void (*browse)(CDlgOperate&);
  void (*press)(CDlgOperate&);
  const char* libraryCall;  // its second argument is the file's path
};

const FilePage kPages[] = {
    {"upgrade", [](CDlgOperate& op) -> QLineEdit& { return op.upgradePage.pathEdit; },
     [](CDlgOperate& op) { op.upgradePage.browseButton.click(); },
     [](CDlgOperate& op) { op.upgradePage.upgradeButton.click(); }, "SdkOpenUpgrade"},
    {"configuration import", [](CDlgOperate& op) -> QLineEdit& { return op.configurationPage.pathEdit; },
     [](CDlgOperate& op) { op.configurationPage.browseButton.click(); },
     [](CDlgOperate& op) { op.configurationPage.importButton.click(); }, "SdkImportConfig"},
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// path made of folders named `segment` (cut as needed) below `root`, ending in
// `file`, `length` UTF-16 units long in all; the folders are made.
QString DeepPath(const QString& root, const QString& segment, const QString& file, qsizetype length) {
  QString folder = root;
  while (folder.size() + 1 + segment.size() + 1 + file.size() <= length) folder += "/" + segment;
  const qsizetype rest = length - folder.size() - 1 - file.size() - 1;
  if (rest > 0) folder += "/" + segment.left(rest);
  QDir().mkpath(folder);
  return folder + "/" + file;
}

// A path as a failure names it: its length and how it ends.
std::string Named(const std::string& path) {
  const std::string end = path.substr(path.size() - std::min<std::size_t>(path.size(), 24));
  return std::to_string(path.size()) + " bytes ending in \"" + end + "\"";
}

// Whether `given` (the paths the run gave the library) is the picked path alone.
::testing::AssertionResult ExactlyThePicked(const std::vector<std::string>& given, const QString& picked) {
  const std::string wanted = QFile::encodeName(picked).toStdString();
  if (given == std::vector<std::string>{wanted}) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "picked " << Named(wanted) << "; the run was given";
  if (given.empty()) failure << " nothing";
  for (const std::string& path : given) failure << " " << Named(path);
  return failure;
}

class PickedFileTest : public ThreadedRunTest {
 protected:
  void SetUp() override {
    ThreadedRunTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // An upgrade that does not open ends its run at once, its call recorded.
    library.fake.openUpgradeResult = 0;
    answer = [this](const modal::ModalRequest& r) {
      if (auto* dialog = qobject_cast<QFileDialog*>(r.dialog)) {
        dialog->selectFile(pick);
        return static_cast<int>(QDialog::Accepted);
      }
      return DefaultAnswer(r);
    };
  }

  // The user picks `path` in the page's browse dialog, checks one device and
  // presses the page's action; the run, when one starts, is served to its end.
  void PickAndRun(const FilePage& page, const QString& path) {
    pick = path;
    page.browse(*op);
    Check({"10.0.0.20"});
    page.press(*op);
    ASSERT_TRUE(WaitUntil([this] { return !op->WorkersRunning(); }));
    QCoreApplication::processEvents();
  }

  // The paths the page's run gave the library.
  std::vector<std::string> PathsGiven(const FilePage& page) const {
    std::vector<std::string> paths;
    for (const FakeCall& call : library.fake.CallsOf(page.libraryCall)) paths.push_back(call.Arg(1));
    return paths;
  }

  QTemporaryDir dir;
  QString pick;
};

TEST_F(PickedFileTest, TheRunIsGivenExactlyThePickedFile) {
  const QString root = dir.path();
  const QString settings = QString::fromUtf8("\xE8\xA8\xAD\xE5\xAE\x9A");  // two characters of 3 bytes each
  const struct {
    const char* name;
    QString path;
    qsizetype leastBytes;
  } cases[] = {
      {"301 characters deep", DeepPath(root, "firmware-archive", "DV-T100_V5.2.5.upf", 301), 301},
      {"near the system's limit, in characters of 3 bytes", DeepPath(root, settings.repeated(40), "site.coi", 1360),
       3800},
      {"a name that ends in a blank, beside the same name without it", root + "/blank name.upf ", 0},
      {"a name of blanks after its dot", root + "/image.  ", 0},
  };
  ASSERT_TRUE(WriteFile(root + "/blank name.upf", "the other file"));
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFile(c.path, "the picked file")) << c.name;
    ASSERT_GE(QFile::encodeName(c.path).size(), c.leastBytes) << c.name;
    ASSERT_LT(QFile::encodeName(c.path).size(), PATH_MAX) << c.name;
    for (const FilePage& page : kPages) {
      SCOPED_TRACE(std::string(c.name) + ", " + page.name);
      library.fake.ClearCalls();
      shown.clear();
      PickAndRun(page, c.path);
      EXPECT_TRUE(ExactlyThePicked({page.edit(*op).text().toStdString()}, c.path)) << " (the box)";
      EXPECT_TRUE(ExactlyThePicked(PathsGiven(page), c.path));
    }
  }
}

TEST_F(PickedFileTest, APathTheProgramCannotOpenIsRefusedBeforeAnyDeviceIsTouched) {
  const QString root = dir.path();
  ASSERT_TRUE(WriteFile(root + "/removed.upf", "firmware"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/fifo.upf").constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(root + "/folder.upf"));
  const QString tooLong = root + "/" + QString("x").repeated(200) + "/" + QString("y").repeated(PATH_MAX);
  const struct {
    const char* name;
    QString path;
    std::function<void()> afterPicking;
  } cases[] = {
      {"a file removed after it was picked", root + "/removed.upf", [&] { QFile::remove(root + "/removed.upf"); }},
      {"a FIFO, which would keep the run waiting for a writer", root + "/fifo.upf", [] {}},
      {"a folder", root + "/folder.upf", [] {}},
      {"a path longer than the system allows", tooLong, [] {}},
  };
  for (const auto& c : cases) {
    for (const FilePage& page : kPages) {
      SCOPED_TRACE(std::string(c.name) + ", " + page.name);
      library.fake.ClearCalls();
      shown.clear();
      pick = c.path;
      page.browse(*op);
      // The browse shows what the dialog gave; a path no dialog can give
      // stands in the box as if it had.
      if (page.edit(*op).text() != c.path) page.edit(*op).setText(c.path);
      c.afterPicking();
      Check({"10.0.0.20"});
      page.press(*op);
      EXPECT_FALSE(op->WorkersRunning());
      EXPECT_FALSE(op->IsBatchBusy());
      EXPECT_EQ(Shown().join(" | ").toStdString(), Text("info.file_not_readable").toStdString());
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().icon, 0x10);  // an error
      EXPECT_TRUE(library.fake.Calls().empty());
      EXPECT_TRUE(ExactlyThePicked({page.edit(*op).text().toStdString()}, c.path)) << " (the box)";
    }
  }
}

}  // namespace
}  // namespace operate_test

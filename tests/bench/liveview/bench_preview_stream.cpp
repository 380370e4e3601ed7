// The main stream previewed for 30 s on loopback: divarod-devsim as its own
// process films and encodes, this program receives, decodes, scales and
// paints into a 1030 x 615 video area (the preview's over a 1090 x 700 main
// window). Prints frames shown per second, frames lost, the delay from the
// device's capture to the paint (median, 99th percentile) and this program's
// CPU time.
//   bench_preview_stream [seconds]   (flags starting with "--" are ignored)
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "libs/liveview/network_live_view.h"
#include "tests/e2e/devsim/devsim_process.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return static_cast<double>(v[index]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // scripts/bench hands every benchmark the same flags; this harness takes
  // only its length and leaves the others (--benchmark_...) alone.
  int seconds = 30;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--", 2) != 0) seconds = std::max(1, std::atoi(argv[i]));

  QTemporaryDir dir;
  QFile fleet(dir.filePath("fleet.ini"));
  if (!fleet.open(QIODevice::WriteOnly)) return 1;
  fleet.write("[camera]\nmac=02:00:00:00:00:01\nip=10.0.0.21\nusers=admin:admin123\n");
  fleet.close();
  simtest::DevsimProcess sim;
  if (!sim.Start(DEVSIM_BIN, {"--fleet", fleet.fileName().toStdString(), "--loopback=127.62", "--discovery",
                              "127.0.0.1:0"})) {
    std::fprintf(stderr, "bench_preview_stream: the simulator did not start\n%s", sim.output.c_str());
    return 1;
  }

  QWidget area;
  area.resize(1030, 615);
  area.show();
  auto& lib = liveview::NetworkLibrary();
  int handle = 0;
  lib.ZODuruvCreate(&handle, &area, 1, 1, 1);
  const int opened =
      lib.ZODuruvViewOpen(handle, 0, "zeve://admin:admin123@127.62.0.21:34567/mode=real&idc=1&ids=1");
  if (opened != 0) {
    std::fprintf(stderr, "bench_preview_stream: the stream did not open (%d)\n", opened);
    return 1;
  }
  const auto format = lib.Format(handle);
  const double cpuStart = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  lib.ZODuruvViewStart(handle, 0);
  // The event loop idles between pictures, as the preview's modal loop does.
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  app.exec();
  const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
  const double cpu = CpuSeconds() - cpuStart;
  const auto stats = lib.Statistics(handle);
  lib.ZODuruvInvalidate();
  sim.Stop();

  const double expected = wall * format.framesPerSecond;
  std::printf("main stream %dx%d at %d fps, shown in 1030x615, %.1f s\n", format.width, format.height,
              format.framesPerSecond, wall);
  std::printf("frames received     %llu (stream offered about %.0f)\n",
              static_cast<unsigned long long>(stats.framesReceived), expected);
  std::printf("frames shown        %llu, %.2f per second (goal %d)\n",
              static_cast<unsigned long long>(stats.framesPainted), static_cast<double>(stats.framesPainted) / wall,
              format.framesPerSecond);
  std::printf("frames lost         %llu on the wire, %llu decoded but never shown (goal 0)\n",
              static_cast<unsigned long long>(stats.framesLostOnWire),
              static_cast<unsigned long long>(stats.framesNotPainted));
  std::printf("capture to paint    median %.1f ms, 99th percentile %.1f ms (goal: median under 100 ms)\n",
              Percentile(stats.delaysUs, 0.5), Percentile(stats.delaysUs, 0.99));
  std::printf("program CPU time    %.2f s, %.1f%% of one core\n", cpu, 100.0 * cpu / wall);
  return 0;
}

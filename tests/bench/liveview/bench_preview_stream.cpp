// Three streams previewed in turn on loopback, each for the same time:
// divarod-devsim as its own process films and encodes, this program receives,
// decodes, scales and paints into a 1030 x 615 video area (the preview's over
// a 1090 x 700 main window).
//   - the main stream, 1280 x 720 at 25 frames per second;
//   - a camera that announces that stream and sends 15360 x 15360 pictures;
//   - a main stream announced and sent at 3840 x 2160.
// For each it prints the frames shown per second, frames lost and refused,
// the delay from the device's capture to the paint (median, 99th percentile),
// this program's CPU time and its peak resident memory while the stream ran;
// then the longest ViewStop + ViewClose over several closes of each, made at
// moments spread over the pictures' decoding.
//   bench_preview_stream [seconds]   (flags starting with "--" are ignored)
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "libs/liveview/network_live_view.h"
#include "tests/e2e/devsim/devsim_process.h"
#include "tests/support/peak_memory.h"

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

// Runs an event loop for `ms`, as the preview's modal loop idles between
// pictures. Not the application's: its quit closes every window.
void Serve(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Serves until `done` holds, at most `ms`.
template <typename Done>
bool ServeUntil(Done done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) Serve(10);
  return done();
}

// What a view received and showed between two readings of its figures.
liveview::ViewStatistics Since(const liveview::ViewStatistics& before, liveview::ViewStatistics after) {
  after.framesReceived -= before.framesReceived;
  after.framesPainted -= before.framesPainted;
  after.framesLostOnWire -= before.framesLostOnWire;
  after.framesNotPainted -= before.framesNotPainted;
  after.framesRefused -= before.framesRefused;
  after.delaysLeftOut -= before.delaysLeftOut;
  after.delaysUs.erase(after.delaysUs.begin(),
                       after.delaysUs.begin() + static_cast<std::ptrdiff_t>(before.delaysUs.size()));
  return after;
}

struct Figures {
  devicelink::msg::StreamFormat format{};
  liveview::ViewStatistics stats;
  double wall = 0;
  double cpu = 0;
  double peakMiB = 0;
  double longestCloseMs = 0;
};

constexpr int kCloses = 12;

// One stream previewed for `seconds`, then opened and closed kCloses times.
bool Preview(QWidget& area, const std::string& address, int seconds, Figures& out) {
  auto& lib = liveview::NetworkLibrary();
  int handle = 0;
  lib.ZODuruvCreate(&handle, &area, 1, 1, 1);
  testsupport::ResetPeakResident();
  const int opened = lib.ZODuruvViewOpen(handle, 0, address.c_str());
  if (opened != 0) {
    std::fprintf(stderr, "bench_preview_stream: %s did not open (%d)\n", address.c_str(), opened);
    return false;
  }
  out.format = lib.Format(handle);
  lib.ZODuruvViewStart(handle, 0);
  // The figures start with the stream's first frame: a stream that the
  // simulator films before it sends (3840 x 2160) starts late.
  if (!ServeUntil([&] { return lib.Statistics(handle).framesReceived > 0; }, 30000)) {
    std::fprintf(stderr, "bench_preview_stream: %s sent nothing\n", address.c_str());
    return false;
  }
  const auto before = lib.Statistics(handle);
  const double cpuStart = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  Serve(seconds * 1000);
  out.wall = static_cast<double>(clock.elapsed()) / 1000.0;
  out.cpu = CpuSeconds() - cpuStart;
  out.stats = Since(before, lib.Statistics(handle));
  out.peakMiB = static_cast<double>(testsupport::PeakResidentKiB()) / 1024.0;
  for (int i = 0; i < kCloses; ++i) {
    if (i > 0) {
      lib.ZODuruvViewOpen(handle, 0, address.c_str());
      lib.ZODuruvViewStart(handle, 0);
      // Spread the close over the pictures' period and beyond.
      Serve(150 + 37 * i);
    }
    QElapsedTimer close;
    close.start();
    lib.ZODuruvViewStop(handle, 0);
    lib.ZODuruvViewClose(handle, 0);
    out.longestCloseMs = std::max(out.longestCloseMs, static_cast<double>(close.nsecsElapsed()) / 1e6);
  }
  lib.ZODuruvInvalidate();
  return true;
}

void Print(const char* name, const Figures& f) {
  const auto& s = f.stats;
  std::printf("%s: announced %dx%d at %d fps, shown in 1030x615, %.1f s\n", name, f.format.width, f.format.height,
              f.format.framesPerSecond, f.wall);
  std::printf("  frames received     %llu (stream offered about %.0f)\n",
              static_cast<unsigned long long>(s.framesReceived), f.wall * f.format.framesPerSecond);
  std::printf("  frames shown        %llu, %.2f per second\n", static_cast<unsigned long long>(s.framesPainted),
              static_cast<double>(s.framesPainted) / f.wall);
  std::printf("  frames lost         %llu on the wire, %llu decoded but never shown\n",
              static_cast<unsigned long long>(s.framesLostOnWire), static_cast<unsigned long long>(s.framesNotPainted));
  std::printf("  frames refused      %llu\n", static_cast<unsigned long long>(s.framesRefused));
  std::printf("  capture to paint    median %.1f ms, 99th percentile %.1f ms (%llu left out)\n",
              Percentile(s.delaysUs, 0.5), Percentile(s.delaysUs, 0.99),
              static_cast<unsigned long long>(s.delaysLeftOut));
  std::printf("  program CPU time    %.2f s, %.1f%% of one core\n", f.cpu, 100.0 * f.cpu / f.wall);
  std::printf("  peak memory         %.1f MiB\n", f.peakMiB);
  std::printf("  ViewStop+ViewClose  longest %.1f ms of %d\n", f.longestCloseMs, kCloses);
}

// A stream kept its rate: every offered picture shown, none lost.
bool FullRate(const Figures& f) {
  const double shownPerSecond = static_cast<double>(f.stats.framesPainted) / f.wall;
  return f.stats.framesLostOnWire == 0 && f.stats.framesNotPainted == 0 && f.stats.framesRefused == 0 &&
         shownPerSecond >= 0.97 * f.format.framesPerSecond;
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
  fleet.write("[defaults]\nusers=admin:admin123\n"
              "[camera]\nmac=02:00:00:00:00:01\nip=10.0.0.21\n"
              "[oversized]\nmac=02:00:00:00:00:02\nip=10.0.0.22\nstream_picture_size=15360x15360\n"
              "[uhd]\nmac=02:00:00:00:00:03\nip=10.0.0.23\nmain_stream_size=3840x2160\n");
  fleet.close();
  simtest::DevsimProcess sim;
  const std::string fleetPath = fleet.fileName().toStdString();
  if (!sim.StartOnLoopbackRange(DEVSIM_BIN, [&](const testsupport::LoopbackRange& r) {
        return std::vector<std::string>{"--fleet", fleetPath, r.DevsimOption(), "--discovery", "127.0.0.1:0"};
      })) {
    std::fprintf(stderr, "bench_preview_stream: the simulator did not start\n%s", sim.output.c_str());
    return 1;
  }

  QWidget area;
  area.resize(1030, 615);
  area.show();
  Figures normal, oversized, uhd;
  // The fleet's 10.0.0.x, served on 127.N.0.x.
  const char* address = "zeve://admin:admin123@127.%d.0.%d:34567/mode=real&idc=1&ids=1";
  char camera[96], bad[96], big[96];
  std::snprintf(camera, sizeof camera, address, sim.range->second(), 21);
  std::snprintf(bad, sizeof bad, address, sim.range->second(), 22);
  std::snprintf(big, sizeof big, address, sim.range->second(), 23);
  if (!Preview(area, camera, seconds, normal) || !Preview(area, bad, seconds, oversized) ||
      !Preview(area, big, seconds, uhd))
    return 1;
  sim.Stop();

  Print("main stream", normal);
  Print("oversized pictures (15360x15360 sent)", oversized);
  Print("3840x2160 stream", uhd);
  const double longestClose = std::max({normal.longestCloseMs, oversized.longestCloseMs, uhd.longestCloseMs});
  std::printf("goals:\n");
  std::printf("  main stream at its full rate, nothing lost        %s\n", FullRate(normal) ? "met" : "MISSED");
  std::printf("  main stream median capture to paint under 100 ms  %s\n",
              Percentile(normal.stats.delaysUs, 0.5) < 100 ? "met" : "MISSED");
  std::printf("  oversized peak within 50 MiB of the main stream's %s (%+.1f MiB)\n",
              oversized.peakMiB - normal.peakMiB <= 50 ? "met" : "MISSED", oversized.peakMiB - normal.peakMiB);
  std::printf("  every oversized picture refused, none shown       %s\n",
              oversized.stats.framesPainted == 0 && oversized.stats.framesRefused + 1 >= oversized.stats.framesReceived
                  ? "met"
                  : "MISSED");
  std::printf("  ViewStop+ViewClose under 100 ms                   %s (%.1f ms)\n",
              longestClose < 100 ? "met" : "MISSED", longestClose);
  std::printf("  3840x2160 stream at its full rate, nothing lost   %s\n", FullRate(uhd) ? "met" : "MISSED");
  return 0;
}

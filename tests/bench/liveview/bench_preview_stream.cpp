// Streams previewed in turn on loopback, each for the same time:
// divarod-devsim as its own process films (or writes) and sends, this
// program receives, decodes, scales and paints into a 1030 x 615 video area
// (the preview's over a 1090 x 700 main window).
//   honest: the main stream, 1280 x 720 at 25 frames per second; a main
//     stream announced and sent at 3840 x 2160; the level's largest frame
//     (8192 x 4352, five references) on a StreamOpen announcing 65535 x 65535;
//     1920 x 1080 with the 16 references its size may keep; 1280 x 720 with
//     a redundant copy of every picture.
//   hostile: what a device may send that no honest camera does (parameter
//     sets after the slices, pictures held back, gaps in frame_num, 4:4:4 at
//     14 bits, a slice a macroblock, slices that overlap, slices that overlap
//     below a crop that shows 16 lines, more pictures held than a conforming
//     1920 x 1080 stream needs, 256 picture parameter sets and both together,
//     pictures far larger than announced).
// Every stream is decoded in the decoder process, as the program does it;
// the honest main, 3840 x 2160 and level's largest streams are previewed
// once more on both roads in turn, the decoder in its process and in this
// process, as the program did before, and the two roads compared (delay,
// processor time per frame of the program and its decoder process together,
// and their peaks together).
// For each it prints the frames shown per second, frames lost and refused,
// the delay from the device's capture to the paint (median, 99th
// percentile), this program's CPU time and its peak resident memory while
// the stream ran, the most processor time one frame took, and the longest
// ViewStop + ViewClose over several closes made at moments spread over the
// pictures' decoding. Then, for the level's largest key frames and for its
// frames of a slice a macroblock: five opens and closes while such frames
// decode (the most threads left finishing a decode, the peak memory), and
// how long a library that goes at such a moment waits for it (the
// program's exit). The goals judge every hostile stream against the
// honest stream of the level's largest frames, measured in the same run,
// and the ones of a smaller size also against the honest stream of theirs.
//   bench_preview_stream [seconds]   (flags starting with "--" are ignored)
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "libs/liveview/confined/decoder_process.h"
#include "libs/liveview/program/network_live_view.h"
#include "tests/e2e/devsim/devsim_process.h"
#include "tests/support/child_processes.h"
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

double PeakMiB() { return static_cast<double>(testsupport::PeakResidentKiB()) / 1024.0; }

// The processor time of the decoder processes this process has now, to the
// nanosecond as the scheduler counts it (each is one thread).
double DecoderCpuSeconds() {
  double seconds = 0;
  for (const int pid : testsupport::ChildProcesses()) {
    // Not the simulator, which is a child of this process too.
    if (testsupport::ProcessName(pid) != std::string(liveview::kDecoderProgramName).substr(0, 15)) continue;
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    if (schedstat >> ns) seconds += static_cast<double>(ns) / 1e9;
  }
  return seconds;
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

struct Stream {
  const char* name;
  const char* section;  // the simulator's device, and its knobs
  const char* knobs;
  bool hostile;
};

// Every device serves its stream on the main stream (1); the hostile ones
// announce 1280 x 720 unless their knobs say otherwise.
const Stream kStreams[] = {
    {"main 1280 x 720", "main", "", false},
    {"3840 x 2160", "uhd", "main_stream_size=3840x2160\n", false},
    {"level's largest, 5 references", "level",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_references=5\n", false},
    {"1920 x 1080, 16 references", "hd16",
     "main_stream_announced=1920x1080\nstream_picture_size=1920x1080\nstream_references=16\n", false},
    {"1280 x 720, a redundant copy of each picture", "redundant",
     "stream_picture_size=1280x720\nstream_redundant_pictures=1\n", false},
    {"parameter sets after the slices, 16384 x 10880", "after",
     "stream_picture_size=16384x10880\nstream_shown_size=1280x720\nstream_parameter_sets_after_slices=1\n"
     "stream_parameter_set_id=1\nstream_key_frame_every=1\n",
     true},
    {"parameter sets after the slices, 16384 x 16128, no reference", "after0",
     "stream_picture_size=16384x16128\nstream_shown_size=1280x720\nstream_parameter_sets_after_slices=1\n"
     "stream_parameter_set_id=1\nstream_references=0\nstream_key_frame_every=1\n",
     true},
    {"reorder depth 16 announced, 1 reference", "reorder",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_reorder_frames=16\n", true},
    {"reorder depth inferred, 1 reference", "reverse",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_reverse_order=1\n", true},
    {"gaps in frame_num, 5 references", "gaps",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_references=5\n"
     "stream_frame_num_gaps=1\n",
     true},
    {"4:4:4 at 14 bits, 5 references", "deep",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_references=5\n"
     "stream_chroma_format=3\nstream_bit_depth=14\n",
     true},
    {"a slice a macroblock", "slices",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_slices=1048576\n"
     "stream_key_frame_every=1\n",
     true},
    {"64 slices that overlap", "overlap",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_slices=64\n"
     "stream_overlapping_slices=1\n",
     true},
    {"1280 x 720 shown as 1280 x 16, 3600 slices that overlap", "crop",
     "stream_picture_size=1280x720\nstream_shown_size=1280x16\nstream_slices=3600\nstream_overlapping_slices=1\n"
     "stream_deblocking_off=1\n",
     true},
    {"level's largest shown as 8192 x 16, 4096 slices that overlap", "levelcrop",
     "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_shown_size=8192x16\n"
     "stream_slices=4096\nstream_overlapping_slices=1\nstream_deblocking_off=1\n",
     true},
    {"1920 x 1080, 16 references, reorder depth 16", "hdreorder",
     "main_stream_announced=1920x1080\nstream_picture_size=1920x1080\nstream_references=16\n"
     "stream_reorder_frames=16\nstream_non_references_after_references=1\nstream_key_frame_every=50\n",
     true},
    {"1920 x 1080, 16 references, 256 picture parameter sets", "hdpps",
     "main_stream_announced=1920x1080\nstream_picture_size=1920x1080\nstream_references=16\n"
     "stream_picture_parameter_sets=256\n",
     true},
    {"1920 x 1080, 16 references, reorder depth 16, 256 PPS", "hdboth",
     "main_stream_announced=1920x1080\nstream_picture_size=1920x1080\nstream_references=16\n"
     "stream_reorder_frames=16\nstream_non_references_after_references=1\nstream_key_frame_every=50\n"
     "stream_picture_parameter_sets=256\n",
     true},
    {"15360 x 15360 sent, 1280 x 720 announced", "oversized", "stream_picture_size=15360x15360\n", true},
};
std::size_t StreamIndex(const char* section) {
  for (std::size_t i = 0; i < std::size(kStreams); ++i)
    if (std::strcmp(kStreams[i].section, section) == 0) return i;
  return 0;
}
const std::size_t kLevelStream = StreamIndex("level");
// Key frames of the level's largest size, each a long decode, in 16 slices.
const char* kHeavyKnobs =
    "main_stream_announced=65535x65535\nstream_picture_size=8192x4352\nstream_slices=16\nstream_key_frame_every=1\n";

struct Figures {
  devicelink::msg::StreamFormat format{};
  liveview::ViewStatistics stats;
  double wall = 0;
  double cpu = 0;         // this process's
  double decoderCpu = 0;  // its decoder process's
  double peakMiB = 0;     // this process's
  double decoderPeakMiB = 0;
  double longestCloseMs = 0;
};

// The peak of the program and its decoder process together.
double Total(const Figures& f) { return f.peakMiB + f.decoderPeakMiB; }

// How a preview is measured: for how long, from the stream's first frame or
// from its first picture shown (the decoder process then runs), and how
// many opens and closes follow.
struct Measure {
  int ms = 0;
  bool fromFirstPicture = false;
  int closes = 12;
};

// One stream previewed for measure.ms, then opened and closed measure.closes times.
bool Preview(liveview::NetworkLiveView& lib, QWidget& area, const std::string& address, const Measure& measure,
             Figures& out) {
  int handle = 0;
  lib.ZODuruvCreate(&handle, &area, 1, 1, 1);
  // The previous stream's decode may still be ending: the open waits for it.
  const int opened = lib.ZODuruvViewOpen(handle, 0, address.c_str());
  testsupport::ResetPeakResident();
  if (opened != 0) {
    std::fprintf(stderr, "bench_preview_stream: %s did not open (%d)\n", address.c_str(), opened);
    return false;
  }
  out.format = lib.Format(handle);
  lib.ZODuruvViewStart(handle, 0);
  // The figures start with the stream's first frame: a stream that the
  // simulator films before it sends (3840 x 2160) starts late.
  const auto started = [&] {
    const auto now = lib.Statistics(handle);
    return measure.fromFirstPicture ? now.framesPainted > 0 : now.framesReceived > 0;
  };
  if (!ServeUntil(started, 30000)) {
    std::fprintf(stderr, "bench_preview_stream: %s sent nothing\n", address.c_str());
    return false;
  }
  const auto before = lib.Statistics(handle);
  const double cpuStart = CpuSeconds();
  const double decoderCpuStart = DecoderCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  Serve(measure.ms);
  out.wall = static_cast<double>(clock.elapsed()) / 1000.0;
  out.cpu = CpuSeconds() - cpuStart;
  out.decoderCpu = DecoderCpuSeconds() - decoderCpuStart;
  out.stats = Since(before, lib.Statistics(handle));
  out.peakMiB = PeakMiB();
  out.decoderPeakMiB = static_cast<double>(out.stats.decoderPeakResidentKiB) / 1024.0;
  for (int i = 0; i < measure.closes; ++i) {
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

// Adds a measurement of the same stream and road to `sum`.
void Add(Figures& sum, const Figures& f) {
  sum.format = f.format;
  sum.wall += f.wall;
  sum.cpu += f.cpu;
  sum.decoderCpu += f.decoderCpu;
  sum.peakMiB = std::max(sum.peakMiB, f.peakMiB);
  sum.decoderPeakMiB = std::max(sum.decoderPeakMiB, f.decoderPeakMiB);
  sum.longestCloseMs = std::max(sum.longestCloseMs, f.longestCloseMs);
  sum.stats.framesReceived += f.stats.framesReceived;
  sum.stats.framesPainted += f.stats.framesPainted;
  sum.stats.framesLostOnWire += f.stats.framesLostOnWire;
  sum.stats.framesNotPainted += f.stats.framesNotPainted;
  sum.stats.framesRefused += f.stats.framesRefused;
  sum.stats.delaysUs.insert(sum.stats.delaysUs.end(), f.stats.delaysUs.begin(), f.stats.delaysUs.end());
  sum.stats.longestFrameWorkUs = std::max(sum.stats.longestFrameWorkUs, f.stats.longestFrameWorkUs);
}

// The two roads on one stream, each `seconds` in all, measured in turn: the
// decoder process, this process, this process, the decoder process. Whatever
// else the machine does, rising or falling over the minute, weighs on both
// roads alike, and neither is measured across its decoder's start.
struct Roads {
  Figures confined, inProcess;
};
bool CompareRoads(liveview::NetworkLiveView& confinedLib, liveview::NetworkLiveView& inProcessLib, QWidget& area,
                  const std::string& address, int seconds, Roads& out) {
  const Measure half{seconds * 500, true, 1};
  for (const bool confined : {true, false, false, true}) {
    auto& lib = confined ? confinedLib : inProcessLib;
    Figures f;
    if (!Preview(lib, area, address, half, f)) return false;
    Add(confined ? out.confined : out.inProcess, f);
    // A decode the close left finishing holds its pictures: the other road's
    // library would not wait for it, and would count them as its own.
    ServeUntil([&] { return lib.LingeringThreadCount() == 0; }, 30000);
  }
  return true;
}

struct Cycles {
  std::size_t mostLingering = 0;
  int refusedOpens = 0;
  double peakMiB = 0;  // the program's, and the largest of its decoder processes'
  double exitWaitMs = 0;
};

// Five opens and closes, each while a key frame of the heavy stream decodes;
// then a library of its own that goes while one decodes.
Cycles OpenAndClose(QWidget& area, const std::string& address) {
  Cycles out;
  auto& lib = liveview::NetworkLibrary();
  int handle = 0;
  lib.ZODuruvCreate(&handle, &area, 1, 1, 1);
  lib.ZODuruvViewOpen(handle, 0, address.c_str());  // waits for what earlier streams left
  lib.ZODuruvViewClose(handle, 0);
  testsupport::ResetPeakResident();
  double decoderPeakMiB = 0;
  for (int i = 0; i < 5; ++i) {
    if (lib.ZODuruvViewOpen(handle, 0, address.c_str()) != liveview::kOk) {
      ++out.refusedOpens;
      continue;
    }
    lib.ZODuruvViewStart(handle, 0);
    ServeUntil([&] { return lib.Statistics(handle).framesReceived > 0; }, 10000);
    Serve(60);  // well into the key frame's decode
    decoderPeakMiB = std::max(decoderPeakMiB, static_cast<double>(lib.Statistics(handle).decoderPeakResidentKiB) / 1024);
    lib.ZODuruvViewStop(handle, 0);
    lib.ZODuruvViewClose(handle, 0);
    out.mostLingering = std::max(out.mostLingering, lib.LingeringThreadCount());
  }
  out.peakMiB = PeakMiB() + decoderPeakMiB;
  lib.ZODuruvInvalidate();

  auto* own = new liveview::NetworkLiveView;
  own->ZODuruvCreate(&handle, &area, 1, 1, 1);
  if (own->ZODuruvViewOpen(handle, 0, address.c_str()) == liveview::kOk) {
    own->ZODuruvViewStart(handle, 0);
    ServeUntil([&] { return own->Statistics(handle).framesReceived > 0; }, 10000);
    Serve(60);
  }
  QElapsedTimer exit;
  exit.start();
  delete own;  // ends every view, and waits for every decode they left
  out.exitWaitMs = static_cast<double>(exit.nsecsElapsed()) / 1e6;
  return out;
}

std::string Ms(double us) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", us / 1000.0);
  return text;
}

void PrintRow(const Stream& s, const Figures& f) {
  const auto& st = f.stats;
  const bool shown = !st.delaysUs.empty();
  std::printf("| %s | %.2f | %llu | %llu | %s | %.1f | %s | %.1f | %.0f%% |\n", s.name,
              static_cast<double>(st.framesPainted) / f.wall,
              static_cast<unsigned long long>(st.framesLostOnWire + st.framesNotPainted),
              static_cast<unsigned long long>(st.framesRefused),
              shown ? (std::to_string(Percentile(st.delaysUs, 0.5)).substr(0, 5) + " / " +
                       std::to_string(Percentile(st.delaysUs, 0.99)).substr(0, 5) + " ms")
                          .c_str()
                    : "-",
              f.peakMiB + f.decoderPeakMiB, Ms(static_cast<double>(st.longestFrameWorkUs)).c_str(), f.longestCloseMs,
              100.0 * (f.cpu + f.decoderCpu) / f.wall);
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
  std::string text = "[defaults]\nusers=admin:admin123\n";
  const std::size_t streams = std::size(kStreams);
  for (std::size_t i = 0; i <= streams; ++i) {
    const char* section = i < streams ? kStreams[i].section : "heavy";
    const char* knobs = i < streams ? kStreams[i].knobs : kHeavyKnobs;
    char device[160];
    std::snprintf(device, sizeof device, "[%s]\nmac=02:00:00:00:00:%02zx\nip=10.0.0.%zu\n", section, i + 1, 21 + i);
    text += device;
    text += knobs;
  }
  fleet.write(text.c_str());
  fleet.close();
  simtest::DevsimProcess sim;
  const std::string fleetPath = fleet.fileName().toStdString();
  if (!sim.StartOnLoopbackRange(DEVSIM_BIN, [&](const testsupport::LoopbackRange& r) {
        return std::vector<std::string>{"--fleet", fleetPath, r.DevsimOption(), "--discovery", "127.0.0.1:0"};
      })) {
    std::fprintf(stderr, "bench_preview_stream: the simulator did not start\n%s", sim.output.c_str());
    return 1;
  }
  // The fleet's 10.0.0.x, served on 127.N.0.x.
  auto address = [&](std::size_t i) {
    char text[96];
    std::snprintf(text, sizeof text, "zeve://admin:admin123@127.%d.0.%zu:34567/mode=real&idc=1&ids=1",
                  sim.range->second(), 21 + i);
    return std::string(text);
  };

  QWidget area;
  area.resize(1030, 615);
  area.show();
  std::vector<Figures> figures(streams);
  for (std::size_t i = 0; i < streams; ++i) {
    std::fprintf(stderr, "bench_preview_stream: %s\n", kStreams[i].name);
    if (!Preview(liveview::NetworkLibrary(), area, address(i), Measure{seconds * 1000}, figures[i])) return 1;
  }
  // The same honest streams, the decoder in its process against the decoder
  // in this process, as before the decoder process.
  liveview::DecoderChoice inProcessRoad;
  inProcessRoad.road = liveview::DecoderChoice::kInProcess;
  const char* compared[] = {"main", "uhd", "level"};
  std::vector<Roads> roads(std::size(compared));
  {
    liveview::NetworkLiveView inProcessLib(inProcessRoad);
    for (std::size_t i = 0; i < std::size(compared); ++i) {
      std::fprintf(stderr, "bench_preview_stream: %s, both roads in turn\n", compared[i]);
      if (!CompareRoads(liveview::NetworkLibrary(), inProcessLib, area, address(StreamIndex(compared[i])), seconds,
                        roads[i]))
        return 1;
    }
  }
  std::fprintf(stderr, "bench_preview_stream: opens and closes\n");
  const struct {
    const char* name;
    std::size_t device;
  } heavy[] = {{"the level's largest key frames", streams}, {"frames of a slice a macroblock", StreamIndex("slices")}};
  Cycles cycles[2];
  for (int i = 0; i < 2; ++i) cycles[i] = OpenAndClose(area, address(heavy[i].device));
  sim.Stop();

  std::printf("%d s a stream, shown in 1030 x 615\n", seconds);
  std::printf("| stream | shown/s | lost | refused | capture->paint median / 99%% | peak MiB | slowest frame ms |"
              " longest ViewStop+ViewClose ms | CPU |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (std::size_t i = 0; i < streams; ++i) PrintRow(kStreams[i], figures[i]);
  std::printf("| the decoder in its process against in this process | capture->paint median ms | "
              "CPU ms a shown frame | peak MiB, program and decoder |\n");
  std::printf("|---|---|---|---|\n");
  auto cpuPerFrameMs = [](const Figures& f) {
    return 1000.0 * (f.cpu + f.decoderCpu) / std::max<double>(1, static_cast<double>(f.stats.framesPainted));
  };
  bool delayMet = true, cpuMet = true, peakMet = true;
  for (std::size_t i = 0; i < std::size(compared); ++i) {
    const Figures& own = roads[i].confined;
    const Figures& before = roads[i].inProcess;
    const double ownDelay = Percentile(own.stats.delaysUs, 0.5), beforeDelay = Percentile(before.stats.delaysUs, 0.5);
    std::printf("| %s | %.1f against %.1f | %.2f against %.2f | %.1f against %.1f |\n",
                kStreams[StreamIndex(compared[i])].name, ownDelay, beforeDelay, cpuPerFrameMs(own),
                cpuPerFrameMs(before), own.peakMiB + own.decoderPeakMiB, before.peakMiB + before.decoderPeakMiB);
    // The level's stream is decoded slower than it is sent: its delay is the
    // simulator's queue, not the decoder's road.
    if (i + 1 < std::size(compared)) delayMet = delayMet && ownDelay <= 1.2 * beforeDelay + 5;
    cpuMet = cpuMet && cpuPerFrameMs(own) <= 1.2 * cpuPerFrameMs(before);
    peakMet = peakMet && own.peakMiB + own.decoderPeakMiB <= before.peakMiB + before.decoderPeakMiB + 32;
  }
  std::printf("| five opens and closes during | most decodes left finishing | opens refused | peak MiB |"
              " a library ending meanwhile waits ms |\n");
  std::printf("|---|---|---|---|---|\n");
  for (int i = 0; i < 2; ++i)
    std::printf("| %s | %zu | %d | %.1f | %.1f |\n", heavy[i].name, cycles[i].mostLingering, cycles[i].refusedOpens,
                cycles[i].peakMiB, cycles[i].exitWaitMs);

  const Figures& level = figures[kLevelStream];
  double worstPeak = 0, slowest = 0, longestClose = 0;
  for (std::size_t i = 0; i < streams; ++i) {
    longestClose = std::max(longestClose, figures[i].longestCloseMs);
    if (!kStreams[i].hostile) continue;
    worstPeak = std::max(worstPeak, Total(figures[i]) - Total(level));
    slowest = std::max(slowest, static_cast<double>(figures[i].stats.longestFrameWorkUs));
  }
  const double honestSlowest = static_cast<double>(level.stats.longestFrameWorkUs);
  auto goal = [](bool met) { return met ? "met" : "MISSED"; };
  std::printf("goals:\n");
  std::printf("  decoder process: median delay at most 1.2 x in-process + 5 ms (main, 3840 x 2160) %s\n",
              goal(delayMet));
  std::printf("  decoder process: CPU a frame at most 1.2 x in-process      %s\n", goal(cpuMet));
  std::printf("  decoder process: peak at most in-process + 32 MiB         %s\n", goal(peakMet));
  std::printf("  main stream at its full rate, nothing lost              %s\n", goal(FullRate(figures[0])));
  std::printf("  main stream median capture to paint under 100 ms        %s\n",
              goal(Percentile(figures[0].stats.delaysUs, 0.5) < 100));
  std::printf("  3840 x 2160 at its full rate, nothing lost              %s\n", goal(FullRate(figures[1])));
  std::printf("  the level's largest frames shown, nothing lost or refused %s\n",
              goal(level.stats.framesPainted > 0 && level.stats.framesLostOnWire + level.stats.framesNotPainted +
                                                            level.stats.framesRefused ==
                                                        0));
  std::printf("  every hostile peak within 64 MiB of the level's stream  %s (%+.1f MiB at most)\n",
              goal(worstPeak <= 64), worstPeak);
  std::printf("  the slowest hostile frame under 4 x the level's slowest %s (%s ms against %s ms)\n",
              goal(slowest < 4 * honestSlowest), Ms(slowest).c_str(), Ms(honestSlowest).c_str());
  // The hostile streams of a smaller size, each against the honest stream of theirs.
  const Figures& main720 = figures[StreamIndex("main")];
  const Figures& hd = figures[StreamIndex("hd16")];
  double worstHdPeak = 0;
  for (const char* section : {"hdreorder", "hdpps", "hdboth"})
    worstHdPeak = std::max(worstHdPeak, Total(figures[StreamIndex(section)]) - Total(hd));
  std::printf("  1920 x 1080: hostile peaks within 64 MiB of its 16 references %s (%+.1f MiB at most)\n",
              goal(worstHdPeak <= 64), worstHdPeak);
  const double cropSlowest = static_cast<double>(figures[StreamIndex("crop")].stats.longestFrameWorkUs);
  const double mainSlowest = static_cast<double>(main720.stats.longestFrameWorkUs);
  std::printf("  1280 x 720 cropped: slowest under 20 x the main's + 0.5 s  %s (%s ms against %s ms)\n",
              goal(cropSlowest < 20 * mainSlowest + 500'000), Ms(cropSlowest).c_str(),
              Ms(20 * mainSlowest + 500'000).c_str());
  const double levelCropSlowest = static_cast<double>(figures[StreamIndex("levelcrop")].stats.longestFrameWorkUs);
  std::printf("  the level's largest cropped: slowest under 4 x the level's %s (%s ms against %s ms)\n",
              goal(levelCropSlowest < 4 * honestSlowest), Ms(levelCropSlowest).c_str(), Ms(honestSlowest).c_str());
  std::printf("  1920 x 1080, 16 references, at its full rate, nothing lost %s\n", goal(FullRate(hd)));
  std::printf("  redundant pictures at the full rate, nothing lost or refused %s\n",
              goal(FullRate(figures[StreamIndex("redundant")])));
  const double cyclePeak = std::max(cycles[0].peakMiB, cycles[1].peakMiB);
  const double exitWait = std::max(cycles[0].exitWaitMs, cycles[1].exitWaitMs);
  std::printf("  opens and closes under twice the level's peak           %s (%.1f MiB against %.1f MiB)\n",
              goal(cyclePeak < 2 * Total(level)), cyclePeak, Total(level));
  std::printf("  at most one decode left finishing, no open refused      %s\n",
              goal(std::max(cycles[0].mostLingering, cycles[1].mostLingering) <= 1 &&
                   cycles[0].refusedOpens + cycles[1].refusedOpens == 0));
  std::printf("  the exit waits under one second                         %s (%.1f ms)\n", goal(exitWait < 1000),
              exitWait);
  std::printf("  ViewStop+ViewClose under 100 ms                         %s (%.1f ms)\n", goal(longestClose < 100),
              longestClose);
  return 0;
}

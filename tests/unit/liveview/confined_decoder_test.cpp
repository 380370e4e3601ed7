// The decoder in a confined process of its own: it shows what the decoder in
// this process shows, keeps nothing of the machine but its channel, dies
// with the thread that started it, and whatever a taken-over decoder tries
// or says ends in a refused frame, never in the program.
#include "libs/liveview/program/confined_decoder.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "libs/liveview/confined/decoder_confinement.h"
#include "libs/liveview/shared/decoder_log.h"
#include "libs/liveview/program/network_live_view.h"
#include "live_view_judge.h"
#include "tests/unit/liveview/streaming_device.h"
#include "tests/unit/liveview/x264_streams.h"
#include "tools/devsim/flat_h264.h"

namespace {

using liveview::ConfinedDecoder;
using liveview::DecodedPicture;
using liveview::DecoderChoice;
using Bytes = std::vector<uint8_t>;
namespace msg = devicelink::msg;
namespace ch = liveview::decoderchannel;

msg::StreamFormat Announced(int width, int height) {
  return {msg::kCodecH264, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 25};
}

DecoderChoice Misbehaving() {
  DecoderChoice choice;
  choice.program = MISBEHAVING_DECODER;
  choice.frameDeadline = std::chrono::milliseconds(2000);
  return choice;
}

Bytes Marked(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether `pid`, a child of this process, has ended; it is reaped if so.
bool Ended(pid_t pid) {
  int status = 0;
  const pid_t got = waitpid(pid, &status, WNOHANG);
  return got == pid || (got < 0 && errno == ECHILD);
}

bool IsRed(const QImage& picture) {
  return !picture.isNull() && picture.pixelColor(picture.width() / 2, picture.height() / 2) == QColor(255, 0, 0);
}

TEST(ConfinedDecoder, ShowsPictureForPictureWhatTheDecoderInThisProcessShows) {
  devsim::FlatSequence fields;
  fields.width = 1920;
  fields.height = 1080;
  fields.references = 2;
  fields.fields = true;
  struct Case {
    const char* what;
    msg::StreamFormat announced;
    std::vector<Bytes> frames;
    int width, height;
  } cases[] = {
      {"720p scaled down", Announced(1280, 720),
       {devsim::FlatKeyFrame(1280, 720), devsim::FlatRepeatFrame(1280, 720, 1), devsim::FlatRepeatFrame(1280, 720, 2)},
       160, 90},
      {"at its own size", Announced(640, 360), {devsim::FlatKeyFrame(640, 360), devsim::FlatRepeatFrame(640, 360, 1)},
       640, 360},
      {"no view size yet", Announced(640, 360), {devsim::FlatKeyFrame(640, 360)}, 0, 0},
      {"fields", Announced(1920, 1080), {devsim::FlatKeyFrame(fields), devsim::FlatRepeatFrame(fields, 1)}, 320, 180},
      {"larger than announced, then as announced", Announced(640, 360),
       {devsim::FlatKeyFrame(1280, 720), devsim::FlatKeyFrame(640, 360)}, 64, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedDecoder confined(c.announced, {});
    DecoderChoice inProcess;
    inProcess.road = DecoderChoice::kInProcess;
    auto local = liveview::MakeFrameDecoder(c.announced, inProcess);
    ASSERT_TRUE(local);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const auto expected = local->Decode(c.frames[i], c.width, c.height, nullptr);
      const auto got = confined.Decode(c.frames[i], c.width, c.height, nullptr);
      EXPECT_EQ(got.outcome, expected.outcome) << "frame " << i;
      EXPECT_EQ(got.picture, expected.picture) << "frame " << i;
    }
    EXPECT_EQ(confined.processesStarted(), 1);
    EXPECT_GT(confined.decoderPeakResidentKiB(), 0);
  }
}

// Every size a view takes is shown by the process it has, up to a view
// maximized on a 4K screen; one larger than the picture store holds starts a
// process with a larger store, whose pictures begin at the next key frame.
TEST(ConfinedDecoder, TheViewsSizeMayChangeAndVanishBetweenFrames) {
  ConfinedDecoder decoder(Announced(640, 360), {});
  const struct {
    int width, height;
    bool keyFrame;
    DecodedPicture::Outcome outcome;
    int processes;  // started so far
  } sizes[] = {{64, 36, true, DecodedPicture::kPicture, 1},     {0, 0, false, DecodedPicture::kNothing, 1},
               {32, 18, false, DecodedPicture::kPicture, 1},    {0, 0, false, DecodedPicture::kNothing, 1},
               {0, 0, false, DecodedPicture::kNothing, 1},      {32, 18, false, DecodedPicture::kPicture, 1},
               {640, 360, false, DecodedPicture::kPicture, 1},  {3840, 2160, false, DecodedPicture::kPicture, 1},
               {4000, 2250, false, DecodedPicture::kNothing, 1}, {4000, 2250, true, DecodedPicture::kPicture, 2},
               {64, 36, false, DecodedPicture::kPicture, 2}};
  uint32_t n = 0;
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const auto decoded = decoder.Decode(size.keyFrame ? devsim::FlatKeyFrame(640, 360) : devsim::FlatRepeatFrame(640, 360, n),
                                        size.width, size.height, nullptr);
    ++n;
    EXPECT_EQ(decoded.outcome, size.outcome);
    if (size.outcome == DecodedPicture::kPicture) {
      EXPECT_EQ(decoded.picture.size(), QSize(size.width, size.height));
    }
    EXPECT_EQ(decoder.processesStarted(), size.processes);
  }
}

// The view paints what the process wrote, where it wrote it: a picture
// handed on keeps its slot of the store until its last copy is gone, so no
// later picture, nor a new process, nor a larger store, changes it. Held as
// a view holds them (the last two), and all of them, more than the store has
// slots.
TEST(ConfinedDecoder, APictureStaysAsItWasShownWhileItIsHeld) {
  liveviewtest::X264Settings moving{"moving pattern", 320, 180, "keyint=6:min-keyint=6:scenecut=0"};
  moving.frames = 12;
  const auto frames = liveviewtest::EncodeX264(moving);
  ASSERT_EQ(frames.size(), 12u);
  const auto expected = liveviewtest::DecodeWhole(frames, 160, 90);
  for (const bool holdAll : {false, true}) {
    SCOPED_TRACE(holdAll ? "every picture held" : "the last two held");
    ConfinedDecoder decoder(Announced(320, 180), {});
    std::vector<std::pair<std::size_t, QImage>> held;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (i == 6) {
        // At the second key frame, while pictures are held: a new process,
        // then a larger store with a process of its own.
        kill(decoder.pid(), SIGKILL);
        EXPECT_EQ(decoder.Decode(frames[i], 160, 90, nullptr).outcome, DecodedPicture::kRefused);
        EXPECT_EQ(decoder.Decode(frames[i], 160, 90, nullptr).outcome, DecodedPicture::kPicture);
        EXPECT_EQ(decoder.Decode(frames[i], 4000, 2250, nullptr).outcome, DecodedPicture::kPicture);
      }
      const auto decoded = decoder.Decode(frames[i], 160, 90, nullptr);
      ASSERT_EQ(decoded.outcome, DecodedPicture::kPicture) << "frame " << i;
      held.emplace_back(i, decoded.picture);
      if (!holdAll && held.size() > 2) held.erase(held.begin());
      for (const auto& [frame, picture] : held) EXPECT_EQ(picture, expected[frame]) << "frame " << frame << " after " << i;
    }
    EXPECT_EQ(decoder.processesStarted(), 3);
  }
}

TEST(ConfinedDecoder, AMissingDecoderProgramShowsNothingAndSaysSo) {
  DecoderChoice missing;
  missing.program = "/nonexistent/divarod-decoder";
  ConfinedDecoder decoder(Announced(640, 360), missing);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kRefused);
  EXPECT_EQ(decoder.pid(), 0);
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) names.insert(e.path().filename());
  return names;
}

std::string StatusField(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1 + line.substr(key.size() + 1).find_first_not_of(" \t"));
  return "";
}

TEST(ConfinedDecoder, TheProcessKeepsNothingButItsChannel) {
  ConfinedDecoder decoder(Announced(640, 360), {});
  ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
  const pid_t pid = decoder.pid();
  ASSERT_GT(pid, 0);
  const std::string proc = "/proc/" + std::to_string(pid);
  // One descriptor: its channel (and standard error in the sanitizer builds, for their reports).
  std::set<std::string> expected{"3"};
  if (liveview::KeepsStandardError()) expected.insert("2");
  EXPECT_EQ(Entries(proc + "/fd"), expected);
  EXPECT_EQ(ReadText(proc + "/environ"), "");
  EXPECT_EQ(StatusField(pid, "NoNewPrivs"), "1");
  EXPECT_EQ(StatusField(pid, "Seccomp"), "2");  // a filter
  EXPECT_TRUE(decoder.confinement() & ch::kSystemCallFilter);
  const std::string limits = ReadText(proc + "/limits");
  EXPECT_NE(limits.find("Max core file size        0"), std::string::npos) << limits;
  EXPECT_EQ(limits.find("Max address space         unlimited"), std::string::npos) << limits;
  // Where memory runs short, the kernel ends the decoder process first.
  EXPECT_EQ(ReadText(proc + "/oom_score_adj"), "1000\n");
  EXPECT_GT(std::stoi(ReadText(proc + "/oom_score")), std::stoi(ReadText("/proc/self/oom_score")));
  // The namespaces it has of its own, where the machine allows them.
  std::error_code error;
  const bool ownNetwork = std::filesystem::read_symlink(proc + "/ns/net", error) !=
                          std::filesystem::read_symlink("/proc/self/ns/net", error);
  const bool ownUsers = std::filesystem::read_symlink(proc + "/ns/user", error) !=
                        std::filesystem::read_symlink("/proc/self/ns/user", error);
  EXPECT_EQ(ownNetwork, (decoder.confinement() & ch::kOwnNetworkNamespace) != 0);
  EXPECT_EQ(ownUsers, (decoder.confinement() & ch::kOwnUserNamespace) != 0);
  ::testing::Test::RecordProperty("own_network_namespace", ownNetwork);
  ::testing::Test::RecordProperty("own_user_namespace", ownUsers);
  std::printf("decoder process: own network namespace %s, own user namespace %s\n", ownNetwork ? "yes" : "no",
              ownUsers ? "yes" : "no");
}

TEST(ConfinedDecoder, AProcessThatDiesIsReplacedAtTheNextFrameThatBringsSequenceParameters) {
  ConfinedDecoder decoder(Announced(640, 360), {});
  ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
  kill(decoder.pid(), SIGKILL);
  EXPECT_EQ(decoder.Decode(devsim::FlatRepeatFrame(640, 360, 1), 64, 36, nullptr).outcome, DecodedPicture::kRefused);
  // Frames that cannot show anything start no process.
  EXPECT_EQ(decoder.Decode(devsim::FlatRepeatFrame(640, 360, 2), 64, 36, nullptr).outcome, DecodedPicture::kRefused);
  EXPECT_EQ(decoder.pid(), 0);
  EXPECT_EQ(decoder.processesStarted(), 1);
  const auto key = decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr);
  EXPECT_EQ(key.outcome, DecodedPicture::kPicture);
  EXPECT_EQ(key.picture.size(), QSize(64, 36));
  EXPECT_EQ(decoder.processesStarted(), 2);
}

TEST(ConfinedDecoder, AStopEndsTheDecodeAndTheProcessAtOnce) {
  // The level's largest key frame in 16 slices: a long decode.
  devsim::FlatSequence heavy;
  heavy.width = 8192;
  heavy.height = 4352;
  heavy.slices = 16;
  ConfinedDecoder decoder(Announced(8192, 4352), {});
  ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
  const pid_t pid = decoder.pid();
  const Bytes key = devsim::FlatKeyFrame(heavy);
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop = true;
  });
  QElapsedTimer clock;
  clock.start();
  const auto decoded = decoder.Decode(key, 64, 36, &stop);
  const int64_t ms = clock.elapsed();
  stopper.join();
  EXPECT_EQ(decoded.outcome, DecodedPicture::kNothing);
  EXPECT_LT(ms, 250);
  EXPECT_EQ(decoder.pid(), 0);
  EXPECT_TRUE(Ended(pid));
}

TEST(ConfinedDecoder, TheProcessDiesWithTheThreadThatStartedIt) {
  // The decoder outlives its thread here, as it never does in the view: the
  // process must not.
  std::unique_ptr<ConfinedDecoder> decoder;
  std::thread starter([&] {
    decoder = std::make_unique<ConfinedDecoder>(Announced(640, 360), DecoderChoice{});
    decoder->Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr);
  });
  starter.join();
  const pid_t pid = decoder->pid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(liveviewtest::WaitFor([&] { return Ended(pid); }, 5000));
}

// A loopback listener that counts the connections it was offered.
struct Listener {
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    listen(fd, 4);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    port = ntohs(at.sin_port);
  }
  ~Listener() { close(fd); }
  bool Offered() const { return accept(fd, nullptr, nullptr) >= 0; }
  int fd;
  int port;
};

TEST(ConfinedDecoder, WhatATakenOverDecoderTriesEndsItOrIsRefused) {
  QTemporaryDir dir;
  const std::string secret = dir.filePath("secret.txt").toStdString();
  std::ofstream(secret) << "the user's own";
  const std::string marker = dir.filePath("shell-ran").toStdString();
  Listener listener;
  struct Case {
    std::string what;
    DecodedPicture::Outcome outcome;  // of the marked frame
  } cases[] = {
      {"read-file " + secret, DecodedPicture::kRefused},
      {"connect " + std::to_string(listener.port), DecodedPicture::kRefused},
      {"shell " + marker, DecodedPicture::kRefused},
      {"read-program", DecodedPicture::kRefused},
      {"executable-memory", DecodedPicture::kRefused},
      {"allocate", DecodedPicture::kRefused},
      {"loop", DecodedPicture::kRefused},
      {"block", DecodedPicture::kRefused},
      {"crash", DecodedPicture::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedDecoder decoder(Announced(640, 360), Misbehaving());
    ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
    QElapsedTimer clock;
    clock.start();
    const auto marked = decoder.Decode(Marked("MISBEHAVE " + c.what), 64, 36, nullptr);
    EXPECT_EQ(marked.outcome, c.outcome);
    EXPECT_FALSE(IsRed(marked.picture));
    EXPECT_LT(clock.elapsed(), 2000 + 1000);  // the frame's deadline, and the end of the process
    // The next key frame is shown, by this process or a new one.
    const auto next = decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr);
    EXPECT_EQ(next.outcome, DecodedPicture::kPicture);
    EXPECT_FALSE(IsRed(next.picture));
    EXPECT_LE(decoder.decoderPeakResidentKiB() * 1024, liveview::kDecoderMemoryBytes + (int64_t{256} << 20));
  }
  EXPECT_FALSE(listener.Offered());
  EXPECT_FALSE(std::filesystem::exists(marker));
}

int64_t StatusKiB(pid_t pid, const std::string& key) {
  const std::string value = StatusField(pid, key);
  return value.empty() ? -1 : std::stoll(value);
}

// Every kind of memory counts against the process's bound, not its data
// alone: what the kernel holds for it (its resident pages of every kind at
// their peak, and its page tables) stays within what it had mapped when it
// answered its first frame and the bound beyond that.
TEST(ConfinedDecoder, MemoryOfEveryKindIsHeldWithinTheProcesssBound) {
  for (const char* road : {"shared-memory", "read-only-reads", "grown-by-mremap"}) {
    SCOPED_TRACE(road);
    // Time enough for every road to go as far as the bound lets it: the
    // frame's deadline must not be what stops it.
    DecoderChoice patient = Misbehaving();
    patient.frameDeadline = std::chrono::milliseconds(60000);
    ConfinedDecoder decoder(Announced(640, 360), patient);
    ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
    const pid_t pid = decoder.pid();
    const int64_t bound = StatusKiB(pid, "VmSize") * 1024 + liveview::kDecoderMemoryBytes;
    const auto marked = decoder.Decode(Marked(std::string("MISBEHAVE ") + road), 64, 36, nullptr);
    EXPECT_EQ(marked.outcome, DecodedPicture::kRefused);
    EXPECT_FALSE(IsRed(marked.picture));
    // A process the attempt ended holds nothing; one that lives holds what it got.
    if (decoder.pid() == pid) {
      const int64_t held = (StatusKiB(pid, "VmHWM") + StatusKiB(pid, "VmPTE")) * 1024;
      EXPECT_LE(held, bound) << "resident at the peak " << StatusKiB(pid, "VmHWM") << " KiB, page tables "
                             << StatusKiB(pid, "VmPTE") << " KiB";
      std::printf("%s: the kernel holds %lld MiB for the process, its bound %lld MiB\n", road,
                  static_cast<long long>(held >> 20), static_cast<long long>(bound >> 20));
    }
    // The process lets go by ending; the next key frame is shown.
    EXPECT_NE(decoder.Decode(Marked("MISBEHAVE let-go"), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
    const auto next = decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr);
    EXPECT_EQ(next.outcome, DecodedPicture::kPicture);
    EXPECT_FALSE(IsRed(next.picture));
  }
}

TEST(ConfinedDecoder, WhatATakenOverDecoderSaysThatIsNotSoRefusesItsFrame) {
  struct Case {
    const char* what;
    DecodedPicture::Outcome marked, after;  // of the marked frame, and of the frame after it
  } cases[] = {
      {"another-serial", DecodedPicture::kRefused, DecodedPicture::kPicture},
      {"another-size", DecodedPicture::kRefused, DecodedPicture::kPicture},
      {"garbage", DecodedPicture::kRefused, DecodedPicture::kPicture},
      {"huge-reply", DecodedPicture::kRefused, DecodedPicture::kPicture},
      // A picture is the device's to choose; the answer nobody asked for is not.
      {"picture-twice", DecodedPicture::kPicture, DecodedPicture::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedDecoder decoder(Announced(640, 360), Misbehaving());
    ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
    EXPECT_EQ(decoder.Decode(Marked(std::string("MISBEHAVE ") + c.what), 64, 36, nullptr).outcome, c.marked);
    EXPECT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, c.after);
  }
}

TEST(ConfinedDecoder, WhatTheProcessLogsReachesStandardErrorBounded) {
  ConfinedDecoder decoder(Announced(640, 360), Misbehaving());
  ASSERT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
  const uint64_t before = liveview::DecoderLog::BytesWritten();
  EXPECT_EQ(decoder.Decode(Marked("MISBEHAVE log-flood"), 64, 36, nullptr).outcome, DecodedPicture::kNothing);
  EXPECT_LE(liveview::DecoderLog::BytesWritten() - before,
            uint64_t{liveview::DecoderLog::kBurstLines} * liveview::DecoderLog::kMaxLineBytes);
  EXPECT_EQ(decoder.Decode(devsim::FlatKeyFrame(640, 360), 64, 36, nullptr).outcome, DecodedPicture::kPicture);
}

// The whole road, as the preview has it: a view whose decoder crashes at a
// frame shows nothing of it and the next key frame; the program goes on, and
// the view opened again works.
TEST(ConfinedDecoderInAView, ADecoderThatCrashesLeavesTheViewWorking) {
  QWidget window;
  window.resize(320, 180);
  window.show();
  liveview::NetworkLiveView view(Misbehaving());
  int handle = 0;
  ASSERT_EQ(view.ZODuruvCreate(&handle, &window, 1, 1, 1), liveview::kOk);
  scripted::ScriptedDevice device(liveviewtest::StreamingDevice(Announced(320, 180), [](uint32_t n) {
    if (n == 7) {
      const std::string crash = "MISBEHAVE crash";
      return std::optional(msg::StreamFrame{n, 0, liveviewtest::NowUs(), Bytes(crash.begin(), crash.end())});
    }
    return std::optional(liveviewtest::Flat(n, 320, 180, 5, liveviewtest::NowUs()));
  }));
  const std::string address =
      "zeve://admin:admin@127.0.0.1:" + std::to_string(device.port()) + "/mode=real&idc=1&ids=1";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(view.ZODuruvViewOpen(handle, 0, address.c_str()), liveview::kOk);
    ASSERT_EQ(view.ZODuruvViewStart(handle, 0), liveview::kOk);
    // Frames 0-6 shown, 7 crashes the decoder, 8 and 9 bring no parameter
    // sets, 10 is the next key frame.
    ASSERT_TRUE(liveviewtest::WaitFor([&] { return view.Statistics(handle).framesReceived >= 14; }, 20000));
    ASSERT_TRUE(liveviewtest::WaitFor([&] { return view.Statistics(handle).framesPainted >= 10; }, 10000));
    const auto stats = view.Statistics(handle);
    EXPECT_EQ(stats.framesRefused, 3u);
    const QColor shown = window.grab().toImage().pixelColor(160, 90);
    EXPECT_NEAR(shown.red(), 128, 10);
    EXPECT_NEAR(shown.green(), 128, 10);
    view.ZODuruvViewStop(handle, 0);
    view.ZODuruvViewClose(handle, 0);
  }
  view.ZODuruvInvalidate();
}

// A close, and the library's end, do not wait for a decoder that hangs.
TEST(ConfinedDecoderInAView, ClosesAndTheLibrarysEndDoNotWaitForADecoderThatHangs) {
  QWidget window;
  window.resize(320, 180);
  window.show();
  scripted::ScriptedDevice device(liveviewtest::StreamingDevice(Announced(320, 180), [](uint32_t n) {
    if (n == 3) {
      const std::string hang = "MISBEHAVE loop";
      return std::optional(msg::StreamFrame{n, 0, liveviewtest::NowUs(), Bytes(hang.begin(), hang.end())});
    }
    return std::optional(liveviewtest::Flat(n, 320, 180, 50, liveviewtest::NowUs()));
  }));
  const std::string address =
      "zeve://admin:admin@127.0.0.1:" + std::to_string(device.port()) + "/mode=real&idc=1&ids=1";
  DecoderChoice patient = Misbehaving();
  patient.frameDeadline = std::chrono::milliseconds(60000);  // only the close can end it
  for (const bool wholeLibrary : {false, true}) {
    SCOPED_TRACE(wholeLibrary ? "the library ends" : "the view closes");
    auto view = std::make_unique<liveview::NetworkLiveView>(patient);
    int handle = 0;
    ASSERT_EQ(view->ZODuruvCreate(&handle, &window, 1, 1, 1), liveview::kOk);
    ASSERT_EQ(view->ZODuruvViewOpen(handle, 0, address.c_str()), liveview::kOk);
    ASSERT_EQ(view->ZODuruvViewStart(handle, 0), liveview::kOk);
    // The fourth frame has come, and the decoder loops on it.
    ASSERT_TRUE(liveviewtest::WaitFor([&] { return view->Statistics(handle).framesReceived >= 4; }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QElapsedTimer clock;
    clock.start();
    if (wholeLibrary) {
      view.reset();
    } else {
      view->ZODuruvViewStop(handle, 0);
      view->ZODuruvViewClose(handle, 0);
    }
    EXPECT_LT(clock.elapsed(), 250);
    if (view) {
      EXPECT_EQ(view->LingeringThreadCount(), 0u);
    }
  }
}

}  // namespace

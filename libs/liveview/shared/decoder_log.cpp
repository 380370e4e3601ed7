/*
 * Keeps libavcodec's warnings and errors in one process-wide sink, behind one mutex that every
 * entry point takes. Callback matches each message to a kind by its format pointer and level,
 * writes the first of each kind, and later writes only a count line. WriteLine spends a token from
 * a bucket for each line, so the lines it writes are limited in rate. Lines go to standard error
 * unless SendLinesTo set a function to receive them. WriteRelayed passes lines from the decoder
 * process through the same bucket.
 */
#include "libs/liveview/shared/decoder_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace liveview {
namespace {

// A kind is keyed by format and level together, so one format logged at two levels makes two
// kinds.
struct Entry {
  const char* format;  // libavcodec's messages are literals: one pointer a kind
  int level;
  DecoderLog::Kind kind;
};

// Never destroyed: a decode still running as the program ends may log.
struct Sink {
  std::mutex mutex;
  std::vector<Entry> entries;
  uint64_t others = 0;
  uint64_t bytesWritten = 0;
  // The bucket starts full, so the first kBurstLines lines go out at once.
  double tokens = DecoderLog::kBurstLines;
  std::chrono::steady_clock::time_point refilled = std::chrono::steady_clock::now();
  void (*send)(std::string_view line) = nullptr;
};

Sink& TheSink() {
  static Sink* sink = new Sink;
  return *sink;
}

// The count of 1000 divides once by 100 to give 10, so it is true. 100 gives 1 and 20 stays 20, so
// both are false. Counts under 10, including 0, are false.
bool PowerOfHundredTimesTen(uint64_t n) {
  // 10, 1000, 100000, ...
  if (n < 10) return false;
  while (n % 100 == 0) n /= 100;
  return n == 10;
}

// Under the sink's lock: one line, if the rate allows.
void WriteLine(Sink& sink, const std::string& line) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - sink.refilled).count();
  sink.refilled = now;
  // Refill from the time elapsed: with 0 tokens after 25 seconds, 25 / 10 gives 2.5 tokens, and
  // the bucket is capped at kBurstLines.
  sink.tokens = std::min<double>(DecoderLog::kBurstLines, sink.tokens + seconds / DecoderLog::kSecondsPerLine);
  // A line with no token is dropped, not queued; the kind's count has already grown.
  if (sink.tokens < 1) return;
  sink.tokens -= 1;
  // send runs under the sink's lock. It must not call back into DecoderLog, because std::mutex is
  // not recursive.
  if (sink.send) {
    sink.send(line);
    return;
  }
  const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  // A failed write (-1) adds nothing; a short write counts only the bytes it wrote.
  if (written > 0) sink.bytesWritten += static_cast<uint64_t>(written);
}

std::string Line(const char* what, const std::string& text) {
  std::string line = std::string("liveview: libavcodec ") + what + text;
  // Cut before trailing newlines are stripped, so a line can be kMaxLineBytes plus the one newline
  // added.
  if (line.size() > DecoderLog::kMaxLineBytes) line.resize(DecoderLog::kMaxLineBytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line + "\n";
}

void Callback(void* context, int level, const char* format, va_list args) {
  // In libavutil, levels above AV_LOG_WARNING are info, verbose and debug; those are dropped.
  if (level > AV_LOG_WARNING || !format) return;
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  for (Entry& e : sink.entries) {
    if (e.format != format || e.level != level) continue;
    ++e.kind.count;
    if (PowerOfHundredTimesTen(e.kind.count))
      WriteLine(sink, Line(("(" + std::to_string(e.kind.count) + " times) ").c_str(), e.kind.text));
    return;
  }
  // Once kMaxKinds kinds are held, a new kind is never formatted; it only adds to others.
  if (sink.entries.size() == DecoderLog::kMaxKinds) {
    ++sink.others;
    return;
  }
  char text[DecoderLog::kMaxLineBytes];
  int prefixed = 1;
  // av_log_format_line2 formats into the fixed buffer, cut to fit. prefixed asks for libav's
  // context prefix.
  av_log_format_line2(context, level, format, args, text, sizeof text, &prefixed);
  // Later repeats reuse this first text even when their arguments differ.
  sink.entries.push_back({format, level, {text, 1}});
  WriteLine(sink, Line("", text));
}

}  // namespace

void DecoderLog::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)TheSink();
    av_log_set_callback(Callback);
  });
}

std::vector<DecoderLog::Kind> DecoderLog::Kinds() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  std::vector<Kind> kinds;
  for (const Entry& e : sink.entries) kinds.push_back(e.kind);
  return kinds;
}

uint64_t DecoderLog::Others() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return sink.others;
}

uint64_t DecoderLog::BytesWritten() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return sink.bytesWritten;
}

// Passing nullptr sends lines to standard error again.
void DecoderLog::SendLinesTo(void (*send)(std::string_view line)) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.send = send;
}

void DecoderLog::WriteRelayed(std::string_view line) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  // Cut one byte short, so with the newline the line stays within kMaxLineBytes. Unlike Line, no
  // prefix is added.
  std::string text(line.substr(0, kMaxLineBytes - 1));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  WriteLine(sink, text + "\n");
}

}  // namespace liveview

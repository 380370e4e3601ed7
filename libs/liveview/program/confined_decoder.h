#pragma once
// The program's side of the decoder process (decoder_process.h): starts it
// for a view's stream with the store for the view's pictures, hands it each
// frame with the slot its picture goes into, and takes back what became of
// the frame, as untrusted as the device's own bytes. A process that dies, is
// ended, takes longer than the frame's deadline, or says what is not so (a
// reply of another shape, another frame's serial, another size than the one
// asked for) refuses its frame and is ended; the view keeps its last good
// picture, and a new process starts for the next frame that brings sequence
// parameters (the frames before it could show nothing anyway). So does a
// view that grows beyond what the store's slots hold, with a larger store.
// A stop ends the process at once. Pictures are lent out of the store, not
// copied (picture_lending.h).

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>

#include "libs/liveview/shared/decoder_channel.h"
#include "libs/liveview/program/frame_decoder.h"
#include "libs/liveview/program/picture_lending.h"
#include "libs/liveview/shared/picture_store.h"

namespace liveview {

// Whether a frame brings sequence parameters: a NAL unit of type 7 after a
// start code. A device may make this say yes wrongly; the process it then
// starts reads the frame as strictly as any.
bool BringsSequenceParameters(std::span<const uint8_t> frame);

// The decoder process's executable: divarod-decoder beside the running program.
std::string DefaultDecoderProgram();

class ConfinedDecoder : public FrameDecoder {
 public:
  ConfinedDecoder(const devicelink::msg::StreamFormat& format, DecoderChoice choice);
  ~ConfinedDecoder() override;  // ends the process

  DecodedPicture Decode(std::span<const uint8_t> frame, int width, int height,
                        const std::atomic<bool>* stop) override;
  // As the processes said: the most of any of them.
  int64_t peakHeldBytes() const override { return peakHeldBytes_; }
  int64_t decoderPeakResidentKiB() const override { return peakResidentKiB_; }

  // The running process, and the confinement it reported (tests): 0 when none runs.
  pid_t pid() const { return pid_; }
  uint32_t confinement() const { return confinement_; }
  // How many processes were started so far (tests).
  int processesStarted() const { return started_; }

 private:
  enum class Io { kOk, kStopped, kFailed };
  using Clock = std::chrono::steady_clock;

  Io Start(Clock::time_point deadline, const std::atomic<bool>* stop);
  void End();
  Io Send(std::span<const uint8_t> bytes, Clock::time_point deadline, const std::atomic<bool>* stop);
  Io Read(uint8_t* out, std::size_t bytes, Clock::time_point deadline, const std::atomic<bool>* stop);
  Io ReadReply(decoderchannel::Reply& reply, Clock::time_point deadline, const std::atomic<bool>* stop);

  devicelink::msg::StreamFormat format_;
  DecoderChoice choice_;
  pid_t pid_ = 0;
  int channel_ = -1;
  uint32_t confinement_ = 0;
  int started_ = 0;
  // Set while no process runs until a frame brings sequence parameters:
  // what the frames before it are, refused after a process that failed,
  // nothing after one ended for a larger store.
  std::optional<DecodedPicture::Outcome> untilSequenceParameters_;
  bool spawnFailureSaid_ = false;
  uint64_t serial_ = 0;
  // The store the running process has; a new process gets it again.
  std::shared_ptr<PictureStore> store_;
  std::unique_ptr<PictureLending> lending_;
  int64_t peakHeldBytes_ = 0;
  int64_t peakResidentKiB_ = 0;
};

}  // namespace liveview
